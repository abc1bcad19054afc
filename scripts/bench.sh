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

# Console output: the benchmarks' counters differ, which the CSV writer refuses.
report=build/linux-release/benchmarks.txt
# The catalogue model's result tables are megabytes. With glibc's moving mmap
# threshold, whether they are mapped afresh (and page-faulted, which counts as
# CPU time) depends on what the process allocated before: the model alone
# took 40 ms at 2,000 tables in one build and 58 ms in one whose changes were
# all in the engine, which runs only while the benchmark sets up. Fixed
# thresholds keep both sides of a share alike.
GLIBC_TUNABLES=glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=1073741824 \
build/linux-release/plg_benchmarks --benchmark_color=false --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true "$@" 2>/dev/null >"$report"

awk '
    $1 ~ /_median$/ {
        name = $1; sub(/_median$/, "", name)
        t = $4; unit = $5
        counters = ""
        for (f = 7; f <= NF; f++) {
            if ($f ~ /^host_calls/) counters = counters " " $f
            if ($f ~ /^columns_per_run=/) {
                c = $f; sub(/^columns_per_run=/, "", c)
                k = 1; if (c ~ /k$/) k = 1e3; else if (c ~ /M$/) k = 1e6
                sub(/[kM]$/, "", c); columns[name] = c * k
            }
        }
        if (unit == "ns") t /= 1e6; else if (unit == "us") t /= 1e3; else if (unit == "s") t *= 1e3
        ms[name] = t; order[++n] = name; extra[name] = counters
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
