#!/usr/bin/env bash
# The desktop application's Grow One against kelmora-cli grow of the same embryo (seed, cycles,
# built-in ancestor) and the same frame size, with and without a Motion JPEG movie, one run each.
# The application runs on a real window under its own Xvfb; its frame size is its view's size.
#
#   bench/app-grow-figures.sh [--build DIR] [--seed N] [--cycles LIST]
#
# Run it on an otherwise idle machine when the figures are to be quoted.
set -euo pipefail

build="$(dirname "$0")/../build"
seed=42
cycles=25,10,1,1,1,1
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --cycles) cycles="$2"; shift 2 ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) echo "app-grow-figures.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

app="$build/bench/kelmora_app_grow_timing"
cli="$build/src/cli/kelmora-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
calc() { awk "BEGIN { print $1 }"; }
# Seconds of Grow One; the rest of the driver's line (renders, frame size) goes to $work/line.
appGrow() {
  xvfb-run -a -s "-screen 0 1280x1024x24" "$app" --seed "$seed" --cycles "$cycles" "$@" 2> "$work/app.err" \
    > "$work/line" || { cat "$work/app.err" >&2; exit 1; }
  awk '{ print $2 }' "$work/line"
}
cliGrow() {
  local start end
  start=$(date +%s.%N)
  "$cli" grow --seed "$seed" --cycles "$cycles" --out "$work/cli" --quiet "$@" > /dev/null
  end=$(date +%s.%N)
  calc "$end - $start"
}

echo "cores $(nproc), load average $(cut -d' ' -f1-3 /proc/loadavg), seed $seed, cycles $cycles"
appPlain=$(appGrow)
echo "app Grow One, no movie:   $appPlain s   ($(cut -d' ' -f3-4 "$work/line"))"
appMovie=$(appGrow --movie "Motion JPEG")
frame=$(awk '{ print $6 }' "$work/line")
echo "app Grow One, mjpeg $frame: $appMovie s   ($(cut -d' ' -f3-4 "$work/line"), movie frames included)"
cliPlain=$(cliGrow)
cliMovie=$(cliGrow --movie --codec mjpeg --frame-size "$frame")
printf 'cli grow, no movie:       %.2f s   app %.2fx\n' "$cliPlain" "$(calc "$appPlain / $cliPlain")"
printf 'cli grow --movie %s: %.2f s   app %.2fx\n' "$frame" "$cliMovie" "$(calc "$appMovie / $cliMovie")"
# The application writes below its program folder, the driver's.
for file in "embryos/embryo.$seed.obj" "movies/embryo.$seed.avi"; do
  if ! cmp -s "$build/bench/$file" "$work/cli/$(basename "$file")"; then
    echo "app-grow-figures.sh: the app's $file differs from kelmora-cli's" >&2
    exit 1
  fi
done
echo "the app's embryo file and movie are byte for byte kelmora-cli's"
echo "load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
