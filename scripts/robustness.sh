#!/usr/bin/env bash
# Robustness checks.
#   scripts/robustness.sh [SECONDS] [fuzz|sanitize|all]
# fuzz:     builds the libFuzzer targets with clang (installing clang and its
#           fuzzer run time if missing) and runs each for SECONDS (default 30)
#           from a few generated valid inputs; any crash, leak, time-out or
#           sanitizer report fails.
# sanitize: builds the project and its tests with AddressSanitizer and
#           UndefinedBehaviorSanitizer (g++) and runs the test suite (less
#           the package test).
# Directories: $KAVORN_FUZZ_BUILD_DIR (default build-fuzz) and
# $KAVORN_ASAN_BUILD_DIR (default build-asan). $KAVORN_FUZZ_TARGETS limits
# the fuzz targets run (names: framer configuration conversion csv_loader).
# $KAVORN_JOBS sets the build and test parallelism (default: processors).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
FUZZ_SECONDS="${1:-30}"
PARTS="${2:-all}"
FUZZ_BUILD="${KAVORN_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
ASAN_BUILD="${KAVORN_ASAN_BUILD_DIR:-$ROOT/build-asan}"
JOBS="${KAVORN_JOBS:-$(nproc)}"
TARGETS="${KAVORN_FUZZ_TARGETS:-framer configuration conversion csv_loader}"

case "$PARTS" in fuzz|sanitize|all) ;; *) echo "usage: $0 [SECONDS] [fuzz|sanitize|all]" >&2; exit 2 ;; esac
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

run_fuzz() {
  if ! fuzzer_toolchain_works; then
    echo "== installing clang and its fuzzer run time"
    as_root apt-get update -qq
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev
    fuzzer_toolchain_works || { echo "clang cannot build libFuzzer programs" >&2; return 1; }
  fi

  echo "== building the fuzz targets in $FUZZ_BUILD ($(elapsed))"
  cmake -S "$ROOT" -B "$FUZZ_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DKAVORN_BUILD_FUZZ=ON -DKAVORN_BUILD_BENCH=OFF >/dev/null || return 1
  cmake --build "$FUZZ_BUILD" -j"$JOBS" --target kavorn_fuzz || return 1

  write_seeds "$FUZZ_BUILD"
  local failed=0 summary="" name
  mkdir -p "$FUZZ_BUILD/artifacts" "$FUZZ_BUILD/logs"
  for name in $TARGETS; do
    local bin="$FUZZ_BUILD/fuzz/fuzz_$name" corpus="$FUZZ_BUILD/corpus/$name" log="$FUZZ_BUILD/logs/$name.log"
    local dict=() rc=0
    [ -x "$bin" ] || { echo "no fuzz target named $name" >&2; return 1; }
    mkdir -p "$corpus"
    [ -f "$ROOT/fuzz/$name.dict" ] && dict=(-dict="$ROOT/fuzz/$name.dict")
    echo "== fuzzing $name for ${FUZZ_SECONDS}s ($(elapsed))"
    "$bin" "${dict[@]}" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
      -max_len="$(max_len_of "$name")" -print_final_stats=1 \
      -artifact_prefix="$FUZZ_BUILD/artifacts/$name-" \
      "$corpus" "$FUZZ_BUILD/seeds/$name" >"$log" 2>&1 || rc=$?
    local execs secs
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

run_sanitized_tests() {
  echo "== building with AddressSanitizer and UndefinedBehaviorSanitizer in $ASAN_BUILD ($(elapsed))"
  cmake -S "$ROOT" -B "$ASAN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVORN_SANITIZE=ON \
    -DKAVORN_BUILD_BENCH=OFF >/dev/null || return 1
  cmake --build "$ASAN_BUILD" -j"$JOBS" || return 1
  echo "== running the tests under the sanitizers ($(elapsed))"
  export QT_QPA_PLATFORM=offscreen
  export ASAN_OPTIONS="detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:abort_on_error=1"
  export LSAN_OPTIONS="suppressions=$ROOT/fuzz/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # Not the package test: it would package and install the sanitized programs.
  (cd "$ASAN_BUILD" && ctest --output-on-failure -j"$JOBS" --label-exclude package)
}

status=0
if [ "$PARTS" = fuzz ] || [ "$PARTS" = all ]; then
  run_fuzz || status=1
fi
if [ "$PARTS" = sanitize ] || [ "$PARTS" = all ]; then
  run_sanitized_tests || status=1
fi
echo "== robustness checks $([ $status -eq 0 ] && echo passed || echo FAILED) in $(elapsed)"
exit $status
