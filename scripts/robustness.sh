#!/usr/bin/env bash
# Robustness checks.
#   scripts/robustness.sh [SECONDS] [fuzz|sanitize|sanitize-build|sanitize-test|all]
# fuzz:     builds the libFuzzer targets with clang (installing clang and its
#           fuzzer run time if missing) and runs each for SECONDS (default 30),
#           as many at once as there are processors, from the inputs kept in
#           the tree; any crash, leak, time-out or sanitizer report fails.
# sanitize: sanitize-build, then sanitize-test.
# sanitize-build: builds everything (programs, tests, benchmarks) with clang,
#           AddressSanitizer and UndefinedBehaviorSanitizer. Its compile
#           commands also feed the naming check (clang-tidy is clang's, so it
#           reads that build's precompiled headers).
# sanitize-test: runs the test suite (less the package test) in that build.
# Directories: $KAVORN_FUZZ_BUILD_DIR (default build-fuzz) and
# $KAVORN_ASAN_BUILD_DIR (default build-asan). $KAVORN_FUZZ_TARGETS limits
# the fuzz targets run (names: framer configuration conversion csv_loader notes_reader).
# $KAVORN_JOBS sets the build and test parallelism (default: processors).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
FUZZ_SECONDS="${1:-30}"
PARTS="${2:-all}"
FUZZ_BUILD="${KAVORN_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
ASAN_BUILD="${KAVORN_ASAN_BUILD_DIR:-$ROOT/build-asan}"
JOBS="${KAVORN_JOBS:-$(nproc)}"
# Most tests wait on the simulated instrument rather than compute: more of
# them run at once than there are processors.
TEST_JOBS="${KAVORN_TEST_JOBS:-$((3 * JOBS))}"
TARGETS="${KAVORN_FUZZ_TARGETS:-framer configuration conversion csv_loader notes_reader}"

case "$PARTS" in fuzz|sanitize|sanitize-build|sanitize-test|all) ;;
  *) echo "usage: $0 [SECONDS] [fuzz|sanitize|sanitize-build|sanitize-test|all]" >&2; exit 2 ;; esac
[[ "$FUZZ_SECONDS" =~ ^[0-9]+$ ]] || { echo "SECONDS must be a whole number" >&2; exit 2; }

start_time=$(date +%s)
elapsed() { echo $(( $(date +%s) - start_time ))s; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"
  elif command -v sudo >/dev/null; then sudo "$@"
  else echo "Root rights are needed to run: $*" >&2; return 1
  fi
}

# True when clang++ can build a libFuzzer program.
fuzzer_toolchain_works() {
  command -v clang++ >/dev/null || return 1
  local dir; dir="$(mktemp -d)"
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$dir/t.cpp"
  clang++ -fsanitize=fuzzer,address,undefined "$dir/t.cpp" -o "$dir/t" >/dev/null 2>&1
  local rc=$?
  rm -rf "$dir"
  return $rc
}

# The fuzzers start from the inputs kept in the tree: a few valid ones per
# target and every input a fuzzer has failed on (tests/regression/inputs,
# also run by the test suite).
write_seeds() {
  local s="$1/seeds"
  rm -rf "$s"; mkdir -p "$s"
  cp -R "$ROOT/tests/regression/inputs/." "$s/"
}

max_len_of() {
  case "$1" in
    csv_loader) echo 12000 ;;  # room for lines longer than the reader accepts
    *) echo 4096 ;;
  esac
}

# clang, lld and the sanitizers' and libFuzzer's run time (scripts/install-deps.sh
# installs them; a machine set up before they were listed gets them here).
clang_toolchain() {
  if ! fuzzer_toolchain_works || ! command -v ld.lld >/dev/null; then
    echo "== installing clang, lld and the fuzzer run time"
    as_root apt-get update -qq
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends clang lld libclang-rt-14-dev
    fuzzer_toolchain_works || { echo "clang cannot build libFuzzer programs" >&2; return 1; }
  fi
}

