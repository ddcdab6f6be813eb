#!/usr/bin/env bash
# Cross-builds the application for 64-bit Windows against Qt for Windows (built once into the cache
# by build_qt_windows.sh), gathers it with the Qt libraries, plugins and C++ runtime it needs, the
# command-line dorvane-hex.exe and the Templates and formats folders beside it, and makes the NSIS installer
# and a portable zip of the same files.
# Prints the installer's path. It builds in the one Windows build folder, which also holds the
# tests (scripts/configure_windows.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh" nsis zip >&2
build="$("$here/scripts/configure_windows.sh")"
qt="$("$here/scripts/build_qt_windows.sh")"
cmake --build "$build" -j"$(nproc)" --target dorvane-hex-editor dorvane-hex >&2
version="$(sed -n 's/^project(DorvaneHexEditor VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")"

# The program's folder as installed: everything beside the program, plugins below it.
stage="$build/stage"
rm -rf "$stage"
mkdir -p "$stage/plugins/platforms" "$stage/plugins/styles" "$stage/plugins/imageformats" "$stage/Templates" \
  "$stage/formats"
x86_64-w64-mingw32-strip -o "$stage/dorvane-hex-editor.exe" "$build/app/dorvane-hex-editor.exe"
x86_64-w64-mingw32-strip -o "$stage/dorvane-hex.exe" "$build/cli/dorvane-hex.exe"
for dll in Qt6Core Qt6Gui Qt6Widgets Qt6PrintSupport libstdc++-6 libgcc_s_seh-1 libwinpthread-1; do
  x86_64-w64-mingw32-strip -o "$stage/$dll.dll" "$qt/bin/$dll.dll"
done
cp "$qt/plugins/platforms/qwindows.dll" "$stage/plugins/platforms/"
cp "$qt/plugins/styles/"*.dll "$stage/plugins/styles/"
cp "$qt/plugins/imageformats/qico.dll" "$stage/plugins/imageformats/"
cp "$here/Templates/"*.ini "$stage/Templates/"
cp "$here/formats/"*.ksy "$stage/formats/"
cp "$here/dist/windows/dorvane-hex-editor.ico" "$stage/"
printf '[Paths]\nPlugins = plugins\n' >"$stage/qt.conf"

out="$build/dist"
mkdir -p "$out"
setup="$out/dorvane-hex-editor-$version-setup.exe"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$setup" "$here/dist/windows/installer.nsi" >&2
portable="$out/dorvane-hex-editor-$version-windows-x64.zip"
rm -f "$portable"
(cd "$stage" && zip -qr -X "$portable" .)
echo "$setup"
