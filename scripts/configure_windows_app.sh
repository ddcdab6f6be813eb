#!/usr/bin/env bash
# Configures the Windows build of the application and its tests against Qt for Windows (built
# once into the cache by build_qt_windows.sh) and prints the build folder. The program links Qt's
# own shared C++ runtime. WINDOWS_APP_BUILD_DIR sets the folder (build-windows-app).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh" g++-mingw-w64-x86-64-posix googletest >&2
qt="$("$here/scripts/build_qt_windows.sh")"
build="${WINDOWS_APP_BUILD_DIR:-$here/build-windows-app}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" -DDHE_STATIC_RUNTIME=OFF \
  -DCMAKE_PREFIX_PATH="$qt" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DDHE_GTEST_SOURCE_DIR=/usr/src/googletest \
  -DDHE_WITH_QT=ON -DDHE_WITH_BENCH=OFF -DDHE_WITH_TESTS=ON >/dev/null
echo "$build"
