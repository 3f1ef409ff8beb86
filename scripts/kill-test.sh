#!/usr/bin/env bash
# Kills backups and restores at random moments, many times over. After every
# kill the data file must open with its pass phrase and pass its integrity
# check, and DB/ must hold nothing but the data file; a last backup afterwards
# must leave no unfinished file behind in Backup/ either.
#
#   scripts/kill-test.sh [ROUNDS]      (default 60: backups and restores by turns)
#
# Uses build/zrv-tallmark (ZRV_EXE overrides it) and the sqlcipher command.
set -euo pipefail
cd "$(dirname "$0")/.."
EXE=$(realpath "${ZRV_EXE:-build/zrv-tallmark}")
ROUNDS=${1:-60}

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME=$WORK XDG_CONFIG_HOME=$WORK/config DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
export ZRV_DB_KENNWORT='Abbruch-Probe-2026'
DIR=$WORK/programm
ADMIN='Admin-Kennwort-1'

printf '%s\n%s\n' "$ADMIN" "$ADMIN" | "$EXE" --programmordner "$DIR" --neue-datenbank \
    --demodaten >/dev/null 2>&1
# A fuller file makes every step take long enough to be hit.
sqlcipher "$DIR/DB/Daten.mdb" >/dev/null <<SQL
PRAGMA key='$ZRV_DB_KENNWORT';
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000)
INSERT INTO Logbuch (FehlerNr, Beschreibung) SELECT i % 1000, hex(randomblob(120)) FROM n;
SQL
"$EXE" --programmordner "$DIR" --datensicherung >/dev/null
GENERATION=$(ls "$DIR"/Backup/Daten_*.mdb | head -n 1)

now_ms() { echo $(($(date +%s%N) / 1000000)); }

backup() { "$EXE" --programmordner "$DIR" --datensicherung; }
restore() {
    "$EXE" --programmordner "$DIR" --wiederherstellen "$GENERATION" --anwender Administrator \
        < <(printf '%s\n' "$ADMIN")
}

# How long a whole run takes: the kills fall anywhere inside it.
start=$(now_ms); backup >/dev/null; backup_ms=$(($(now_ms) - start))
start=$(now_ms); restore >/dev/null; restore_ms=$(($(now_ms) - start))
echo "Datensicherung ${backup_ms} ms, Wiederherstellung ${restore_ms} ms; $ROUNDS Abbrüche ..."

check() {
    local result
    result=$(sqlcipher "$DIR/DB/Daten.mdb" "PRAGMA key='$ZRV_DB_KENNWORT';" \
        "PRAGMA integrity_check;" "SELECT count(*) FROM Kunden;" 2>&1 | tr '\n' ' ' || true)
    if [[ ! $result =~ ^(ok\ )?ok\ [1-9][0-9]*\ $ ]]; then
        echo "Runde $1 ($2 nach $3 ms): Datendatei beschädigt oder nicht lesbar: $result" >&2
        exit 1
    fi
    local left
    left=$(ls -A "$DIR/DB" | grep -v -x -e 'Daten.mdb' || true)
    if [[ -n $left ]]; then
        echo "Runde $1 ($2 nach $3 ms): in DB/ liegt noch: $left" >&2
        exit 1
    fi
}

finished=0
for ((round = 1; round <= ROUNDS; round++)); do
    if ((round % 2)); then what=Datensicherung; span=$backup_ms; else what=Wiederherstellung; span=$restore_ms; fi
    delay=$((RANDOM % (span + 1)))
    # The program itself in the background (not a function, whose subshell
    # would be killed while the program runs on).
    if [[ $what == Datensicherung ]]; then
        "$EXE" --programmordner "$DIR" --datensicherung >/dev/null 2>&1 &
    else
        "$EXE" --programmordner "$DIR" --wiederherstellen "$GENERATION" \
            --anwender Administrator < <(printf '%s\n' "$ADMIN") >/dev/null 2>&1 &
    fi
    pid=$!
    sleep "$((delay / 1000)).$(printf '%03d' $((delay % 1000)))"
    kill -9 "$pid" 2>/dev/null || true
    rc=0
    wait "$pid" 2>/dev/null || rc=$?
    ((rc == 137)) || finished=$((finished + 1))
    check "$round" "$what" "$delay"
done

backup >/dev/null
left=$(find "$DIR/Backup" -name '*.tmp*' | head -n 5)
if [[ -n $left ]]; then
    echo "Nach einer vollständigen Sicherung liegen noch Arbeitsdateien in Backup/: $left" >&2
    exit 1
fi
echo "$ROUNDS Abbrüche ($finished davon erst nach dem Ende), Datendatei jedes Mal in Ordnung."
