#!/bin/sh
# Builds the plug-in DLL and lets a small host load it under Wine: it prints
# the plug-in's system and class name, its constant and its partner text.
# Then prints the script a fresh database gets from the installation. It
# builds only what it runs; each stage prints one line, and the builds' output
# goes to a log that a failure shows the end of.
set -eu
cd "$(dirname "$0")/.."

jobs=$(scripts/jobs.sh)
scripts/setup-debian.sh main

# Runs a command with its output added to a log; a failure shows the log's end.
logged() {
    log=$1
    shift
    if ! "$@" >>"$log" 2>&1; then
        echo "Failed: $*; the end of $log:" >&2
        tail -n 30 "$log" >&2
        exit 1
    fi
}

mkdir -p build
log=build/run-main.log
: >"$log"
echo "Building the plug-in DLL and the demo host (log: $log)"
logged "$log" cmake --preset win32
logged "$log" cmake --build build/win32 -j"$jobs" --target plg_demo_host

export WINEPREFIX="$PWD/build/win32/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
echo "Loading the plug-in in the demo host under Wine (its first start makes the Wine prefix)"
wine build/win32/plg_demo_host.exe "Z:$(echo "$PWD/build/win32/PlugVorlenPlanPrace.dll" | tr / '\\')"

# The script a fresh database gets from the installation, batch by batch, as
# the real installer sends it (run natively against the simulated server).
echo "Building the installation-script tool (log: $log)"
logged "$log" cmake --preset linux
logged "$log" cmake --build build/linux -j"$jobs" --target plg_instalacni_skript
build/linux/plg_instalacni_skript build/linux/instalace_nova_databaze.sql
tr '\r' '\n' < build/linux/instalace_nova_databaze.sql
echo "The script for sqlcmd: build/linux/instalace_nova_databaze.sql"

# The same for a database described by a catalogue snapshot (here one of a
# database that already has the current version: its upgrade changes no
# schema); --snapshot-queries writes the queries that take one from a server.
build/linux/plg_instalacni_skript --snapshot tests/fuzz/corpus/katalog_snimek/nainstalovano build/linux/instalace_ze_snimku.sql
head -n 1 build/linux/instalace_ze_snimku.sql
echo "The upgrade script for sqlcmd: build/linux/instalace_ze_snimku.sql"

# Before an upgrade window: the deployment report of an older installed
# database (every batch with the review dialog's description and what it
# risks), and the drift check a scheduled job runs (exit status 0 when the
# database matches the definitions, 1 when it differs, 2 for a bad snapshot).
build/linux/plg_instalacni_skript --snapshot tests/fuzz/corpus/katalog_snimek/starsi_verze \
    --report build/linux/zprava_nasazeni.html build/linux/instalace_starsi_verze.sql
status=0
build/linux/plg_instalacni_skript --check tests/fuzz/corpus/katalog_snimek/starsi_verze || status=$?
echo "The drift check of tests/fuzz/corpus/katalog_snimek/starsi_verze ended with exit status $status"
