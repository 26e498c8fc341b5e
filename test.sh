#!/usr/bin/env bash
# Installs what is missing, checks that the layers depend downwards only, builds, and runs every test:
# the whole suite of the Release build (tests that need a display run under xvfb-run), the unit
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and the file-reader fuzzers
# for a bounded time.
set -euo pipefail
cd "$(dirname "$0")"
jobs="${JOBS:-$(nproc)}"

./scripts/install-deps.sh

echo "== Includes point down the layers only; the core includes no Qt or SoQt header"
./scripts/check-layers.sh

echo "== Release build and all tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKELMORA_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== clang-tidy over src/"
JOBS="$jobs" ./scripts/clang-tidy.sh build

echo "== Unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKELMORA_SANITIZE=ON -DKELMORA_GUI=OFF -DKELMORA_WERROR=ON >/dev/null
cmake --build build-sanitize -j"$jobs" --target core_tests
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -L unit

echo "== Fuzzing the embryo file readers"
JOBS="$jobs" ./scripts/fuzz.sh
