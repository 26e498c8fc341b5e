#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source file below src/ (and the
# headers there), on the compile commands of a built build folder, JOBS files at a time (default:
# all cores). Any finding fails the script and is printed.
#   scripts/clang-tidy.sh [BUILD_DIR]          BUILD_DIR defaults to build (as test.sh builds it)
#   scripts/clang-tidy.sh build src/app/       only the files whose path matches the regex
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
source="$PWD/src/"
files="$PWD/${2:-src/}"
jobs="${JOBS:-$(nproc)}"

# The moc output the sources include must exist: the folder must have been built.
cmake -S . -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
log="$build/clang-tidy.log"
if ! run-clang-tidy -p "$build" -j "$jobs" -quiet -header-filter="^$source" "^$files" >"$log" 2>&1; then
  # run-clang-tidy colours its output; the findings are printed plain, without the commands.
  sed 's/\x1b\[[0-9;]*m//g' "$log" |
    grep -vE '^(clang-tidy|[0-9]+ warnings? (and [0-9]+ errors? )?generated|Suppressed [0-9]+ warnings|Use -header-filter|Error while processing)' || true
  echo "clang-tidy found problems (full log: $log)"
  exit 1
fi
