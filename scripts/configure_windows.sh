#!/usr/bin/env bash
# Configures the one Windows build folder, cross-compiled with mingw-w64 against Qt for Windows
# (built once into the cache by build_qt_windows.sh), static PCRE2 and yaml-cpp (likewise, by
# build_pcre2_windows.sh and build_yamlcpp_windows.sh) and Debian's zlib for mingw-w64: the
# program, and every test suite, the window-less ones and the application's. Everything links Qt's own shared C++ runtime. Prints the folder;
# WINDOWS_BUILD_DIR sets it (build-windows).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh" g++-mingw-w64-x86-64-posix googletest libz-mingw-w64-dev >&2
qt="$("$here/scripts/build_qt_windows.sh")"
pcre2="$("$here/scripts/build_pcre2_windows.sh")"
yamlcpp="$("$here/scripts/build_yamlcpp_windows.sh")"
build="${WINDOWS_BUILD_DIR:-$here/build-windows}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" -DDHE_STATIC_RUNTIME=OFF \
  -DCMAKE_PREFIX_PATH="$qt" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DDHE_GTEST_SOURCE_DIR=/usr/src/googletest -DDHE_PCRE2_ROOT="$pcre2" \
  -DDHE_YAMLCPP_ROOT="$yamlcpp" \
  -DDHE_WITH_QT=ON -DDHE_WITH_BENCH=OFF -DDHE_WITH_TESTS=ON >/dev/null
echo "$build"
