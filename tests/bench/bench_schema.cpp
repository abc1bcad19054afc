// A full reconciliation (steps 3 to 9) of a synthetic catalogue of 2,000
// and of 4,000 tables of 40 columns, 1 % of the columns differing from
// their definitions, against the catalogue model. Reported: live columns
// compared per second and the statements collected; the model's own share
// (answering the same catalogue statements and handing out their rows) is
// measured apart.

#include <memory>
#include <string>
#include <vector>

#include "install/schema/plgSchemaKroky.h"
#include "tests/bench/BenchSupport.h"
#include "tests/support/FakeServices.h"
#include "tests/support/SchemaPomoc.h"
#include "tools/FakeHelios.h"
#include "tools/KatalogModel.h"

namespace {

using namespace plg;

// The model as the host, without the fake host's call log.
class HostModelu : public test::FakeHelios {
public:
    test::KatalogModel Model{"Helios"};
    void ExecSQL(const std::string& batch) override { Model.Proved(batch); }
    HeQueryPtr OpenSQL(const std::string& batch) override {
        Dotazy.push_back(batch);
        return std::make_shared<test::FakeQuery>(Model.Dotaz(batch));
    }
    std::vector<std::string> Dotazy;
};

constexpr int kSloupcu = 40;

struct Katalog {
    TplgDefinice Definice;
    std::shared_ptr<HostModelu> Host = std::make_shared<HostModelu>();
    int Lisi = 0;
};

[[gnu::noinline]] uint64_t PathReconciliation(Katalog& k, size_t& prikazu) {
    Tx tx(*k.Host, false, "Helios", k.Definice, 0);
    for (auto krok : {plgKrokTabulky, plgKrokAtributy, plgKrokKlice, plgKrokOmezeni, plgKrokCiziKlice, plgKrokTriggery,
                      plgKrokIndexy})
        krok(tx);
    prikazu = tx.XSL().size();
    return tx.PocetPorovnaniSloupcu();
}

// Installed from the definitions (tables, then what the reconciliation
// adds to them), then every hundredth column changed: a text made wider,
// any other column's nullability turned.
std::unique_ptr<Katalog> Priprav(int tabulek) {
    auto k = std::make_unique<Katalog>();
    k->Definice = test::GenerovaneDefinice(tabulek, kSloupcu);
    Tx tx(*k->Host, false, "Helios", k->Definice, 0);
    for (const std::string& s : plgChybejiciTabulky(tx).Davky) k->Host->ExecSQL(s);
    {
        Tx doplneni(*k->Host, false, "Helios", k->Definice, 0);
        for (auto krok : {plgKrokAtributy, plgKrokKlice, plgKrokOmezeni, plgKrokCiziKlice, plgKrokIndexy}) krok(doplneni);
        for (const std::string& s : doplneni.XSL()) k->Host->ExecSQL(s);
    }
    int poradi = 0;
    for (test::ModelTabulka& t : k->Host->Model.Aktualni().Tabulky)
        for (test::ModelSloupec& s : t.Sloupce)
            if (++poradi % 100 == 0 && s.Typ == "nvarchar") {
                s.Delka = 80;
                ++k->Lisi;
            } else if (poradi % 100 == 0) {
                s.Nullable = !s.Nullable;
                ++k->Lisi;
            }
    return k;
}

void BM_SchemaReconciliation(benchmark::State& state) {
    test::ServicesFixture services;
    auto k = Priprav(static_cast<int>(state.range(0)));
    uint64_t porovnani = 0;
    size_t prikazu = 0;
    for (auto _ : state) {
        porovnani += PathReconciliation(*k, prikazu);
        k->Host->Dotazy.clear();
    }
    state.counters["columns_compared_per_s"] = benchmark::Counter(static_cast<double>(porovnani), benchmark::Counter::kIsRate);
    state.counters["columns_per_run"] = static_cast<double>(porovnani / state.iterations());
    state.counters["differing"] = k->Lisi;
    state.counters["statements"] = static_cast<double>(prikazu);
}
BENCHMARK(BM_SchemaReconciliation)->Arg(200)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Apply(bench::FixedIterations);

// The model alone answering the catalogue statements of one reconciliation
// and handing out every field of every row, as the reader walks them.
[[gnu::noinline]] void PathCatalogueModel(test::KatalogModel& model, const std::vector<std::string>& dotazy) {
    for (const std::string& d : dotazy) {
        test::FakeTable vysledek = model.Dotaz(d);
        const int poli = vysledek.Rows.empty() ? 0 : static_cast<int>(vysledek.Rows.front().size());
        test::FakeQuery q(std::move(vysledek));
        for (; !q.Eof(); q.Next())
            for (int i = 0; i < poli; ++i) benchmark::DoNotOptimize(q.GetFieldValue(i));
    }
}

void BM_SchemaCatalogueModelOnly(benchmark::State& state) {
    test::ServicesFixture services;
    auto k = Priprav(static_cast<int>(state.range(0)));
    size_t prikazu = 0;
    k->Host->Dotazy.clear();
    PathReconciliation(*k, prikazu);
    const std::vector<std::string> dotazy = k->Host->Dotazy;
    for (auto _ : state) PathCatalogueModel(k->Host->Model, dotazy);
}
BENCHMARK(BM_SchemaCatalogueModelOnly)->Arg(200)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Apply(bench::FixedIterations);

}  // namespace
