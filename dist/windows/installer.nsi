; The Windows installer: the program, the Qt libraries and plugins it needs, its C++ runtime, the
; command-line dorvane-hex.exe, and the Templates and formats folders beside the program, as the program
; expects them. A Start menu entry and an uninstaller; /S runs it without questions. The
; uninstaller removes all it installed and the Explorer "Open with" entry, should the program
; have added one.
;
;   makensis -DVERSION=1.0.0 -DSTAGE=<folder with the files> -DOUTFILE=<setup.exe> installer.nsi
; A 64-bit installer for a 64-bit program: it runs where the program can.
Target amd64-unicode
SetCompressor /SOLID lzma
!include "MUI2.nsh"
!include "x64.nsh"

!ifndef VERSION
  !error "VERSION is not defined"
!endif
!ifndef STAGE
  !error "STAGE is not defined"
!endif
!ifndef OUTFILE
  !define OUTFILE "dorvane-hex-editor-${VERSION}-setup.exe"
!endif

!define NAME "Dorvane Hex Editor"
!define EXE "dorvane-hex-editor.exe"
!define CLI_EXE "dorvane-hex.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\DorvaneHexEditor"

Name "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${NAME}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${NAME}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${NAME} installer"
VIAddVersionKey "LegalCopyright" "Copyright (C) 2026 the Dorvane authors"

!define MUI_ICON "${STAGE}\dorvane-hex-editor.ico"
!define MUI_UNICON "${STAGE}\dorvane-hex-editor.ico"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetRegView 64
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "${NAME} needs 64-bit Windows." /SD IDOK
    Abort
  ${EndIf}
FunctionEnd

Section "Install"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${STAGE}\${EXE}"
  File "${STAGE}\${CLI_EXE}"
  File "${STAGE}\dorvane-hex-editor.ico"
  File "${STAGE}\*.dll"
  File "${STAGE}\qt.conf"
  SetOutPath "$INSTDIR\plugins\platforms"
  File "${STAGE}\plugins\platforms\qwindows.dll"
  SetOutPath "$INSTDIR\plugins\styles"
  File "${STAGE}\plugins\styles\*.dll"
  SetOutPath "$INSTDIR\plugins\imageformats"
  File "${STAGE}\plugins\imageformats\*.dll"
  SetOutPath "$INSTDIR\Templates"
  File "${STAGE}\Templates\*.ini"
  SetOutPath "$INSTDIR\formats"
  File "${STAGE}\formats\*.ksy"
  SetOutPath "$INSTDIR"

  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\dorvane-hex-editor.ico"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Dorvane authors"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\dorvane-hex-editor.ico"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  ; Our "Open with" entry, written for all users or for this user by "Config".
  DeleteRegKey HKCR "*\shell\DorvaneHexEditor"
  DeleteRegKey HKCU "Software\Classes\*\shell\DorvaneHexEditor"
  Delete "$SMPROGRAMS\${NAME}.lnk"
  Delete "$INSTDIR\${EXE}"
  Delete "$INSTDIR\${CLI_EXE}"
  Delete "$INSTDIR\dorvane-hex-editor.ico"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\qt.conf"
  RMDir /r "$INSTDIR\plugins"
  Delete "$INSTDIR\Templates\bmp.ini"
  Delete "$INSTDIR\Templates\wav.ini"
  Delete "$INSTDIR\Templates\zip.ini"
  RMDir "$INSTDIR\Templates"
  Delete "$INSTDIR\formats\bmp.ksy"
  Delete "$INSTDIR\formats\elf.ksy"
  Delete "$INSTDIR\formats\gzip.ksy"
  Delete "$INSTDIR\formats\pe.ksy"
  Delete "$INSTDIR\formats\png.ksy"
  Delete "$INSTDIR\formats\zip.ksy"
  RMDir "$INSTDIR\formats"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
