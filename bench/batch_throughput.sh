#!/usr/bin/env bash
# Embryos per minute of `kelmora-cli batch` at several --jobs, against the same seeds grown by
# one `kelmora-cli grow` after another. Usage: bench/batch_throughput.sh CLI [EMBRYOS] [JOBS...]
# (default 64 embryos of the default cycles; --jobs 1 2 4 8 16). Prints one line per run with
# the wall time, embryos per minute and the load average before and after.
set -euo pipefail
cli="$1"
count="${2:-64}"
shift $(( $# > 1 ? 2 : 1 ))
jobs=("$@")
[ ${#jobs[@]} -gt 0 ] || jobs=(1 2 4 8 16)
work="$(mktemp -d "${TMPDIR:-/tmp}/kelmora-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

load() { cut -d' ' -f1 /proc/loadavg; }
report() { # name seconds load-before
  awk -v n="$1" -v s="$2" -v c="$count" -v l0="$3" -v l1="$(load)" \
    'BEGIN { printf "%-16s %8.1f s  %6.2f embryos/min  load %s -> %s\n", n, s, c * 60 / s, l0, l1 }'
}
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { print b - a }'; }

echo "$count embryos, default cycles, $(nproc) cores"
l0="$(load)"; t0="$(now)"
for seed in $(seq 1 "$count"); do "$cli" grow --seed "$seed" --out "$work/grow" --quiet >/dev/null; done
report "sequential grow" "$(since "$t0")" "$l0"
for j in "${jobs[@]}"; do
  l0="$(load)"; t0="$(now)"
  "$cli" batch --seeds "1-$count" --out "$work/jobs$j" --jobs "$j" --quiet >/dev/null
  report "batch --jobs $j" "$(since "$t0")" "$l0"
  for f in "$work/grow"/embryo.*.obj; do cmp -s "$f" "$work/jobs$j/$(basename "$f")" || echo "  $(basename "$f") differs"; done
done
