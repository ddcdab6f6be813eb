#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy over every source of the program that the build
# compiles (editor/, platform/, app/), with the build's compile_commands.json. Any finding fails.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh" clang-tidy >&2
build="${BUILD_DIR:-$here/build}"
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: build first" >&2; exit 1; }
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
run-clang-tidy -p "$build" -j "$(nproc)" -quiet "^$here/(editor|platform|app)/" >"$log" 2>&1 || status=$?
sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E "(warning|error):" | grep -v "warnings generated" | sort -u || true
echo "clang-tidy: $([ $status -eq 0 ] && echo "no finding" || echo "findings above")"
exit $status
