#!/bin/sh
# Builds the optimised preset and runs the benchmarks; prints a short table
# with the plug-in's own share of the planning form's employee list
# (open(N) - open(0) - fake host(N)) and the reconciliation's own share
# (reconciliation(N) - catalogue model(N)) with the live columns it compares
# per second. Extra arguments go to the benchmark program (e.g.
# --benchmark_filter=Schema).
set -eu
cd "$(dirname "$0")/.."
jobs=$(scripts/jobs.sh)

scripts/setup-debian.sh
cmake --preset linux-release >/dev/null
cmake --build build/linux-release -j"$jobs" --target plg_benchmarks >/dev/null

# JSON, read field by field: the console rounds a time to three significant
# digits (a whole reconciliation of 4,000 tables to 1 ms of its 16 ms engine
# share), and the CSV writer refuses benchmarks whose counters differ.
report=build/linux-release/benchmarks.json
# The catalogue model's result tables are megabytes. With glibc's moving mmap
# threshold, whether they are mapped afresh (and page-faulted, which counts as
# CPU time) depends on what the process allocated before: the model alone
# took 40 ms at 2,000 tables in one build and 58 ms in one whose changes were
# all in the engine, which runs only while the benchmark sets up. Fixed
# thresholds keep both sides of a share alike.
GLIBC_TUNABLES=glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=1073741824 \
build/linux-release/plg_benchmarks --benchmark_format=json --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true "$@" 2>/dev/null >"$report"

awk '
    function zahod(v) { sub(/,$/, "", v); gsub(/"/, "", v); return v }
    /^ *"name": / { v = $0; sub(/^ *"name": "/, "", v); sub(/",?$/, "", v); nm = v; t = ""; unit = ""; counters = ""; cols = "" }
    /^ *"cpu_time": / { t = zahod($2) + 0 }
    /^ *"time_unit": / { unit = zahod($2) }
    /^ *"host_calls[a-z_]*": / { k = zahod($1); sub(/:$/, "", k); counters = counters sprintf(" %s=%d", k, zahod($2) + 0) }
    /^ *"columns_per_run": / { cols = zahod($2) + 0 }
    /^ *}/ && nm ~ /_median$/ {
        name = nm; sub(/_median$/, "", name); nm = ""
        if (unit == "ns") t /= 1e6; else if (unit == "us") t /= 1e3; else if (unit == "s") t *= 1e3
        ms[name] = t; order[++n] = name; extra[name] = counters
        if (cols != "") columns[name] = cols
    }
    END {
        printf "%-44s %12s\n", "benchmark (median of 5)", "CPU ms"
        for (i = 1; i <= n; i++) printf "%-44s %12.4f%s\n", order[i], ms[order[i]], extra[order[i]]
        split("1000 5000", sizes, " ")
        for (i = 1; i <= 2; i++) {
            s = sizes[i]
            o = "BM_OpenPlanningForm/" s; h = "BM_FakeHostEmployees/" s
            if ((o in ms) && (h in ms) && ("BM_OpenPlanningForm/0" in ms))
                printf "%-44s %12.4f\n", "employee list, plug-in share, " s " rows", ms[o] - ms["BM_OpenPlanningForm/0"] - ms[h]
        }
        split("2000 4000", tables, " ")
        for (i = 1; i <= 2; i++) {
            s = tables[i]
            r = "BM_SchemaReconciliation/" s; m = "BM_SchemaCatalogueModelOnly/" s
            if (!((r in ms) && (m in ms) && (r in columns))) continue
            own[s] = ms[r] - ms[m]
            printf "%-44s %12.4f\n", "reconciliation, engine share, " s " tables", own[s]
            if (own[s] > 0)
                printf "%-44s %12.2f\n", "  M columns/s of the engine, " s " tables", columns[r] / own[s] / 1e3
        }
        if ((2000 in own) && (4000 in own) && own[2000] > 0)
            printf "%-44s %12.2f\n", "engine share, 4000 / 2000 tables", own[4000] / own[2000]
    }' "$report"
