#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the whole suite, the format definitions
# against the reference Kaitai compiler (beside the clone in ../shared), clang-tidy over the
# program's sources, the Debian package made from that build, then the editor and platform
# layers again under AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzz target for a
# few seconds, then the Windows build of the program and its tests under Wine, and its installer.
# On a new machine Qt for Windows is built once into a cache folder outside the clone first.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
export QT_QPA_PLATFORM=offscreen
if ! "$here/scripts/build_qt_windows.sh" --cached >/dev/null; then
  echo "Qt 6 for Windows is not in the cache yet: after the Linux tests this run builds it once;" \
    "about half an hour on 2 cores"
fi

echo "== build and test"
"$here/scripts/build.sh" -DDHE_WITH_TESTS=ON -DDHE_WITH_BENCH=ON
(cd "${BUILD_DIR:-$here/build}" && ctest --output-on-failure -j"$(nproc)")

echo "== format definitions against the reference compiler: the gallery loads, a corpus reads alike"
gallery="$here/../shared/ksy"
if [ -d "$gallery" ]; then
  built="${BUILD_DIR:-$here/build}"
  "$here/tests/ksy/samples/make_samples.sh" "$built/ksy-corpus"
  python3 "$here/tests/ksy/oracle_check.py" --load-all "$gallery" --ours "$built/cli/dorvane-hex"
  python3 "$here/tests/ksy/oracle_check.py" --corpus "$built/ksy-corpus" --ours "$built/cli/dorvane-hex" \
    --gallery "$gallery"
else
  echo "no gallery of definitions at $gallery: skipped"
fi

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

echo "== Windows: the program and its tests cross-built with mingw-w64 against Qt for Windows, the tests under Wine"
"$here/scripts/test_windows.sh"

echo "== clang-tidy over the Windows halves, with the Windows build's commands"
BUILD_DIR="${WINDOWS_BUILD_DIR:-$here/build-windows}" "$here/scripts/tidy.sh" '.*_win32\.cpp$'

echo "== Windows: the installer under Wine, the installed program, the uninstaller"
"$here/scripts/test_windows_install.sh"
