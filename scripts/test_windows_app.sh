#!/usr/bin/env bash
# The application's tests (tests/app), cross-built against Qt for Windows, under Wine on the
# offscreen platform. Wine does not hand the program environment variables whose names begin with
# QT_, so they are set inside Wine; on Windows the offscreen platform reads fonts only from
# QT_QPA_FONTDIR, which names the Liberation fonts.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh" g++-mingw-w64-x86-64-posix googletest wine wine64 fonts-liberation2 >&2
qt="$("$here/scripts/build_qt_windows.sh")"
build="${WINDOWS_APP_BUILD_DIR:-$here/build-windows-app}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" -DDHE_STATIC_RUNTIME=OFF \
  -DCMAKE_PREFIX_PATH="$qt" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DDHE_GTEST_SOURCE_DIR=/usr/src/googletest \
  -DDHE_WITH_QT=ON -DDHE_WITH_BENCH=OFF -DDHE_WITH_TESTS=ON >/dev/null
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
