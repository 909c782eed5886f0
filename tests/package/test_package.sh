#!/usr/bin/env bash
# Makes the Debian package from this build tree, installs it on this machine
# with dpkg, uses the installed programs as a user would, checks the desktop
# entry, the metadata and the package itself, then removes it and checks that
# nothing is left behind.
#
#   test_package.sh BUILD-DIR CPACK VERSION
#
# It changes the machine (files under /usr), so it runs only as root, and
# never when a kavorn package is already installed. Exit 77: skipped.
set -euo pipefail

BUILD="$1"
CPACK="$2"
VERSION="$3"

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }
# Whole outputs are captured before they are searched: "cmd | grep -q" can
# fail under pipefail when grep stops reading early.
contains() { [[ "$1" == *"$2"* ]]; }

[ "$(id -u)" -eq 0 ] || skip "installs a package with dpkg -i, which needs root"
for tool in dpkg dpkg-deb dpkg-shlibdeps file gzip desktop-file-validate appstreamcli lintian flock; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-deps.sh installs it)"
done

# One package test at a time on a machine: dpkg has one database.
exec 9>/tmp/kavorn-package-test.lock
flock -w 900 9 || fail "another package test still holds /tmp/kavorn-package-test.lock"

package_status() { dpkg-query -W -f='${Status}' kavorn 2>/dev/null || true; }

if contains "$(package_status)" ' installed'; then
  skip "a kavorn package is already installed here; remove it first (dpkg --purge kavorn), the test does not touch it"
fi

