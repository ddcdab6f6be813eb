#!/usr/bin/env bash
# The application's tests (tests/app), cross-built against Qt for Windows, under Wine on the
# offscreen platform. Wine does not hand the program environment variables whose names begin with
# QT_, so they are set inside Wine; on Windows the offscreen platform reads fonts only from
# QT_QPA_FONTDIR, which names the Liberation fonts.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh" wine wine64 fonts-liberation2 >&2
build="$("$here/scripts/configure_windows_app.sh")"
qt="$("$here/scripts/build_qt_windows.sh")"
cmake --build "$build" -j"$(nproc)" --target app_tests

prefix="$(mktemp -d)"
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$prefix"' EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine64 || command -v wine)
"$wine" wineboot --init >/dev/null 2>&1 || true
winpath() { "$wine" winepath -w "$1" 2>/dev/null; }
fonts="$(winpath /usr/share/fonts/truetype/liberation2)"
qtbin="$(winpath "$qt/bin")"
plugins="$(winpath "$qt/plugins")"
tests="$(winpath "$build/tests/app/app_tests.exe")"
start=$SECONDS
status=0
"$wine" cmd /c "set QT_QPA_PLATFORM=offscreen&& set QT_QPA_FONTDIR=$fonts&& set QT_PLUGIN_PATH=$plugins&& set PATH=$qtbin;%PATH%&& $tests --gtest_brief=1 $*" ||
  status=$?
echo "Application tests under Wine: $((SECONDS - start)) s"
exit $status
