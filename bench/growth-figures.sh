#!/usr/bin/env bash
# Whole growth runs timed from outside with kelmora-cli: the scenario on 1, 2, 4, 8 and all
# threads (speed-up and efficiency against the first count, and against the literal pair loop on
# one thread), and a movie per codec against the same grow without one. Every run's embryo file
# must equal the first one's; a differing file ends the script with status 1.
#
#   bench/growth-figures.sh [-n RUNS] [--cli PATH] [--seed N] [--cycles LIST] [--frame-size WxH]
#                           [--threads "1 2 4 8 all"] [--no-literal] [--no-movie]
#
# Each figure is the median of RUNS runs (default 3). --no-literal skips the literal pair loop
# (some 90 s a run for the default scenario), --no-movie the movies; --threads splits a series
# into parts short enough to run while the machine is otherwise idle. Timings on a shared
# machine swing widely: compare figures from one call, and quote the load average printed at the top.
set -euo pipefail

runs=3
cli="$(dirname "$0")/../build/src/cli/kelmora-cli"
seed=42
cycles=25,10,1,1,1,1
frameSize=640x480
threadCounts="1 2 4 8 all"
literalLoop=1
movies=1
while [ $# -gt 0 ]; do
  case "$1" in
    -n) runs="$2"; shift 2 ;;
    --cli) cli="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --cycles) cycles="$2"; shift 2 ;;
    --frame-size) frameSize="$2"; shift 2 ;;
    --threads) threadCounts="$2"; shift 2 ;;
    --no-literal) literalLoop=0; shift ;;
    --no-movie) movies=0; shift ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    *) echo "growth-figures.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cores=$(nproc)
echo "cores $cores, load average $(cut -d' ' -f1-3 /proc/loadavg), seed $seed, cycles $cycles, $runs run(s) each"

reference=""
calc() { awk "BEGIN { print $1 }"; }
# Median wall seconds of RUNS runs of: kelmora-cli grow <args>; checks the embryo file.
timeGrow() {
  local times=() out="$work/out" start end
  for ((r = 0; r < runs; r++)); do
    rm -rf "$out"
    start=$(date +%s.%N)
    "$cli" grow --seed "$seed" --cycles "$cycles" --out "$out" --quiet "$@" > /dev/null
    end=$(date +%s.%N)
    times+=("$(calc "$end - $start")")
    if [ -z "$reference" ]; then
      reference="$work/reference.obj"
      cp "$out/embryo.$seed.obj" "$reference"
    elif ! cmp -s "$reference" "$out/embryo.$seed.obj"; then
      echo "growth-figures.sh: grow $* wrote another embryo file" >&2
      exit 1
    fi
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

literal=""
if [ "$literalLoop" = 1 ]; then
  literal=$(timeGrow --reference-kernel --threads 1)
  printf '%-34s %8.2f s\n' "literal pair loop, 1 thread" "$literal"
fi
first="" firstThreads=""
for threads in $threadCounts; do
  [ "$threads" = all ] && threads=$cores
  t=$(timeGrow --threads "$threads")
  if [ -z "$first" ]; then
    first=$t
    firstThreads=$threads
  fi
  printf '%-34s %8.2f s   %6.2fx %d thread(s) (efficiency %.2f)' "$threads thread(s)" "$t" \
    "$(calc "$first / $t")" "$firstThreads" "$(calc "$first * $firstThreads / $t / $threads")"
  [ -n "$literal" ] && printf '   %6.2fx the literal loop' "$(calc "$literal / $t")"
  printf '\n'
done

[ "$movies" = 1 ] || exit 0
plain=$(timeGrow)
rm -rf "$work/traced"
"$cli" grow --seed "$seed" --cycles "$cycles" --out "$work/traced" --trace "$work/trace" --quiet > /dev/null
frames=$(wc -l < "$work/trace")
printf '%-34s %8.2f s   (%d frames)\n' "no movie, all cores" "$plain" "$frames"
for codec in mjpeg raw mpeg4 ffv1 h264; do
  t=$(timeGrow --movie --codec "$codec" --frame-size "$frameSize")
  printf '%-34s %8.2f s   %7.1f frames/s   %5.2fx the grow without movie\n' \
    "movie $codec $frameSize" "$t" "$(calc "$frames / $t")" "$(calc "$t / $plain")"
done
