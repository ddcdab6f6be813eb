#!/usr/bin/env bash
# Builds in release mode, runs every benchmark of bench/, and prints one table: each figure and its
# baseline (medians over the rounds of one run), the median of the rounds' ratios with the lowest
# and highest beside it, the target, and whether the median meets it. BENCH_REPETITIONS sets the
# number of rounds (15).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
# Btrfs makes the image on which a save shares the bytes it keeps.
"$here/scripts/deps.sh" btrfs-progs
build="${BENCH_BUILD_DIR:-$here/build-release}"
BUILD_DIR="$build" BUILD_TYPE=Release "$here/scripts/build.sh" -DDHE_WITH_TESTS=OFF -DDHE_WITH_BENCH=ON
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
for bench in "$build"/bench/bench_*; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")" >&2
  "$bench" --benchmark_format=console 2>&1 | tee -a /dev/stderr | grep '^RATIO|' >>"$rows" || true
done
echo "== start-up under a virtual X server" >&2
"$here/scripts/bench_startup.sh" "$build/app/dorvane-hex-editor" | tee -a /dev/stderr | grep '^RATIO|' >>"$rows" || true

echo
printf '%-34s %12s %12s %7s %7s %7s %9s %s\n' figure subject baseline ratio lowest highest target result
awk -F'|' '{ printf "%-34s %12s %12s %7s %7s %7s %9s %s\n", $2, $3, $4, $5, $6, $7, $8, $9 }' "$rows"
missed=$(grep -c '|misses$' "$rows" || true)
echo
echo "$(wc -l <"$rows") figures, $missed missed, in ${SECONDS} s"
