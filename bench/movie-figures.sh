#!/usr/bin/env bash
# Movie recording against the same grow without a movie, per codec: wall seconds, frames
# recorded per second, the ratio to the grow without movie, and the peak memory of the whole
# process tree (kelmora-cli and its rendering processes: the largest sum of their proportional
# set sizes, which counts memory the processes share once). A run that fails ends the script
# with status 1.
#
#   bench/movie-figures.sh [--cli PATH] [--seed N] [--cycles LIST] [--frame-size WxH]
#                          [--codecs LIST] [-- EXTRA GROW ARGUMENTS]
#
# One run per figure. Run it on an otherwise idle machine and quote the load average printed
# at the top; timings on a shared machine swing widely.
set -euo pipefail

cli="$(dirname "$0")/../build/src/cli/kelmora-cli"
seed=42
cycles=25,10,1,1,1,1
frameSize=640x480
codecs="mjpeg mpeg4 ffv1 h264 raw"
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --cli) cli="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --cycles) cycles="$2"; shift 2 ;;
    --frame-size) frameSize="$2"; shift 2 ;;
    --codecs) codecs="${2//,/ }"; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
    *) echo "movie-figures.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
calc() { awk "BEGIN { print $1 }"; }

# The kilobytes of proportional set size of a process and all its descendants.
treeKilobytes() {
  local pid=$1 total=0 kb child
  kb=$(awk '/^Pss:/ { print $2 }' "/proc/$pid/smaps_rollup" 2>/dev/null || true)
  total=$((total + ${kb:-0}))
  for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do
    total=$((total + $(treeKilobytes "$child")))
  done
  echo "$total"
}

# Runs kelmora-cli grow <args>, sampling the tree's memory; sets seconds and peakKb.
runGrow() {
  local out="$work/out" start end pid kb
  rm -rf "$out"
  peakKb=0
  start=$(date +%s.%N)
  "$cli" grow --seed "$seed" --cycles "$cycles" --out "$out" --quiet "${extra[@]}" "$@" > /dev/null &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    kb=$(treeKilobytes "$pid")
    [ "$kb" -gt "$peakKb" ] && peakKb=$kb
    sleep 0.2
  done
  wait "$pid" || { echo "movie-figures.sh: grow $* failed" >&2; exit 1; }
  end=$(date +%s.%N)
  seconds=$(calc "$end - $start")
}

echo "cores $(nproc), load average $(cut -d' ' -f1-3 /proc/loadavg), seed $seed, cycles $cycles, frames $frameSize"
"$cli" grow --seed "$seed" --cycles "$cycles" --out "$work/traced" --trace "$work/trace" --quiet > /dev/null
frames=$(wc -l < "$work/trace")

runGrow
plain=$seconds
printf '%-22s %7.2f s %38s %6d MB\n' "no movie" "$plain" "" "$((peakKb / 1024))"
for codec in $codecs; do
  runGrow --movie --codec "$codec" --frame-size "$frameSize"
  printf '%-22s %7.2f s %7.1f frames/s %6.2fx the grow   %6d MB\n' "movie $codec" "$seconds" \
    "$(calc "$frames / $seconds")" "$(calc "$seconds / $plain")" "$((peakKb / 1024))"
done
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
