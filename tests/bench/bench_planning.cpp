// The planning form with a long employee list on the headless backend. The
// fake host's own share (answering the query and walking its rows the way
// the form does) is measured apart, so that the plug-in's share is
// open(N) - open(0) - host(N).

#include <memory>
#include <string>

#include "base/plgDateTime.h"
#include "planning/pfrPlanovani.h"
#include "tests/bench/BenchSupport.h"
#include "tools/FakeHelios.h"
#include "tests/support/FakeServices.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/PlanHost.h"
#include "ui/plgUi.h"

namespace {

using namespace plg;
using plg::test::FakeHelios;
using plg::test::FakeTable;

constexpr int kObdobi = 7;

// A host answering the two statements of opening the form: the period and
// its employees (every one with assigned hours, so each row formats both figures).
struct Prostredi {
    test::ServicesFixture services;
    test::HeadlessFixture screen;
    std::shared_ptr<FakeHelios> h = std::make_shared<FakeHelios>();
    FakeTable zamestnanci;

    explicit Prostredi(int pocet) {
        services.fake.UserLocaleValue.DecimalSeparator = ",";
        h->OnQuery(test::plan::SqlObdobi(kObdobi),
                   FakeTable({{EncodeDate(2021, 3, 1), EncodeDate(2021, 3, 7), 40.0}}));
        for (int i = 0; i < pocet; ++i) {
            const double nh = (i % 97) * 0.75;
            zamestnanci.Rows.push_back({i + 1, "Příjmení" + std::to_string(i), "Jméno", nh, nh * 2.5});
        }
        h->OnQuery(test::plan::SqlZamestnanci(kObdobi), zamestnanci);
    }
    // Each showing takes one script: the user closes the form at once.
    void Uzivatel() {
        screen.backend.WhenShown("TPlanovani", [](ui::TCustomForm& f) { test::Driver(f).CloseBox(); });
    }
    // The fake host keeps a log of every call; a long run must not grow it.
    void Zapomen() {
        h->SqlLog.clear();
        h->Calls.clear();
    }
};

[[gnu::noinline]] void PathOpenPlanningForm(Prostredi& p) {
    auto form = ui::Create<TPlanovani>(nullptr, p.h, kObdobi);
    form->ShowModal();
}

[[gnu::noinline]] void PathFakeHostEmployees(Prostredi& p) {
    HeQueryPtr q = p.h->OpenSQL(test::plan::SqlZamestnanci(kObdobi));
    const int pocet = q->RecordCount();
    for (int i = 0; i < pocet; ++i) {
        for (int c = 0; c < 5; ++c) benchmark::DoNotOptimize(q->GetFieldValue(c));
        q->Next();
    }
}

void BM_OpenPlanningForm(benchmark::State& state) {
    Prostredi p(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        p.Uzivatel();
        state.ResumeTiming();
        PathOpenPlanningForm(p);
        p.Zapomen();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenPlanningForm)->Arg(0)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Apply(bench::FixedIterations);

void BM_FakeHostEmployees(benchmark::State& state) {
    Prostredi p(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        PathFakeHostEmployees(p);
        p.Zapomen();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FakeHostEmployees)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Apply(bench::FixedIterations);

}  // namespace
