#!/usr/bin/env bash
# Cross-builds the window-less layers and their tests for 64-bit Windows with mingw-w64, and runs
# the tests under Wine in a throw-away prefix.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh" g++-mingw-w64-x86-64-posix wine wine64 googletest
build="${WINDOWS_BUILD_DIR:-$here/build-windows}"

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
  -DDHE_GTEST_SOURCE_DIR=/usr/src/googletest \
  -DDHE_WITH_QT=OFF -DDHE_WITH_BENCH=OFF -DDHE_WITH_TESTS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target editor_tests editing_tests appcore_tests huge_tests

prefix=$(mktemp -d)
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$prefix"' EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine64 || command -v wine)
start=$SECONDS
"$wine" wineboot --init >/dev/null 2>&1 || true
failed=0
for t in editor_tests editing_tests appcore_tests huge_tests; do
  echo "== $t.exe under Wine"
  "$wine" "$build/tests/$t.exe" --gtest_brief=1 || failed=1
done
echo "Windows tests under Wine: $((SECONDS - start)) s"
exit $failed
