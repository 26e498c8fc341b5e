#!/usr/bin/env bash
# Installs what is missing, builds (Release) and runs Kelmora.
#   ./run.sh            starts the desktop application, which needs a display
#   ./run.sh ARGS...    runs kelmora-cli ARGS..., for example ./run.sh grow --seed 42
# JOBS sets how many compilers the build runs at once (default: one per core).
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"${JOBS:-$(nproc)}" >/dev/null

if [ $# -gt 0 ]; then
  exec ./build/src/cli/kelmora-cli "$@"
fi
if [ -z "${DISPLAY:-}" ]; then
  cat >&2 <<'TEXT'
./run.sh: there is no display (DISPLAY is not set) to show the desktop application on.
Without one, use the command line: ./run.sh grow --seed 42 (./run.sh --help lists its commands),
or start the application on a virtual display: xvfb-run ./run.sh
TEXT
  exit 1
fi
exec ./build/src/app/kelmora
