#pragma once

// What the benchmarks share. Each measured path is a function of its own
// ("Path..."), so that scripts/instructions.sh can count the instructions of
// exactly that path with callgrind; PLG_BENCH_ITERATIONS fixes the number of
// iterations for such a count (timings let the library choose).

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace plg::bench {

inline void FixedIterations(benchmark::internal::Benchmark* b) {
    if (const char* n = std::getenv("PLG_BENCH_ITERATIONS")) b->Iterations(std::atoi(n));
}

}  // namespace plg::bench
