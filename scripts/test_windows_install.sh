#!/usr/bin/env bash
# The Windows installer under Wine on a virtual X server: it installs silently, the installed
# program starts on a file and shows it, a typed digit is saved from the tab menu, the window
# closes, the installed dorvane-hex.exe compares two files, and the silent uninstaller leaves no
# file (the command-line program's included) and no registry key of ours behind. Leaves a
# screenshot of the running program in the build folder.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh" wine wine64 xvfb xauth xdotool imagemagick x11-utils
# Wine's server keeps the display it first saw: every Wine step runs on one virtual X server.
if [ -z "${DHE_UNDER_XVFB:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x900x24" env DHE_UNDER_XVFB=1 "$0" "$@"
fi
setup="$("$here/scripts/package_windows.sh")"
build="$(dirname "$(dirname "$setup")")"

prefix="$(mktemp -d)"
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$prefix"' EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine64 || command -v wine)
"$wine" wineboot --init >/dev/null 2>&1 || true

failed=0
check() {  # check DESCRIPTION COMMAND...
  if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failed=1; fi
}
dir="$prefix/drive_c/Program Files/Dorvane Hex Editor"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\DorvaneHexEditor'
has_key() { "$wine" reg query "$1" >/dev/null 2>&1; }
lacks_key() { ! has_key "$1"; }

echo "== install with /S"
"$wine" "$setup" /S
for f in dorvane-hex-editor.exe dorvane-hex.exe Qt6Core.dll Qt6Widgets.dll libstdc++-6.dll qt.conf \
  plugins/platforms/qwindows.dll Templates/bmp.ini uninstall.exe; do
  check "installed $f" test -s "$dir/$f"
done
check "Start menu entry" test -f "$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Dorvane Hex Editor.lnk"
check "uninstall entry in the registry" has_key "$key"

echo "== the installed program"
sample="$prefix/drive_c/sample.bin"
printf '\x11\x22\x33\x44' >"$sample"
export wine sample build
check "shows a file, saves a typed digit from the tab menu, closes" timeout 300 bash -c '
  "$wine" "C:\\Program Files\\Dorvane Hex Editor\\dorvane-hex-editor.exe" "C:\\sample.bin" &
  window=""
  for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --name "^Dorvane Hex Editor\$" 2>/dev/null | head -n1) && [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || exit 1
  sleep 3
  import -window root "$build/windows-program.png"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool key --window "$window" 9; sleep 1
  # The tab sits below the toolbar, at its left; its menu holds "Save" first.
  xdotool mousemove $((X + 30)) $((Y + 78)) click 3; sleep 1
  xdotool key Down Return; sleep 2
  xdotool key --window "$window" alt+F4; sleep 3
  ! xdotool search --onlyvisible --name "^Dorvane Hex Editor\$" >/dev/null 2>&1'
check "the saved file starts with the typed digit" \
  test "$(xxd -p -l 5 "$sample")" = "9011223344"

echo "== the installed dorvane-hex.exe"
printf 'abcdefghijklmnopqrstuvwxyz0123456789' >"$prefix/drive_c/a.txt"
printf 'abcdefghijklmnopqrstuvwxyz0123456789' | sed 's/k/K/' >"$prefix/drive_c/b.txt"
cli_status=0
cli_out="$("$wine" "C:\\Program Files\\Dorvane Hex Editor\\dorvane-hex.exe" diff 'C:\a.txt' 'C:\b.txt')" || cli_status=$?
check "dorvane-hex.exe diff: status 1" test "$cli_status" -eq 1
check "dorvane-hex.exe diff: the run" test "$cli_out" = "replace 10 1 10 1"

echo "== uninstall with /S"
"$wine" reg add 'HKCR\*\shell\DorvaneHexEditor\Command' /ve /d '"C:\Program Files\Dorvane Hex Editor\dorvane-hex-editor.exe" "%1"' /f >/dev/null
"$wine" "C:\\Program Files\\Dorvane Hex Editor\\uninstall.exe" /S
for _ in $(seq 150); do [ -e "$dir" ] || break; sleep 0.2; done
check "no installed file is left" test ! -e "$dir"
check "no Start menu entry is left" test ! -e "$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Dorvane Hex Editor.lnk"
check "no uninstall entry is left in the registry" lacks_key "$key"
check "no Open with entry is left" lacks_key 'HKCR\*\shell\DorvaneHexEditor'
exit $failed
