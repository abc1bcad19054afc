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
bench=build/linux-release/plg_benchmarks
# Runs one benchmark under callgrind, collecting inside its path function
# only; sets $total to the instructions per call. A path that records
# nothing (a filter that matches no benchmark, a path function renamed) stops
# the script: a zero would read as a figure.
measure() {  # benchmark filter, path function, iterations
    file="$out/$2.$(echo "$1" | tr -c 'A-Za-z0-9' _).out"
    log="$file.log"
    PLG_BENCH_ITERATIONS=$3 valgrind --tool=callgrind --callgrind-out-file="$file" \
        --toggle-collect="*$2*" "$bench" --benchmark_filter="$1" >"$log" 2>&1 ||
        { echo "the benchmark $1 failed under callgrind (see $log)" >&2; exit 1; }
    total=$(callgrind_annotate "$file" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(/,/, "", $1); print $1; exit }')
    case "$total" in
        ''|*[!0-9]*|0) echo "no instructions counted in $2 for the benchmark $1 (see $log)" >&2; exit 1 ;;
    esac
    total=$(( total / $3 ))
}
count() {  # benchmark filter, path function, label
    measure "$1" "$2" "$iterations"
    printf "%-44s %16s\n" "$3" "$total"
}

printf "%-44s %16s\n" "path (instructions per call)" "instructions"
count '^BM_OpenPlanningForm/0/' PathOpenPlanningForm "open planning form, 0 employees"
count '^BM_OpenPlanningForm/1000/' PathOpenPlanningForm "open planning form, 1000 employees"
count '^BM_OpenPlanningForm/5000/' PathOpenPlanningForm "open planning form, 5000 employees"
count '^BM_FakeHostEmployees/1000/' PathFakeHostEmployees "fake host alone, 1000 employees"
count '^BM_FakeHostEmployees/5000/' PathFakeHostEmployees "fake host alone, 5000 employees"
count '^BM_SecondPlainRun/' PathSecondPlainRun "second plain run"

# The reconciliation: the whole path, the catalogue model's share (answering
# the same statements and handing out their rows) and the engine's own share
# per live column compared.
for tables in $("$bench" --benchmark_list_tests | sed -n 's|^BM_SchemaReconciliation/\([0-9]*\)$|\1|p'); do
    measure "^BM_SchemaReconciliation/$tables/" PathReconciliation 2
    whole=$total
    columns=$(sed -n 's/.*columns_per_run=\([0-9.]*\)\([kM]*\).*/\1 \2/p' "$log" | awk '
        { n = $1; if ($2 == "k") n *= 1e3; else if ($2 == "M") n *= 1e6; printf "%d", n; exit }')
    [ -n "$columns" ] && [ "$columns" -gt 0 ] || { echo "no column count in $log" >&2; exit 1; }
    measure "^BM_SchemaCatalogueModelOnly/$tables/" PathCatalogueModel 2
    model=$total
    printf "%-44s %16s\n" "reconciliation, $tables tables" "$whole"
    printf "%-44s %16s\n" "catalogue model alone, $tables tables" "$model"
    printf "%-44s %16s\n" "engine per column, $tables tables ($columns)" "$(( (whole - model) / columns ))"
done
