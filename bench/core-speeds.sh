#!/usr/bin/env bash
# How fast each processor of this machine runs the repulsion pass at this moment: the one-thread
# pass at 2000 cells, pinned to one processor after the other, then the same again. On a machine
# whose processors share their cores with other machines' work, some of them run it far slower
# than others, and which ones changes from minute to minute; an all-core run can only go as fast
# as its slower processors allow. Print this beside any all-core timing.
#
#   bench/core-speeds.sh [--bench PATH] [--cells 1000|2000|5000] [--rounds N]
set -euo pipefail

bench="$(dirname "$0")/../build/bench/kelmora_bench"
cells=2000
rounds=2
while [ $# -gt 0 ]; do
  case "$1" in
    --bench) bench="$2"; shift 2 ;;
    --cells) cells="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) echo "core-speeds.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -x "$bench" ] || { echo "core-speeds.sh: no benchmark program at $bench (build the project first)" >&2; exit 1; }

cpus=$(taskset -pc $$ | sed 's/.*: //' | tr ',' ' ')
list=""
for range in $cpus; do
  if [[ $range == *-* ]]; then list="$list $(seq -s ' ' "${range%-*}" "${range#*-}")"; else list="$list $range"; fi
done
echo "load average $(cut -d' ' -f1-3 /proc/loadavg); Repulsion/fast_1thread/$cells, ms per pass, by processor"
for ((r = 1; r <= rounds; r++)); do
  line="round $r:"
  for cpu in $list; do
    ms=$(taskset -c "$cpu" "$bench" --benchmark_filter="^Repulsion/fast_1thread/$cells/" --benchmark_min_time=0.2 \
           --benchmark_format=csv 2>/dev/null | awk -F, '/fast_1thread/ { printf "%.2f", $3 }')
    line="$line cpu$cpu ${ms:-?}"
  done
  echo "$line"
done