WORK="$(mktemp -d)"
installed=0
cleanup() {
  if [ "$installed" = 1 ]; then dpkg --purge kavorn >/dev/null 2>&1 || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

echo "== making the package"
(cd "$BUILD" && "$CPACK" -G DEB -B "$WORK/package") >"$WORK/cpack.log" 2>&1 || { cat "$WORK/cpack.log"; fail "cpack"; }
debs=("$WORK"/package/kavorn_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one kavorn_*.deb, found: ${debs[*]}"
DEB="${debs[0]}"
echo "$(basename "$DEB"): $(stat -c %s "$DEB") bytes"

field() { dpkg-deb -f "$DEB" "$1"; }
[ "$(field Package)" = kavorn ] || fail "package name: $(field Package)"
[ "$(field Version)" = "$VERSION" ] || fail "version $(field Version), the project's is $VERSION"
contains "$(field Description)" 'KAVORN photometer' || fail "no description"
# Computed from the programs by dpkg-shlibdeps, with the versions they need.
depends="$(field Depends)"
echo "Depends: $depends"
for library in libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 libqcustomplot2.1-qt6 libc6 libstdc++6; do
  [[ ", $depends" == *", $library (>= "* ]] || fail "no versioned dependency on $library"
done

echo "== lintian"
# Errors fail; the warnings that remain are those of a package built outside
# Debian's own tools, listed for the reader.
lintian --fail-on error "$DEB" | tee "$WORK/lintian.log" \
  || fail "lintian found errors"

echo "== installing"
dpkg -i "$DEB" >"$WORK/dpkg.log" 2>&1 || { installed=1; cat "$WORK/dpkg.log"; fail "dpkg -i"; }
installed=1
dpkg -L kavorn >"$WORK/files"

for program in kavorn kavorn-cli kavorn-convert; do
  [ -x "/usr/bin/$program" ] || fail "/usr/bin/$program is not installed"
  [ -f "/usr/share/man/man1/$program.1.gz" ] || fail "no manual page for $program"
done

# No display at all: the window program must answer without one.
without_display() { env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$@"; }
[ "$(without_display /usr/bin/kavorn --version)" = "kavorn $VERSION" ] || fail "kavorn --version"
contains "$(without_display /usr/bin/kavorn --help)" 'Utilisation : kavorn' || fail "kavorn --help"
[ "$(/usr/bin/kavorn-cli --version)" = "kavorn-cli $VERSION" ] || fail "kavorn-cli --version"
contains "$(/usr/bin/kavorn-convert --help)" 'Utilisation : kavorn-convert' || fail "kavorn-convert --help"

echo "== converting a raw file with the installed converter"
# One sequence header (marker BB BB BB, time 12:34:56, date 15/01/15,
# latitude 48°38.12345, longitude 002°17.1234) and two records.
mkdir "$WORK/data"
printf '%b' '\xBB\xBB\xBB\x00\x00\x00123456150115483812345\x00\x00\x00002171234\x00\x00\x00' \
  '\x00\x3A\x98\x00\x01\xF4' '\xFF\xFF\xFF\xFF\xFF\xFF' >"$WORK/data/eclipse.dat"
printf '%b' 'Time : 12:34:56\r\nDate : 15/01/15\r\nLatitude : 48\xC2\xB038.12345\r\n' \
  'Longitude : 002\xC2\xB017.1234\r\n0015000;0000500\r\n16777215;16777215\r\n' >"$WORK/expected.csv"
(cd "$WORK/data" && /usr/bin/kavorn-convert eclipse.dat) || fail "kavorn-convert eclipse.dat"
cmp "$WORK/data/eclipse.csv" "$WORK/expected.csv" || fail "the converted CSV differs from the expected one"

echo "== the user's guide"
guide=/usr/share/kavorn/guide
[ -f "$guide/guide.html" ] || fail "no $guide/guide.html"
contains "$(file -b "$guide/guide.pdf")" "PDF document" || fail "$guide/guide.pdf: $(file -b "$guide/guide.pdf")"
[ "$(readlink -f /usr/share/doc/kavorn/guide)" = "$guide" ] || fail "/usr/share/doc/kavorn/guide does not lead to $guide"
html="$(cat "$guide/guide.html")"
contains "$html" 'id="acquisition"' || fail "the guide has no chapter on live readings"
pictures=0
while IFS= read -r src; do
  png="$guide/$src"
  contains "$(file -b "$png")" "PNG image data" || fail "the guide shows $src, which is not installed"
  pictures=$((pictures + 1))
done < <(grep -o '<img src="[^"]*"' "$guide/guide.html" | sed 's/^<img src="//; s/"$//')
[ "$pictures" -gt 0 ] || fail "the guide shows no picture"
contains "$(without_display /usr/bin/kavorn --help)" 'guide' || fail "kavorn --help does not point to the guide"

echo "== desktop entry, metadata, icon"
desktop="/usr/share/applications/fr.kavorn.photometre.desktop"
metainfo="/usr/share/metainfo/fr.kavorn.photometre.metainfo.xml"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -qx 'Name=Photomètre KAVORN' "$desktop" || fail "the menu entry's name"
grep -qx 'Exec=kavorn %f' "$desktop" || fail "the menu entry's command"
grep -qx 'MimeType=text/csv;' "$desktop" || fail "the menu entry does not offer to open CSV files"
grep -q '^Categories=Science;' "$desktop" || fail "the menu entry's category"
icon="$(sed -n 's/^Icon=//p' "$desktop")"
for size in 16 32 48 64 128 256; do
  png="/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  [ -f "$png" ] || fail "no $png"
  contains "$(file -b "$png")" "PNG image data, $size x $size," || fail "$png: $(file -b "$png")"
done

echo "== removing"
dpkg --purge kavorn >"$WORK/dpkg.log" 2>&1 || { cat "$WORK/dpkg.log"; fail "dpkg --purge"; }
installed=0
contains "$(package_status)" ' installed' && fail "still known to dpkg: $(package_status)"
left=0
while IFS= read -r path; do
  if [ -f "$path" ] || [ -L "$path" ]; then echo "left behind: $path" >&2; left=1; fi
  # Folders of its own (/usr/share/doc/kavorn), not the shared ones.
  if [[ "$path" == *kavorn* ]] && [ -d "$path" ]; then echo "left behind: $path/" >&2; left=1; fi
done <"$WORK/files"
[ "$left" = 0 ] || fail "files left after removal"
echo "package test passed"
