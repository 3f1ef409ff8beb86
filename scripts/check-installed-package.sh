#!/usr/bin/env bash
# Installs the Debian package the build made (the test suite built and checked
# it), starts the installed program the way a script would, creates a data
# file with it in a temporary folder, and removes the package again.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
deb="$PWD/$BUILD/zrv-tallmark_${version}_amd64.deb"
[ -f "$deb" ] || (cd "$BUILD" && cpack -G DEB >/dev/null)
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
if dpkg-query -W -f='${Status}' zrv-tallmark 2>/dev/null | grep -q "install ok installed"; then
  echo "zrv-tallmark is already installed here; the check leaves it alone." >&2
  exit 0
fi
$SUDO apt-get install -y -qq "$deb" >/dev/null
trap '$SUDO apt-get remove -y -qq zrv-tallmark >/dev/null' EXIT
tmp=$(mktemp -d)
trap '$SUDO apt-get remove -y -qq zrv-tallmark >/dev/null; rm -rf "$tmp"' EXIT

out=$(/usr/bin/zrv-tallmark --version)
echo "$out"
grep -q "$version" <<<"$out"
printf 'Geheim-1234\nGeheim-1234\n' |
  /usr/bin/zrv-tallmark --programmordner "$tmp/office" --neue-datenbank --demodaten
[ -s "$tmp/office/DB/Daten.mdb" ]
# PDF work runs in the module the program loads on first use from its own folder:
# a ZUGFeRD invoice and a reprint with the "Kopie" mark.
/usr/bin/zrv-tallmark --programmordner "$tmp/office" --erechnung zugferd --ausstellen \
  --rechnung 2024-2 --ausgabe "$tmp/zugferd.pdf"
[ "$(head -c 5 "$tmp/zugferd.pdf")" = "%PDF-" ]
/usr/bin/zrv-tallmark --programmordner "$tmp/office" --bericht rptRechnung --rechnung 2024-2 \
  --kopie --pdf "$tmp/kopie.pdf"
[ "$(head -c 5 "$tmp/kopie.pdf")" = "%PDF-" ]
# The installed program never writes beside itself.
[ ! -e /usr/bin/DB ]
echo "installed package ok: $deb"
