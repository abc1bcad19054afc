// Loading a catalogue snapshot of 5,000, 50,000 and 500,000 lines (reading
// the text and putting it into the simulated database), as the installation
// script tool does before it runs the installer. The lines are tables of
// other applications beside the plug-in's: each a table line, two column
// lines and a trigger line. Reported: lines per second; the growth ratio of
// two sizes is the ratio of their times (linear: 10).

#include <string>

#include "tests/bench/BenchSupport.h"
#include "tools/InstalaceHost.h"
#include "tools/KatalogSnimek.h"

namespace {

using namespace plg;

std::string Snimek(int radku) {
    test::SnimekKatalogu s;
    s.Databaze = "Helios";
    s.VerzeServeru = 0x0F0007D0;
    s.Zaznamy.push_back({.NazevSys = "PlugVorlenPlanPrace", .Verze = "020020210212", .NazevObjektu = "TPlugVorlenPlanPrace",
                         .NazevVerejny = "Tarvelo", .ZmenyOK = 1});
    test::ModelDatabaze& db = s.Schema;
    db.Jmeno = s.Databaze;
    const int tabulek = radku / 4;
    for (int i = 0; i < tabulek; ++i) {
        const std::string jmeno = "TabCizi" + std::to_string(i);
        db.Tabulky.push_back({.Id = db.NoveId(),
                              .Jmeno = jmeno,
                              .Sloupce = {{.Jmeno = "ID", .Typ = "int", .Nullable = false, .Identita = true},
                                          {.Jmeno = "Nazev", .Typ = "nvarchar", .Delka = 40}},
                              .PocetRadku = i % 1000});
        db.Moduly.push_back({.Id = db.NoveId(), .Jmeno = "et_" + jmeno, .Druh = "TR", .Tabulka = jmeno,
                             .Text = "CREATE TRIGGER dbo.et_" + jmeno + " ON dbo." + jmeno + " FOR INSERT AS\r\nSET NOCOUNT ON"});
    }
    return test::ZapisSnimek(s);
}

[[gnu::noinline]] size_t PathLoadSnapshot(const std::string& text) {
    const test::SnimekKatalogu s = test::CtiSnimek(text);
    test::InstalaceDB db(s.Databaze);
    test::NactiSnimek(s, db);
    return db.Katalog.Aktualni().Tabulky.size();
}

void BM_LoadSnapshot(benchmark::State& state) {
    const std::string text = Snimek(static_cast<int>(state.range(0)));
    size_t radku = 0;
    for (char c : text) radku += c == '\n';
    for (auto _ : state) benchmark::DoNotOptimize(PathLoadSnapshot(text));
    state.counters["lines"] = static_cast<double>(radku);
    state.counters["lines_per_s"] =
        benchmark::Counter(static_cast<double>(radku) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadSnapshot)->Arg(5000)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond)->Apply(bench::FixedIterations);

}  // namespace
