#!/usr/bin/env bash
# Builds in release mode, runs every benchmark of bench/, and prints one table: each figure, its
# baseline measured in the same run, their ratio, the target, and whether the target is met.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
build="${BENCH_BUILD_DIR:-$here/build-release}"
BUILD_DIR="$build" BUILD_TYPE=Release "$here/scripts/build.sh" -DDHE_WITH_TESTS=OFF -DDHE_WITH_BENCH=ON
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
for bench in "$build"/bench/bench_*; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")" >&2
  "$bench" --benchmark_format=console 2>&1 | tee /dev/stderr | grep '^RATIO|' >>"$rows" || true
done

echo
printf '%-34s %16s %16s %8s %10s %s\n' figure subject baseline ratio target result
awk -F'|' '{ printf "%-34s %16s %16s %8s %10s %s\n", $2, $3, $4, $5, $6, $7 }' "$rows"
missed=$(grep -c '|misses$' "$rows" || true)
echo
echo "$(wc -l <"$rows") figures, $missed missed"
