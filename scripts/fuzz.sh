#!/usr/bin/env bash
# Builds the file-reader fuzzers with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for a bounded time from the project's own seed files. Any crash, leak or
# sanitizer report fails the script; the input that caused it is left in build-fuzz/findings/.
# The readers take each input from memory, so no scratch file is written.
#   scripts/fuzz.sh                  every reader for KELMORA_FUZZ_SECONDS (default 20) seconds
#   scripts/fuzz.sh --long SECONDS   a campaign: every reader for SECONDS, the corpus kept in
#                                    build-fuzz/corpus between campaigns, all readers run even
#                                    when one has a finding
# Each reader's figures (executions, coverage, corpus, findings) are printed at the end.
# JOBS sets how many compilers the build runs at once (default: one per core); warnings are errors
# as in the other builds.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${KELMORA_FUZZ_SECONDS:-20}"
jobs="${JOBS:-$(nproc)}"
long=0
if [ "${1:-}" = "--long" ]; then
  [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || { echo "usage: scripts/fuzz.sh [--long SECONDS]" >&2; exit 2; }
  long=1
  seconds="$2"
elif [ $# -gt 0 ]; then
  echo "usage: scripts/fuzz.sh [--long SECONDS]" >&2; exit 2
fi

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKELMORA_FUZZ=ON -DKELMORA_GUI=OFF -DKELMORA_BENCH=OFF -DKELMORA_WERROR=ON \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
mkdir -p build-fuzz
if ! cmake --build build-fuzz -j"$jobs" --target fuzz_display_reader fuzz_ancestor_reader fuzz_default_ancestor_reader \
  > build-fuzz/build.log 2>&1; then
  tail -40 build-fuzz/build.log
  echo "the fuzzers do not build (build-fuzz/build.log)" >&2
  exit 1
fi

mkdir -p build-fuzz/findings
failed=0
summary=""
for reader in display_reader ancestor_reader default_ancestor_reader; do
  corpus="build-fuzz/corpus/$reader"
  mkdir -p "$corpus"
  cp tests/data/malformed/*.obj data/indexed_icosa "$corpus"/
  echo "fuzzing $reader for ${seconds}s"
  status=0
  ./build-fuzz/tests/fuzz/fuzz_$reader -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 \
    -artifact_prefix=build-fuzz/findings/"$reader"- -print_final_stats=1 "$corpus" \
    > "build-fuzz/$reader.log" 2>&1 || status=$?
  done_line="$(grep -E "^#[0-9]+[[:space:]]+DONE" "build-fuzz/$reader.log" | tail -1 || true)"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "build-fuzz/$reader.log" | tail -1)"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "build-fuzz/$reader.log" | tail -1)"
  cov="$(sed -n 's/.* cov: \([0-9]*\) ft: \([0-9]*\).*/\1 edges, \2 features/p' <<<"$done_line")"
  files="$(find "$corpus" -type f | wc -l)"
  findings="$(find build-fuzz/findings -name "$reader-*" -type f | wc -l)"
  summary+="$reader: ${runs:-?} executions (${rate:-?}/s), coverage ${cov:-?}, corpus $files files, findings $findings"$'\n'
  if [ "$status" -ne 0 ]; then
    tail -40 "build-fuzz/$reader.log"
    echo "fuzzer $reader failed"
    failed=1
    [ "$long" -eq 1 ] || break
  fi
done
printf '%s' "$summary"
exit "$failed"
