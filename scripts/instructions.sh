#!/bin/sh
# Counts the instructions of the benchmarked paths with callgrind: the same
# count for the same build and inputs on a busy machine, unlike a time.
# Each path is a function named Path...; its instructions per call are
# printed for a fixed number of iterations.
set -eu
cd "$(dirname "$0")/.."
jobs=$(scripts/jobs.sh)
iterations=5

scripts/setup-debian.sh
command -v valgrind >/dev/null || { echo "valgrind is missing" >&2; exit 1; }
cmake --preset linux-release >/dev/null
cmake --build build/linux-release -j"$jobs" --target plg_benchmarks >/dev/null

out=build/linux-release/callgrind
mkdir -p "$out"
count() {  # benchmark filter, path function, label
    file="$out/$2.$(echo "$1" | tr -c 'A-Za-z0-9' _).out"
    PLG_BENCH_ITERATIONS=$iterations valgrind --tool=callgrind --callgrind-out-file="$file" \
        --toggle-collect="*$2*" build/linux-release/plg_benchmarks --benchmark_filter="$1" >/dev/null 2>&1
    total=$(callgrind_annotate "$file" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(/,/, "", $1); print $1; exit }')
    [ -n "$total" ] || { echo "no instructions counted for $1" >&2; exit 1; }
    printf "%-44s %16s\n" "$3" "$(( total / iterations ))"
}

printf "%-44s %16s\n" "path (instructions per call)" "instructions"
count '^BM_OpenPlanningForm/0/' PathOpenPlanningForm "open planning form, 0 employees"
count '^BM_OpenPlanningForm/1000/' PathOpenPlanningForm "open planning form, 1000 employees"
count '^BM_OpenPlanningForm/5000/' PathOpenPlanningForm "open planning form, 5000 employees"
count '^BM_FakeHostEmployees/1000/' PathFakeHostEmployees "fake host alone, 1000 employees"
count '^BM_FakeHostEmployees/5000/' PathFakeHostEmployees "fake host alone, 5000 employees"
count '^BM_SecondPlainRun/' PathSecondPlainRun "second plain run"
# Paths of other benchmarks, when their binaries hold them.
if build/linux-release/plg_benchmarks --benchmark_list_tests 2>/dev/null | grep -q '^BM_Schema'; then
    for b in $(build/linux-release/plg_benchmarks --benchmark_list_tests 2>/dev/null | grep '^BM_Schema'); do
        count "^$b/" PathSchema "$b"
    done
fi
