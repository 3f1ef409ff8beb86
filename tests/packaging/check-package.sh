#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks what an office
# installs: the files, the control data, the menu entry, the AppStream data,
# the manual page and lintian's verdict.
set -euo pipefail
BUILD=${1:?build folder}
SRC=${2:?source folder}
cd "$BUILD"
fail() { echo "FAIL: $*" >&2; exit 1; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' CMakeCache.txt)
[ -n "$version" ] || fail "no project version in CMakeCache.txt"
deb="zrv-tallmark_${version}_amd64.deb"
rm -f "$deb"
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log; fail "cpack"; }
[ -f "$deb" ] || fail "$deb not written ($(ls ./*.deb 2>/dev/null))"

contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/zrv-tallmark \
         ./usr/lib/zrv-tallmark/zrv-pdf.so \
         ./usr/lib/zrv-tallmark/zrv-keyring.so \
         ./usr/share/applications/zrv-tallmark.desktop \
         ./usr/share/icons/hicolor/scalable/apps/zrv-tallmark.svg \
         ./usr/share/metainfo/de.zrv.tallmark.metainfo.xml \
         ./usr/share/man/man1/zrv-tallmark.1.gz \
         ./usr/share/doc/zrv-tallmark/copyright \
         ./usr/share/doc/zrv-tallmark/changelog.gz \
         ./usr/share/zrv-tallmark/hilfe/index.html; do
  grep -q " $f\$" <<<"$contents" || fail "package lacks $f"
done
# Nothing outside /usr, nothing owned by a build user.
if grep -v ' \./usr/\| \./$' <<<"$contents"; then fail "files outside /usr"; fi
if grep -v ' root/root ' <<<"$contents"; then fail "files not owned by root"; fi

info=$(dpkg-deb -I "$deb")
grep -q "^ Package: zrv-tallmark$" <<<"$info" || fail "package name"
grep -q "^ Version: ${version}$" <<<"$info" || fail "version"
grep -q "^ Architecture: amd64$" <<<"$info" || fail "architecture"
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
for d in libqt6widgets6 libqt6printsupport6 libsqlcipher0 libssl3 libcurl4 libsodium23 libqrencode4 \
         qt6-translations-l10n fonts-liberation2 xdg-utils; do
  grep -q "\b$d\b" <<<"$depends" || fail "Depends lacks $d: $depends"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work"
desktop-file-validate "$work/usr/share/applications/zrv-tallmark.desktop" || fail "desktop file"
grep -q '^Categories=.*Office;.*Finance;' "$work/usr/share/applications/zrv-tallmark.desktop" ||
  fail "desktop categories"
grep -q '^Name\[de\]=' "$work/usr/share/applications/zrv-tallmark.desktop" || fail "German name"
appstreamcli validate --no-net "$work/usr/share/metainfo/de.zrv.tallmark.metainfo.xml" ||
  fail "AppStream metainfo"
grep -q "release version=\"$version\"" "$work/usr/share/metainfo/de.zrv.tallmark.metainfo.xml" ||
  fail "metainfo release version"
# The manual page renders and names the options and exit codes.
man_text=$(MANWIDTH=100 man -l "$work/usr/share/man/man1/zrv-tallmark.1.gz" 2>/dev/null)
for w in "--programmordner" "--neue-datenbank" "--version" "RÜCKGABEWERTE" "Daten.mdb"; do
  grep -q -- "$w" <<<"$man_text" || fail "manual page lacks $w"
done
# The binary reports the project version.
"$work/usr/bin/zrv-tallmark" --version | grep -q "$version" || fail "--version"

if command -v lintian >/dev/null; then
  lintian --no-tag-display-limit "$deb" >lintian.log 2>&1 || true
  if grep -q '^E: ' lintian.log; then cat lintian.log; fail "lintian errors"; fi
  cat lintian.log
fi
echo "package ok: $deb"
