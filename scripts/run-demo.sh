#!/usr/bin/env bash
# Sets everything up and starts the program on a demo data file in ./demo.
# The administrator's password for a new demo file is asked on the terminal,
# or taken from ZRV_DEMO_KENNWORT.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only the program: the tests are built by scripts/test.sh.
BUILD_TARGET=zrv-tallmark ./scripts/setup.sh
BIN=${BUILD_DIR:-build}/zrv-tallmark
DEMO=${ZRV_DEMO_ORDNER:-$PWD/demo}
if [ ! -f "$DEMO/DB/Daten.mdb" ]; then
  mkdir -p "$DEMO"
  if [ -n "${ZRV_DEMO_KENNWORT:-}" ]; then
    printf '%s\n%s\n' "$ZRV_DEMO_KENNWORT" "$ZRV_DEMO_KENNWORT" |
      "$BIN" --programmordner "$DEMO" --neue-datenbank --demodaten
  else
    "$BIN" --programmordner "$DEMO" --neue-datenbank --demodaten
  fi
fi
if [ -d resources/hilfe ]; then
  mkdir -p "$DEMO/Hilfe"
  cp -r resources/hilfe/. "$DEMO/Hilfe/"
fi
exec "$BIN" --programmordner "$DEMO" "$@"
