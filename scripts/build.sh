#!/usr/bin/env bash
# Configures and builds everything into ./build (Ninja, RelWithDebInfo).
# Extra arguments go to cmake, e.g. scripts/build.sh -DTARNEL_SANITIZE=ON
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${TARNEL_BUILD_DIR:-build}
if [[ ! -f "$BUILD_DIR/build.ninja" || $# -gt 0 ]]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja "$@"
fi
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
