// A plain run (no request: external command 0) after the first run of the
// process. Everything prepared once per process (definitions, language,
// legislation, icon set) must stay prepared: the host calls of the second
// run are reported, and they must equal those of the third.

#include <memory>

#include "definitions/pdtDefinice.h"
#include "run/plgObjekt.h"
#include "tests/bench/BenchSupport.h"
#include "tools/FakeHelios.h"
#include "tests/support/FakeServices.h"
#include "tests/support/RunTexty.h"

namespace {

using namespace plg;
using plg::test::FakeHelios;
using plg::test::FakeTable;

std::shared_ptr<FakeHelios> NovyHost() {
    auto h = std::make_shared<FakeHelios>();
    h->OnQuery(test::kVerzeSQL, FakeTable({{"020020210212", 1}}));
    h->OnQuery(test::kLegislativaSQL, FakeTable::Scalar(0));
    h->ExtKomID = 0;
    return h;
}

[[gnu::noinline]] void PathSecondPlainRun(const std::shared_ptr<FakeHelios>& h) { PluginRun(h); }

void BM_SecondPlainRun(benchmark::State& state) {
    test::ServicesFixture services;
    TplgDefinice defs = plgNoveDefinicePluginu();
    TplgDefiniceScope scope(defs);
    plgResetStavuBehu();

    auto h = NovyHost();
    PluginRun(h);  // the first run of the process prepares what it needs
    const double prvni = static_cast<double>(h->CallCount());
    h->Calls.clear();
    h->SqlLog.clear();
    PluginRun(h);
    const double druhy = static_cast<double>(h->CallCount());
    h->Calls.clear();
    h->SqlLog.clear();

    for (auto _ : state) {
        PathSecondPlainRun(h);
        state.PauseTiming();
        h->Calls.clear();
        h->SqlLog.clear();
        state.ResumeTiming();
    }
    state.counters["host_calls_first"] = prvni;
    state.counters["host_calls_second"] = druhy;
}
BENCHMARK(BM_SecondPlainRun)->Unit(benchmark::kMicrosecond)->Apply(bench::FixedIterations);

}  // namespace
