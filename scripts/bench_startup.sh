#!/usr/bin/env bash
# Times the program from its start until it has painted a 1 GiB file, against the same for a
# 1 KiB file, on one virtual X server, the two alternating over several rounds. Prints one row
# for scripts/bench.sh: RATIO|figure|subject|baseline|median ratio|lowest|highest|target|word.
# Usage: bench_startup.sh PROGRAM [ROUNDS]
set -euo pipefail
program="$1"
rounds="${2:-9}"
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

large=/tmp/dhe-bench-1GiB.bin
if [ "$(stat -c %s "$large" 2>/dev/null || echo 0)" != 1073741824 ]; then
  head -c 1073741824 /dev/urandom >"$large"
fi
head -c 1024 /dev/urandom >"$work/small.bin"

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
  DISPLAY="$display" xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done

# Seconds from start to exit after the first paint of the file's editor.
timed() {
  local start end
  start=$(date +%s.%N)
  DISPLAY="$display" DHE_QUIT_WHEN_SHOWN=1 XDG_CONFIG_HOME="$work/config" "$program" "$1" >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

timed "$work/small.bin" >/dev/null  # the first start loads the libraries from disk
small=() large_t=() ratios=()
for ((i = 0; i < rounds; i++)); do
  if ((i % 2 == 0)); then s=$(timed "$work/small.bin"); l=$(timed "$large"); else l=$(timed "$large"); s=$(timed "$work/small.bin"); fi
  small+=("$s"); large_t+=("$l"); ratios+=("$(echo "$l / $s" | bc -l)")
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
lowest() { printf '%s\n' "$@" | sort -g | head -1; }
highest() { printf '%s\n' "$@" | sort -g | tail -1; }
r=$(median "${ratios[@]}")
word=$(awk -v r="$r" 'BEGIN { print (r <= 1.5) ? "meets" : "misses" }')
printf 'RATIO|%s|%.0f ms|%.0f ms|%.3f|%.3f|%.3f|<= %.2f|%s\n' start_shows_1GiB_vs_1KiB \
  "$(echo "$(median "${large_t[@]}") * 1000" | bc -l)" "$(echo "$(median "${small[@]}") * 1000" | bc -l)" \
  "$r" "$(lowest "${ratios[@]}")" "$(highest "${ratios[@]}")" 1.5 "$word"
