/*
 * Keeps a model of a server's catalogue in memory: databases with their tables, constraints,
 * indexes and modules, found by name, rolled back as a whole and printed as sorted text. Name
 * comparison depends on a per-thread case setting, which the look-ups of a database put in force
 * through a Kolace object for as long as they run. Transactions work by copying the databases at
 * the outermost BEGIN and putting the copies back on ROLLBACK.
 */
#include "tools/KatalogModel.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

#include "base/plgError.h"
#include "base/plgText.h"
#include "tools/KatalogModelTokens.h"

namespace plg::test {

namespace model {

void Chyba(const std::string& text) { throw Error(text); }

namespace {
// A database's collation decides how its object names compare; SQL Server
// resolves identifiers by the collation of the database they live in (under
// a _CS_ collation "qtabx" does not name QTabX). Keywords never depend on it.
thread_local bool tRozlisujeVelikost = false;
}  // namespace

// Remembers the setting in force and the destructor brings it back, so scopes can nest as long as
// they end in reverse order on the same thread. Nastav changes the setting without remembering it;
// an enclosing scope still restores the earlier one.
Kolace::Kolace(bool rozlisujeVelikost) : FPredtim(tRozlisujeVelikost) { tRozlisujeVelikost = rozlisujeVelikost; }
Kolace::~Kolace() { tRozlisujeVelikost = FPredtim; }
void Kolace::Nastav(bool rozlisujeVelikost) { tRozlisujeVelikost = rozlisujeVelikost; }

bool Stejne(std::string_view a, std::string_view b) {
    if (tRozlisujeVelikost) return a == b;
    return StejneSlovo(a, b);
}

bool StejneSlovo(std::string_view a, std::string_view b) {
    // Plain ASCII of equal length is compared right here. Other texts go to SameText, since
    // letters outside ASCII need real case rules and their two cases may differ in byte length.
    if (a.size() != b.size()) return SameText(a, b);
    for (size_t i = 0; i < a.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 0x80 || y >= 0x80) return SameText(a, b);
        if (x != y && std::tolower(x) != std::tolower(y)) return false;
    }
    return true;
}

// Names that differ only in case must give one key unless case counts: QTabX and qtabx both become
// QTABX. One byte outside ASCII sends the whole name through UpperCase.
std::string Klic(std::string_view s) {
    if (tRozlisujeVelikost) return std::string(s);
    std::string k(s);
    for (char& c : k)
        if (static_cast<unsigned char>(c) >= 0x80) return UpperCase(s);
    for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return k;
}

}  // namespace model

using namespace model;

// Sets no collation of its own: the comparison follows the Kolace scope the caller has in force.
// The pointer is good until Sloupce changes.
ModelSloupec* ModelTabulka::Sloupec(std::string_view jmeno) {
    for (auto& s : Sloupce)
        if (Stejne(s.Jmeno, jmeno)) return &s;
    return nullptr;
}

namespace {

// A look-up by name over a vector the tests may change directly. Objects
// are added at the end: the index takes in only what is new, as long as the
// last object it knew is still in its place. A shorter list or another last
// object (a removal) rebuilds it, and so does a hit that no longer carries
// the name; an object renamed in place before the last is not seen.
template <class T, class KlicFn>
T* Najdi(std::vector<T>& v, const std::string& k, ModelDatabaze::Rejstrik& r, KlicFn klic) {
    for (int pokus = 0; pokus < 2; ++pokus) {
        // With 3 objects indexed and a fourth appended, the last known one is still at position 2,
        // so only position 3 is added. A Velikost of -1 marks an index that cannot be used yet.
        // The second pass drops everything and indexes from the start.
        const bool platny = r.Velikost <= v.size() && r.Velikost != static_cast<size_t>(-1) &&
                          (r.Velikost == 0 || klic(v[r.Velikost - 1]) == r.Posledni);
        if (!platny || pokus == 1) {
            r.Pozice.clear();
            r.Velikost = 0;
        }
        // emplace keeps an existing entry, so of two objects with the same name the earlier one is
        // found.
        for (size_t i = r.Velikost; i < v.size(); ++i) r.Pozice.emplace(klic(v[i]), i);
        r.Velikost = v.size();
        if (!v.empty()) r.Posledni = klic(v.back());
        auto it = r.Pozice.find(k);
        if (it == r.Pozice.end()) return nullptr;
        // The object found is checked against the key, since it may have been renamed or shifted
        // after it was indexed. A mismatch leads to the second pass; a plain miss above returns at
        // once.
        if (it->second < v.size() && klic(v[it->second]) == k) return &v[it->second];
    }
    return nullptr;
}

template <class T>
T* NajdiJmeno(std::vector<T>& v, std::string_view jmeno, ModelDatabaze::Rejstrik& r) {
    return Najdi(v, Klic(jmeno), r, [](const T& x) { return Klic(x.Jmeno); });
}

}  // namespace

