#!/usr/bin/env bash
# Checks that the C++ sources keep the project's format (.clang-format) and,
# given a build directory with compile_commands.json, its naming rule
# (.clang-tidy). Prints what differs and fails; changes nothing.
#   scripts/check-style.sh            format only
#   scripts/check-style.sh BUILD_DIR  format, then naming (needs a build:
#                                     the compile commands and generated files)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"

mapfile -t sources < <(find src tools sim tests fuzz bench packaging -name '*.cpp' -o -name '*.h' | sort)
clang-format --dry-run --Werror "${sources[@]}"
echo "Format: ${#sources[@]} files follow .clang-format."

[ $# -ge 1 ] || exit 0
BUILD="$(cd "$1" && pwd)"
[ -f "$BUILD/compile_commands.json" ] || { echo "No compile_commands.json in $BUILD: build first." >&2; exit 1; }
# Every translation unit of ours (not the generated ones); headers follow
# through the header filter of .clang-tidy.
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! run-clang-tidy -p "$BUILD" -j"$(nproc)" -quiet "^$ROOT/(src|tools|sim|tests|fuzz|bench|packaging)/" >"$log" 2>&1; then
  grep -E "error:|warning:" "$log" | sort -u >&2 || cat "$log" >&2
  echo "Naming: the names above break the rule in .clang-tidy." >&2
  exit 1
fi
echo "Naming: every name follows .clang-tidy."
