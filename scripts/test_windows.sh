#!/usr/bin/env bash
# Cross-builds the program and all its tests for 64-bit Windows with mingw-w64, against Qt for
# Windows (built once into the cache on a new machine, which takes about half an hour), and runs
# the tests under Wine in a throw-away prefix: the window-less layers' suites, then the
# application's on the offscreen platform. WINDOWS_TESTS names the suites to run (all of them).
#
# Wine does not hand the program environment variables whose names begin with QT_, so the
# application's are set inside Wine; on Windows the offscreen platform reads fonts only from
# QT_QPA_FONTDIR, which names the Liberation fonts.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh" g++-mingw-w64-x86-64-posix wine wine64 googletest fonts-liberation2
build="$("$here/scripts/configure_windows.sh")"
qt="$("$here/scripts/build_qt_windows.sh")"
suites=(${WINDOWS_TESTS:-document_tests editor_tests editing_tests appcore_tests huge_tests cli_tests app_tests})
cmake --build "$build" -j"$(nproc)" --target dorvane-hex-editor dorvane-hex "${suites[@]}"

prefix="$(mktemp -d)"
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$prefix"' EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine64 || command -v wine)
start=$SECONDS
"$wine" wineboot --init >/dev/null 2>&1 || true
winpath() { "$wine" winepath -w "$1" 2>/dev/null; }
qtbin="$(winpath "$qt/bin")"
failed=0
for t in "${suites[@]}"; do
  echo "== $t.exe under Wine"
  exe="$(find "$build/tests" -name "$t.exe" | head -n1)"
  if [ "$t" = app_tests ]; then
    qtenv="set QT_QPA_PLATFORM=offscreen&& set QT_QPA_FONTDIR=$(winpath /usr/share/fonts/truetype/liberation2)&& "
    qtenv+="set QT_PLUGIN_PATH=$(winpath "$qt/plugins")&& set PATH=$qtbin;%PATH%"
    "$wine" cmd /c "$qtenv&& $(winpath "$exe") --gtest_brief=1" || failed=1
  else
    WINEPATH="$qtbin" "$wine" "$exe" --gtest_brief=1 || failed=1
  fi
  if [ "$t" = cli_tests ]; then
    # The program itself, as ctest runs it on Linux: two files, status 1 and the first run.
    echo "== dorvane-hex.exe diff under Wine"
    work="$prefix/drive_c/cli"
    mkdir -p "$work"
    printf 'abcdefghijklmnopqrstuvwxyz0123456789' >"$work/a.txt"
    printf 'abcdefghijklmnopqrstuvwxyz0123456789' | sed 's/k/K/' >"$work/b.txt"
    status=0
    out="$(WINEPATH="$qtbin" "$wine" "$build/cli/dorvane-hex.exe" diff 'C:\cli\a.txt' 'C:\cli\b.txt')" || status=$?
    if [ "$status" -eq 1 ] && [ "$(printf '%s\n' "$out" | head -n1)" = "replace 10 1 10 1" ]; then
      echo "ok: dorvane-hex.exe diff"
    else
      echo "FAILED: dorvane-hex.exe diff: status $status, output \"$out\""
      failed=1
    fi
  fi
done
echo "Windows tests under Wine: $((SECONDS - start)) s"
exit $failed