// Indexes built under the old setting hold keys that the new one would not produce, so they are
// emptied and filled again at the next look-up.
void ModelDatabaze::NastavRozlisovaniVelikosti(bool rozlisuje) {
    FRozlisujeVelikost = rozlisuje;
    // The look-up keys follow the collation.
    FRejstrikTabulek = Rejstrik{};
    FRejstrikOmezeni = Rejstrik{};
    FRejstrikModulu = Rejstrik{};
}

ModelTabulka* ModelDatabaze::Tabulka(std::string_view jmeno) {
    Kolace k(FRozlisujeVelikost);
    return NajdiJmeno(Tabulky, jmeno, FRejstrikTabulek);
}

ModelOmezeni* ModelDatabaze::NajdiOmezeni(std::string_view jmeno) {
    Kolace k(FRozlisujeVelikost);
    return NajdiJmeno(Omezeni, jmeno, FRejstrikOmezeni);
}

ModelModul* ModelDatabaze::Modul(std::string_view jmeno) {
    Kolace k(FRozlisujeVelikost);
    return NajdiJmeno(Moduly, jmeno, FRejstrikModulu);
}

// Indexes are renamed in place (sp_rename), so they are looked up directly.
ModelIndex* ModelDatabaze::Index(std::string_view tabulka, std::string_view jmeno) {
    Kolace k(FRozlisujeVelikost);
    for (auto& i : Indexy)
        if (Stejne(i.Tabulka, tabulka) && Stejne(i.Jmeno, jmeno)) return &i;
    return nullptr;
}

// Indexes are left out, because on SQL Server their names need to be unique only within a table.
bool ModelDatabaze::ExistujeObjekt(std::string_view jmeno) { return Tabulka(jmeno) || NajdiOmezeni(jmeno) || Modul(jmeno); }

void KatalogModel::NastavRozlisovaniVelikosti(bool rozlisuje) {
    FRozlisujeVelikost = rozlisuje;
    for (auto& d : FDatabaze) d->NastavRozlisovaniVelikosti(rozlisuje);
}

// The name is copied into one member and moved into the other; members are initialised in the
// order of their declaration, so the copy has to be declared first.
KatalogModel::KatalogModel(std::string pripojenaDB) : FPripojena(pripojenaDB), FAktualni(std::move(pripojenaDB)) {
    Databaze(FAktualni);
}

// Creates the database when it is not there yet, unlike NajdiDatabazi, which returns null. The
// objects are held by pointer, so a returned reference survives the adding of further databases.
ModelDatabaze& KatalogModel::Databaze(std::string_view jmeno) {
    for (auto& d : FDatabaze)
        if (Stejne(d->Jmeno, jmeno)) return *d;
    FDatabaze.push_back(std::make_unique<ModelDatabaze>());
    FDatabaze.back()->Jmeno = std::string(jmeno);
    FDatabaze.back()->NastavRozlisovaniVelikosti(FRozlisujeVelikost);
    return *FDatabaze.back();
}

ModelDatabaze* KatalogModel::NajdiDatabazi(std::string_view jmeno) {
    for (auto& d : FDatabaze)
        if (Stejne(d->Jmeno, jmeno)) return d.get();
    return nullptr;
}

