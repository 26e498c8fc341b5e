#!/usr/bin/env bash
# Installs what is missing, builds (Release) and runs Kelmora.
#   ./run.sh            starts the desktop application (kelmora-cli grow until it exists)
#   ./run.sh ARGS...    runs kelmora-cli ARGS..., for example ./run.sh grow --seed 42
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" >/dev/null

if [ $# -gt 0 ]; then
  exec ./build/src/cli/kelmora-cli "$@"
elif [ -x ./build/src/app/kelmora ]; then
  exec ./build/src/app/kelmora
else
  exec ./build/src/cli/kelmora-cli grow
fi
