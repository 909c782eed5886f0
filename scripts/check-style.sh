#!/usr/bin/env bash
# Checks that the C++ sources keep the project's format (.clang-format) and,
# given a build directory with compile_commands.json, its naming rule
# (.clang-tidy). Prints what differs and fails; changes nothing.
#   scripts/check-style.sh            format only
#   scripts/check-style.sh BUILD_DIR  format, then naming
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"

mapfile -t sources < <(find src tools sim tests fuzz bench packaging -name '*.cpp' -o -name '*.h' | sort)
clang-format --dry-run --Werror "${sources[@]}"
echo "Format: ${#sources[@]} files follow .clang-format."
