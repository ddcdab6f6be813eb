#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the whole suite, clang-tidy over the
# program's sources, the Debian package made from that build, then the editor and platform
# layers again under AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzz target for a
# few seconds.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
export QT_QPA_PLATFORM=offscreen

echo "== build and test"
"$here/scripts/build.sh" -DDHE_WITH_TESTS=ON -DDHE_WITH_BENCH=ON
(cd "${BUILD_DIR:-$here/build}" && ctest --output-on-failure -j"$(nproc)")

echo "== clang-tidy over the program's sources"
"$here/scripts/tidy.sh"

echo "== the Debian package: lintian, its layout, its desktop data, the installed program"
PACKAGE_BUILD_DIR="${BUILD_DIR:-$here/build}" "$here/scripts/test_package.sh"

echo "== sanitizers"
sanitized="$here/build-sanitize"
BUILD_DIR="$sanitized" BUILD_TYPE=Debug "$here/scripts/build.sh" \
  -DDHE_SANITIZE=ON -DDHE_WITH_QT=OFF -DDHE_WITH_TESTS=ON -DDHE_WITH_BENCH=OFF
(cd "$sanitized" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$(nproc)")

echo "== fuzzing"
FUZZ_SECONDS="${FUZZ_SECONDS:-8}" "$here/scripts/fuzz.sh"

echo "== Windows: the window-less layers cross-built with mingw-w64, their tests under Wine"
"$here/scripts/test_windows.sh"