// Only the outermost BEGIN takes the copy; an inner one just raises the count. Likewise only the
// COMMIT that brings the count to 0 drops it.
void KatalogModel::ZacniTransakci() {
    if (FPocetTransakci++ > 0) return;
    FPredTransakci.clear();
    for (const auto& d : FDatabaze) FPredTransakci.push_back(*d);
}

void KatalogModel::PotvrdTransakci() {
    if (FPocetTransakci == 0) Chyba("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.");
    if (--FPocetTransakci == 0) FPredTransakci.clear();
}

void KatalogModel::VratTransakci() {
    if (FPocetTransakci == 0) Chyba("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.");
    // Databases the transaction only named (USE) go again; the others get their state back.
    FDatabaze.resize(FPredTransakci.size());
    // New databases are added at the end, so position k still means the same one. The state is
    // assigned into the existing object: references to the database stay valid, pointers to its
    // tables do not. The count goes to 0 from whatever depth, as ROLLBACK does on the server.
    for (size_t k = 0; k < FPredTransakci.size(); ++k) *FDatabaze[k] = std::move(FPredTransakci[k]);
    FPredTransakci.clear();
    FPocetTransakci = 0;
}

void KatalogModel::PridejPrikaz(std::function<bool(const std::string&)> shoda, std::function<void(const std::string&)> akce) {
    FRozsireni.push_back({std::move(shoda), std::move(akce)});
}

void KatalogModel::PridejDotaz(std::function<bool(const std::string&)> shoda,
                               std::function<FakeTable(const std::string&)> radky) {
    FRozsireniDotazu.push_back({std::move(shoda), std::move(radky)});
}

void KatalogModel::Pripoj(FakeHelios& host) {
    host.OnExec([](const std::string&) { return true; }, [this](const std::string& b) { Proved(b); });
    host.OnQueryMatch([](const std::string&) { return true; }, [this](const std::string& t) { return Dotaz(t); });
}

std::string KatalogModel::Snimek() {
    std::vector<std::string> radky;
    for (const auto& d : FDatabaze) {
        const std::string db = d->Jmeno + ": ";
        for (const ModelTabulka& t : d->Tabulky) {
            radky.push_back(db + "table " + t.Jmeno + " rows " + std::to_string(t.PocetRadku));
            for (const ModelSloupec& s : t.Sloupce)
                radky.push_back(db + "column " + t.Jmeno + "." + s.Jmeno + " " + s.Typ + "(" + std::to_string(s.Delka) +
                                "," + std::to_string(s.Presnost) + "," + std::to_string(s.Scale) + ")" +
                                (s.Nullable ? " null" : " not null") + (s.Identita ? " identity" : "") +
                                (s.Pocitany.empty() ? "" : " as " + s.Pocitany));
        }
        for (const ModelOmezeni& o : d->Omezeni) {
            std::string r = db + "constraint " + o.Jmeno + " on " + o.Tabulka + " (" + Join(o.Sloupce, ",") + ") " + o.Text;
            if (o.Druh == DruhOmezeni::ForeignKey) r += " -> " + o.CiziTabulka + "(" + Join(o.CiziSloupce, ",") + ")";
            if (o.Vypnuto) r += " disabled";
            if (o.Clustered) r += " clustered";
            radky.push_back(r);
        }
        for (const ModelIndex& x : d->Indexy)
            radky.push_back(db + "index " + x.Tabulka + "." + x.Jmeno + " (" + Join(x.Sloupce, ",") + ")" +
                            (x.Clustered ? " clustered" : ""));
        for (const ModelModul& m : d->Moduly)
            radky.push_back(db + "module " + m.Druh + " " + m.Jmeno + (m.Vypnuto ? " disabled" : "") + "\n" + m.Text);
    }
    // Sorting makes two dumps equal when the catalogues differ only in the order their objects
    // were created. A module's text stays with its heading, because both are one entry.
    std::sort(radky.begin(), radky.end());
    return Join(radky, "\n");
}

}  // namespace plg::test
