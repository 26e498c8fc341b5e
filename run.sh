#!/usr/bin/env bash
# Installs what is missing, builds (Release) and runs Kelmora.
#   ./run.sh            starts the desktop application, which needs a display
#   ./run.sh ARGS...    runs kelmora-cli ARGS..., for example ./run.sh grow --seed 42
# JOBS sets how many compilers the build runs at once (default: one per core).
set -euo pipefail
cd "$(dirname "$0")"

no_display() {
  cat >&2 <<TEXT
./run.sh: $1, so the desktop application cannot be shown.
Without one, use the command line: ./run.sh grow --seed 42 (./run.sh --help lists its commands),
or start the application on a virtual display: xvfb-run ./run.sh
TEXT
  exit 1
}

./scripts/install-deps.sh
# Asked before the build: the application itself would only abort when no display answers.
if [ $# -eq 0 ]; then
  [ -n "${DISPLAY:-}" ] || no_display "there is no display (DISPLAY is not set)"
  xdpyinfo >/dev/null 2>&1 || no_display "no display answers at DISPLAY=$DISPLAY (or it refuses the connection)"
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"${JOBS:-$(nproc)}" >/dev/null

if [ $# -gt 0 ]; then
  exec ./build/src/cli/kelmora-cli "$@"
fi
exec ./build/src/app/kelmora
