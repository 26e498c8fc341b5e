#!/usr/bin/env bash
# Builds the file-reader fuzzers with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for a bounded time from the project's own seed files. Any crash, leak or
# sanitizer report fails the script; the input that caused it is left in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${KELMORA_FUZZ_SECONDS:-20}"

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKELMORA_FUZZ=ON -DKELMORA_GUI=OFF -DKELMORA_BENCH=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_display_reader fuzz_ancestor_reader fuzz_default_ancestor_reader >/dev/null

mkdir -p build-fuzz/findings
for reader in display_reader ancestor_reader default_ancestor_reader; do
  corpus="build-fuzz/corpus/$reader"
  mkdir -p "$corpus"
  cp tests/data/malformed/*.obj data/indexed_icosa "$corpus"/
  echo "fuzzing $reader for ${seconds}s"
  ./build-fuzz/tests/fuzz/fuzz_$reader -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 \
    -artifact_prefix=build-fuzz/findings/"$reader"- -print_final_stats=0 "$corpus" \
    > "build-fuzz/$reader.log" 2>&1 || { tail -40 "build-fuzz/$reader.log"; echo "fuzzer $reader failed"; exit 1; }
  grep -E "^Done [0-9]+ runs" "build-fuzz/$reader.log" || true
done
