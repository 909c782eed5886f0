#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing.
# Needs root, or sudo. clang, lld and clang's run time build the sanitized
# tests and the fuzz targets. The last line is for the Debian package:
# computing its dependencies (dpkg-shlibdeps, file) and checking it and its
# desktop files.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqcustomplot-dev libgl-dev
  libgtest-dev libbenchmark-dev
  libcmark-dev
  qt6-translations-l10n
  fonts-liberation2 xvfb xauth
  clang-format clang-tidy clang lld libclang-rt-14-dev
  dpkg-dev file desktop-file-utils appstream lintian
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Root rights are needed to install: ${missing[*]}" >&2; exit 1; }
  SUDO=sudo
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
