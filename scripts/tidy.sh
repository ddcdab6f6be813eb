#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy over the programs' sources (editor/, platform/,
# app/, cli/) that the build in BUILD_DIR compiles, with its compile_commands.json; a regular expression
# as the argument narrows the files. Any finding fails. For the Windows build (mingw-w64) clang is
# shown the cross compiler's own C++ headers, which it does not find by itself.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh" clang-tidy >&2
build="${BUILD_DIR:-$here/build}"
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: build first" >&2; exit 1; }
files="^$here/(editor|platform|app|cli)/${1:-}"
extra=()
compiler="$(grep -m1 '"command":' "$build/compile_commands.json" | sed 's/.*"command": "\([^ ]*\).*/\1/')"
if [[ "$compiler" == *mingw32* ]]; then
  while read -r dir; do
    [[ "$dir" == */c++* ]] && extra+=(-extra-arg-before="-isystem$dir")
  done < <(echo | "$compiler" -xc++ -E -v - 2>&1 | sed -n '/#include <...> search starts here/,/End of search list/p' | sed -n 's/^ //p')
fi
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
run-clang-tidy -p "$build" -j "$(nproc)" -quiet "${extra[@]}" "$files" >"$log" 2>&1 || status=$?
sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E "(warning|error):" | grep -v "warnings generated" | sort -u || true
echo "clang-tidy: $([ $status -eq 0 ] && echo "no finding" || echo "findings above")"
exit $status
