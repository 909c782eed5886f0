#!/usr/bin/env bash
# Installs what is missing, then checks and tests everything, as CI does
# (.ci/run), and prints how long each stage took:
#   packages  the Debian packages the project needs (scripts/install-deps.sh)
#   format    the sources keep .clang-format
#   build     everything (programs, tests, benchmarks) once, with clang,
#             AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/
#   tests     the whole suite (less the package test) under the sanitizers
#   fuzz      each libFuzzer target for KAVORN_FUZZ_SECONDS (default 30) s
#             (build-fuzz/), two at a time on two processors
#   naming    clang-tidy's naming check over every file of ours, on the
#             compile commands of those two builds
#   programs  the programs as shipped (g++, optimised, no sanitizer) in build/
#   package   the Debian package of those programs, installed, used, removed
#             (as root only: skipped otherwise)
# A failed stage does not stop the others; the run fails if any failed.
#
# KAVORN_QUICK=1: a developer's loop, the suite only: packages, format, one
# plain g++ build with the tests (build/) and the suite.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${KAVORN_BUILD_DIR:-$ROOT/build}"
ASAN_BUILD="${KAVORN_ASAN_BUILD_DIR:-$ROOT/build-asan}"
FUZZ_BUILD="${KAVORN_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
JOBS="${KAVORN_JOBS:-$(nproc)}"
# Most tests wait on the simulated instrument's timing rather than compute,
# so the suite runs more tests at once than there are cores.
TEST_JOBS="${KAVORN_TEST_JOBS:-$((3 * JOBS))}"
export KAVORN_JOBS="$JOBS"

source "$ROOT/scripts/stages.sh"

suite() {
  (cd "$1" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$TEST_JOBS" "${@:2}")
}

stage packages "$ROOT/scripts/install-deps.sh" || { stage_table; exit 1; }
stage format "$ROOT/scripts/check-style.sh"

if [ "${KAVORN_QUICK:-0}" = 1 ]; then
  stage build env KAVORN_BUILD_DIR="$BUILD" "$ROOT/scripts/build.sh" -DKAVORN_BUILD_TESTS=ON "$@" &&
    stage tests suite "$BUILD" --label-exclude package
  stage_table
  exit $?
fi

export KAVORN_ASAN_BUILD_DIR="$ASAN_BUILD" KAVORN_FUZZ_BUILD_DIR="$FUZZ_BUILD"
built=0
stage build "$ROOT/scripts/robustness.sh" 0 sanitize-build && built=1
[ $built = 1 ] && stage tests "$ROOT/scripts/robustness.sh" 0 sanitize-test
stage fuzz "$ROOT/scripts/robustness.sh" "${KAVORN_FUZZ_SECONDS:-30}" fuzz
if [ $built = 1 ]; then
  compiled=("$ASAN_BUILD")
  [ -f "$FUZZ_BUILD/compile_commands.json" ] && compiled+=("$FUZZ_BUILD")
  stage naming "$ROOT/scripts/check-style.sh" "${compiled[@]}"
fi
stage programs env KAVORN_BUILD_DIR="$BUILD" "$ROOT/scripts/build.sh" -DKAVORN_BUILD_TESTS=OFF "$@" &&
  stage package suite "$BUILD" --label package
stage_table
