#!/usr/bin/env bash
# Installs what is missing, builds into build/ (or $KAVORN_BUILD_DIR) and
# makes the Debian package there: build/kavorn_<version>_<arch>.deb.
# Install it with: sudo apt install ./build/kavorn_*.deb
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${KAVORN_BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/install-deps.sh"
KAVORN_BUILD_DIR="$BUILD" "$ROOT/scripts/build.sh" -DKAVORN_BUILD_TESTS=OFF
(cd "$BUILD" && cpack -G DEB)
ls -1 "$BUILD"/kavorn_*.deb
