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

# A few valid inputs per target; the fuzzer starts from them.
write_seeds() {
  local s="$1/seeds"
  rm -rf "$s"; mkdir -p "$s"/{framer,configuration,conversion,csv_loader}
  local header
  # marker slot, time 12:34:56, date 15/01/15, latitude 48°38.12345, longitude 002°17.1234
  header='\xBB\xBB\xBB\x00\x00\x00123456150115483812345\x00\x00\x00002171234\x00\x00\x00'

  # Framer: first byte = pending limit; then operations (5 = framing, 0 = feed).
  printf '%b' '\x80\x05\x00\x00\x0fxx#abc%yy#d%#e%\x00\x03#%z' >"$s/framer/text"
  printf '%b' '\x80\x05\x01\x00\x0d\x96\x96\x96\x01\x02\x03\x04\x05\x06\x96\x96\x96\x07\x00\x02\x96\x96\x00\x05\x96\x08\x09\x0a\x0b' >"$s/framer/acquisition"
  printf '%b' '\x08\x05\x02\x00\x0c\x96\x97\x98abcdef\x9a\x9b\x9c\x00\x0e\x96\x97\x98012345678\x9a\x9b' >"$s/framer/dump"
  printf '%b' '\x84\x05\x03\x01#\x01%\x08\x00\x0a#0123456789\x05\x00\x00\x04#ab%\x06' >"$s/framer/changes"

  # Configuration: a reply, and texts for a command (number 7, memory, day, start, duration).
  printf '%s' '007MEM=0000000FD=14/03/2015@21:30:00DR=02:00:00' >"$s/configuration/reply"
  printf '%s' '123MEM=1677680FD=01/01/2000@24:00:00DR=05:00:00' >"$s/configuration/reply_full"
  printf '%b' '\x6b\x00\x00\x071677680\x0a14/03/2015\x0821:30:00\x0802:00:00' >"$s/configuration/command"

  # Conversion: first byte = block size; then raw slots and headers.
  printf '%b' "\\x85\\x00\\x3a\\x98\\x00\\x01\\xf4${header}\\x00\\x3a\\x99\\x00\\x01\\xf5\\xff\\xff\\xff\\xff\\xff\\xff" >"$s/conversion/sequence"
  printf '%b' "\\x81${header}${header}\\x83\\xd5\\xff\\x00\\x00\\x00\\xbb\\xbb\\xbb\\x01" >"$s/conversion/two_headers_cut"

  # CSV loader: two bytes choose the block sizes; then a converted file.
  printf '%b' '\x03\x00Time : 12:34:56\r\nDate : 15/01/15\r\nLatitude : 48\xc2\xb038.12345\r\nLongitude : 002\xc2\xb017.1234\r\n0015000;0000500\r\n16777215;16777215\r\nTime : 00:00:00\r\nDate : 01/01/00\r\nLatitude : 00\xc2\xb000.00000\r\nLongitude : 000\xc2\xb000.0000\r\n8639999;0000001' >"$s/csv_loader/two_sequences"
  printf '%b' '\x15\x00 0000001;0000002\r\n0000003;0000004\r\nTime : x\r\n\r\n\r\n\r\n' >"$s/csv_loader/before_header"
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
