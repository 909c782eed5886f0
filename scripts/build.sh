#!/usr/bin/env bash
# Configures and builds into build/ (or $KAVORN_BUILD_DIR). Extra arguments go to cmake.
# Unity batches of several files each: Qt's headers are read once a batch,
# which builds the whole in less than half the time (-DCMAKE_UNITY_BUILD=OFF
# builds file by file).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${KAVORN_BUILD_DIR:-$ROOT/build}"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON "$@" >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
