#!/usr/bin/env bash
# Checks that the C++ sources keep the project's format (.clang-format) and,
# given a build directory with compile_commands.json, its naming rule
# (.clang-tidy). Prints what differs and fails; changes nothing.
#   scripts/check-style.sh            format only
#   scripts/check-style.sh BUILD_DIR...  format, then naming (needs builds:
#                                        their compile commands and generated
#                                        files)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"

mapfile -t sources < <(find src tools sim tests fuzz bench packaging -name '*.cpp' -o -name '*.h' | sort)
clang-format --dry-run --Werror "${sources[@]}"
echo "Format: ${#sources[@]} files follow .clang-format."

[ $# -ge 1 ] || exit 0
# Every translation unit of ours in the first build's compile commands, and
# in the next ones those the first does not have (the fuzz targets live in
# a build of their own). A unity build's batches include our sources from
# generated files: those batches are checked, and .clang-tidy's filter
# reports what is found in our sources and headers, never in generated files.
log="$(mktemp)"
checked="$(mktemp)"
trap 'rm -f "$log" "$checked"' EXIT
status=0
for dir in "$@"; do
  BUILD="$(cd "$dir" && pwd)"
  [ -f "$BUILD/compile_commands.json" ] || { echo "No compile_commands.json in $BUILD: build first." >&2; exit 1; }
  # clang-tidy takes its checks from the folder of the file it is given: a
  # unity batch in a build folder outside the tree needs the rule beside it.
  case "$BUILD/" in "$ROOT"/*) ;; *) ln -sf "$ROOT/.clang-tidy" "$BUILD/.clang-tidy" ;; esac
  mapfile -t units < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$BUILD/compile_commands.json" |
    grep -E "^$ROOT/(src|tools|sim|tests|fuzz|bench|packaging)/|^$BUILD/.*/Unity/unity_[0-9]+_cxx\.cxx$" |
    sort -u | grep -vxF -f "$checked")
  [ ${#units[@]} -gt 0 ] || continue
  printf '%s\n' "${units[@]}" >>"$checked"
  # Included by the batches of a unity build: checked there.
  grep -ho '^#include "[^"]*"' "${units[@]}" 2>/dev/null | sed 's/^#include "\(.*\)"$/\1/' >>"$checked" || true
  printf '%s\n' "${units[@]}" |
    xargs -P "$(nproc)" -n 1 clang-tidy -p "$BUILD" --quiet >>"$log" 2>&1 || status=1
done
if [ $status -ne 0 ]; then
  grep -E "error:|warning:" "$log" | sort -u >&2 || cat "$log" >&2
  echo "Naming: the names above break the rule in .clang-tidy." >&2
  exit 1
fi
echo "Naming: every name follows .clang-tidy ($(sort -u "$checked" |
  grep -cE "^$ROOT/(src|tools|sim|tests|fuzz|bench|packaging)/") source files of ours and the headers they include)."