# clang with lld links several times faster than g++ with ld, and the line
# tables are all a sanitizer's report needs.
CLANG_OPTIONS=(-DCMAKE_CXX_COMPILER=clang++ "-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld"
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG")

# Runs one fuzz target for FUZZ_SECONDS; its exit code goes to logs/NAME.rc.
fuzz_one() {
  local name="$1" rc=0 dict=()
  local bin="$FUZZ_BUILD/fuzz/fuzz_$name" corpus="$FUZZ_BUILD/corpus/$name" log="$FUZZ_BUILD/logs/$name.log"
  mkdir -p "$corpus"
  [ -f "$ROOT/fuzz/$name.dict" ] && dict=(-dict="$ROOT/fuzz/$name.dict")
  "$bin" "${dict[@]}" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
    -max_len="$(max_len_of "$name")" -print_final_stats=1 \
    -artifact_prefix="$FUZZ_BUILD/artifacts/$name-" \
    "$corpus" "$FUZZ_BUILD/seeds/$name" >"$log" 2>&1 || rc=$?
  echo "$rc" >"$FUZZ_BUILD/logs/$name.rc"
}

run_fuzz() {
  clang_toolchain || return 1
  echo "== building the fuzz targets in $FUZZ_BUILD ($(elapsed))"
  cmake -S "$ROOT" -B "$FUZZ_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${CLANG_OPTIONS[@]}" \
    -DKAVORN_BUILD_FUZZ=ON -DKAVORN_BUILD_TESTS=OFF >/dev/null || return 1
  cmake --build "$FUZZ_BUILD" -j"$JOBS" --target kavorn_fuzz || return 1

  write_seeds "$FUZZ_BUILD"
  local failed=0 summary="" name running=0
  mkdir -p "$FUZZ_BUILD/artifacts" "$FUZZ_BUILD/logs"
  for name in $TARGETS; do
    [ -x "$FUZZ_BUILD/fuzz/fuzz_$name" ] || { echo "no fuzz target named $name" >&2; return 1; }
  done
  # Each fuzzer uses one processor: they run side by side, each for the
  # whole of its time.
  for name in $TARGETS; do
    if [ "$running" -ge "$JOBS" ]; then wait -n; running=$((running - 1)); fi
    echo "== fuzzing $name for ${FUZZ_SECONDS}s ($(elapsed))"
    fuzz_one "$name" &
    running=$((running + 1))
  done
  wait
  for name in $TARGETS; do
    local corpus="$FUZZ_BUILD/corpus/$name" log="$FUZZ_BUILD/logs/$name.log"
    local rc execs secs
    rc="$(cat "$FUZZ_BUILD/logs/$name.rc" 2>/dev/null || echo 1)"
    execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    secs="$(sed -n 's/.*Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)"
    if [ "$rc" -ne 0 ]; then
      failed=1
      summary+=$(printf '%-14s FAILED (exit %s), see %s\n' "$name" "$rc" "$log")$'\n'
      echo "-- $name failed; end of its log:"
      tail -n 60 "$log"
      ls -1 "$FUZZ_BUILD/artifacts/$name-"* 2>/dev/null | sed 's/^/   input: /' || true
      echo "   once fixed, keep the input under tests/regression/inputs/$name/"
    else
      summary+=$(printf '%-14s %12s executions in %ss, corpus %s inputs\n' "$name" "${execs:-?}" "${secs:-?}" \
        "$(find "$corpus" -type f | wc -l)")$'\n'
    fi
  done
  echo "== fuzzing summary"
  printf '%s' "$summary"
  return $failed
}

build_sanitized() {
  clang_toolchain || return 1
  echo "== building with AddressSanitizer and UndefinedBehaviorSanitizer in $ASAN_BUILD ($(elapsed))"
  # Unity batches read Qt's headers once for several files, which the naming
  # check (run on these compile commands) gains from as much as the compiler.
  cmake -S "$ROOT" -B "$ASAN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${CLANG_OPTIONS[@]}" -DKAVORN_SANITIZE=ON \
    -DKAVORN_BUILD_TESTS=ON -DKAVORN_BUILD_BENCH=ON -DCMAKE_UNITY_BUILD=ON >/dev/null || return 1
  cmake --build "$ASAN_BUILD" -j"$JOBS" || return 1
}

run_sanitized_tests() {
  echo "== running the tests under the sanitizers ($(elapsed))"
  export QT_QPA_PLATFORM=offscreen
  export ASAN_OPTIONS="detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:abort_on_error=1"
  export LSAN_OPTIONS="suppressions=$ROOT/fuzz/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # Not the package test: it would package and install the sanitized programs.
  (cd "$ASAN_BUILD" && ctest --output-on-failure -j"$TEST_JOBS" --label-exclude package)
}

status=0
if [ "$PARTS" = fuzz ] || [ "$PARTS" = all ]; then
  run_fuzz || status=1
fi
case "$PARTS" in
  sanitize|all) { build_sanitized && run_sanitized_tests; } || status=1 ;;
  sanitize-build) build_sanitized || status=1 ;;
  sanitize-test) run_sanitized_tests || status=1 ;;
esac
echo "== robustness checks $([ $status -eq 0 ] && echo passed || echo FAILED) in $(elapsed)"
exit $status
