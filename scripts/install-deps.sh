#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Kelmora needs.
# Idempotent: asks apt only for what is missing, and refreshes the package lists only then.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake pkg-config clang libclang-rt-14-dev
  # scene graph, viewer, GL
  libcoin-dev libsoqt520-dev libegl-dev libgl-dev
  # desktop application
  qtbase5-dev libqt5opengl5-dev qtmultimedia5-dev libqt5multimedia5-plugins
  # run.sh asks xdpyinfo whether a display answers before it starts the application
  x11-utils
  gstreamer1.0-plugins-good gstreamer1.0-libav
  # movies recorded as H.264 inside AVI need h264parse from -bad
  gstreamer1.0-plugins-bad
  # help: chmcmd compiles the help at build time, chmlib reads it
  fp-utils-3.2.2 libchm-dev
  # the application icon is SVG
  libqt5svg5
  # movies and images
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libgif-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth imagemagick ffmpeg xdotool
  # the batch's job-array test starts its own single-node Slurm cluster
  slurm-wlm munge
  # static analysis (scripts/clang-tidy.sh) and the formatting rules of .clang-format
  clang-tidy clang-format
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}" >&2
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
