#!/usr/bin/env bash
# Installs what is missing, checks the sources' format and naming, builds, and
# runs every test (GUI tests offscreen): the test suite, then the robustness
# checks (each fuzz target for a short while, and the test suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer). KAVORN_QUICK=1 runs the test suite only.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${KAVORN_BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/check-style.sh"  # format; names need the build below
KAVORN_BUILD_DIR="$BUILD" "$ROOT/scripts/build.sh" "$@"
"$ROOT/scripts/check-style.sh" "$BUILD"
export QT_QPA_PLATFORM=offscreen
(cd "$BUILD" && ctest --output-on-failure -j"$(nproc)")
if [ "${KAVORN_QUICK:-0}" != 1 ]; then
  "$ROOT/scripts/robustness.sh" "${KAVORN_FUZZ_SECONDS:-30}"
fi
