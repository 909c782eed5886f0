#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (GUI tests offscreen).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${KAVORN_BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/install-deps.sh"
KAVORN_BUILD_DIR="$BUILD" "$ROOT/scripts/build.sh" "$@"
export QT_QPA_PLATFORM=offscreen
cd "$BUILD"
ctest --output-on-failure -j"$(nproc)"
