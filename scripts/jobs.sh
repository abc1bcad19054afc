#!/bin/sh
# Prints how many jobs the builds and tests run at once: PLG_JOBS when it is
# set, else the processors this process may use (nproc heeds taskset), at most
# one per GB of memory available, since a compile job of ours takes up to 1 GB.
set -eu

if [ -n "${PLG_JOBS:-}" ]; then
    case $PLG_JOBS in
        *[!0-9]* | 0*) echo "PLG_JOBS must be a whole number above 0, not \"$PLG_JOBS\"" >&2; exit 2 ;;
    esac
    echo "$PLG_JOBS"
    exit 0
fi

cores=$(nproc)
memory_gb=$(awk '/^MemAvailable:/ { print int($2 / 1048576) }' /proc/meminfo)
jobs=$cores
[ -n "$memory_gb" ] && [ "$memory_gb" -lt "$jobs" ] && jobs=$memory_gb
[ "$jobs" -ge 1 ] || jobs=1
echo "$jobs"
