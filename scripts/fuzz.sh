#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS (default 10) on a copy
# of its seed corpus. A crash, a leak or a sanitizer report fails the run. The mutations follow
# FUZZ_SEED (default 1, so that a short run is repeatable; 0 picks a new seed each time).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$here/build-fuzz}"
seconds="${FUZZ_SECONDS:-10}"
seed="${FUZZ_SEED:-1}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDHE_FUZZ=ON -DDHE_WITH_QT=OFF -DDHE_WITH_TESTS=OFF -DDHE_WITH_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for target in texttoint hexdigits commands template ksy; do
  mkdir -p "$work/$target"
  cp "$here/fuzz/corpus/$target/"* "$work/$target/"
  echo "== fuzz_$target for ${seconds}s"
  if ! (cd "$work" && "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -seed="$seed" -timeout=60 -print_final_stats=1 \
          "$work/$target" 2>"$work/$target.log"); then
    tail -n 60 "$work/$target.log"
    status=1
  fi
  grep -E 'stat::number_of_executed_units' "$work/$target.log" || true
done
exit $status
