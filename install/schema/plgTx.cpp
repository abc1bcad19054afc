#include "install/schema/plgTx.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <map>

#include "base/plgFormat.h"
#include "base/plgSql.h"
#include "base/plgText.h"
#include "core/plgHlasky.h"
#include "install/schema/plgDDL.h"
#include "install/schema/plgKatalogTexty.h"
#include "install/schema/plgNormalizace.h"

namespace plg {

namespace {

// What the tree says of an object that makes way for a column change.
constexpr const char* kPopisUvolneni = "Zrušení před změnou atributu %s";
constexpr const char* kPopisObnoveni = "Obnovení po změně atributu %s";
constexpr const char* kHlaskaNull =
    "Sloupec %1:s tabulky %0:s obsahuje hodnoty NULL a nemá výchozí hodnotu, proto jej nelze změnit na NOT NULL. "
    "Doplňte hodnoty a instalaci opakujte.";

// A comma list of column names as it goes into a statement.
std::string SloupceSQL(std::string_view seznam) { return plgSeznamJmenSQL(seznam); }

// Brings a column list to a form that ignores order, case and blanks: both "b, A" and "a,B" give
// "A,B". It is for comparing only; the order is lost, so the result must not go into a statement.
std::string SerazenySeznam(std::string_view seznam) {
    std::vector<std::string> prvky;
    for (const std::string& s : Split(seznam, ",")) prvky.push_back(UpperCase(Trim(s)));
    std::sort(prvky.begin(), prvky.end());
    return Join(prvky, ",");
}

// Entries sorted by their upper-case key; an entry with the same key
// further on is found by halving, not by walking the list.
template <class T>
struct Polozka {
    // Upper-case form, used for sorting and matching only; Jmeno keeps the spelling that goes into
    // statements and messages.
    std::string Klic;
    // Not owned: it points into a list held by the caller, which must neither grow nor go away
    // while the entry is in use.
    const T* Objekt;
    std::string Jmeno;
};

// The entry of a constraint list: its key is a view of the list's keys
// (TKlice), its name a view of the object's, so that an entry allocates nothing.
template <class T>
struct PolozkaOmezeni {
    std::string_view Klic;
    const T* Objekt;
    std::string_view Jmeno;
};

// A list's upper-case keys one after another in one text, written before any
// entry takes a view of them, so that the text no longer moves.
class TKlice {
public:
    void Rezervuj(size_t pocet, size_t znaku) {
        FKonce.reserve(pocet);
        FText.reserve(znaku);
    }
    void Pridej(std::string_view jmeno) {
        AppendUpperCase(FText, jmeno);
        FKonce.push_back(FText.size());
    }
    std::string_view operator[](size_t i) const {
        const size_t od = i == 0 ? 0 : FKonce[i - 1];
        return std::string_view(FText).substr(od, FKonce[i] - od);
    }

private:
    std::string FText;
    std::vector<size_t> FKonce;
};

template <class T>
void Serad(std::vector<Polozka<T>>& seznam) {
    // Stable, so entries with equal keys stay in the order they were supplied and the collected
    // statements come out the same on each run.
    std::stable_sort(seznam.begin(), seznam.end(), [](const Polozka<T>& a, const Polozka<T>& b) { return a.Klic < b.Klic; });
}

// Eight bytes of a key from `od` as a number that orders as they do (bytes
// past the end count as 0).
uint64_t Slovo(std::string_view klic, size_t od) {
    uint64_t w = 0;
    if (klic.size() >= od + 8) {
        std::memcpy(&w, klic.data() + od, 8);
        if constexpr (std::endian::native == std::endian::little) {
#if defined(__GNUC__) || defined(__clang__)
            return __builtin_bswap64(w);
#else
            uint64_t v = 0;
            for (int i = 0; i < 8; ++i, w >>= 8) v = (v << 8) | (w & 0xFF);
            return v;
#endif
        }
        return w;
    }
    for (size_t i = od; i < od + 8; ++i) w = (w << 8) | (i < klic.size() ? static_cast<unsigned char>(klic[i]) : 0u);
    return w;
}

// Sorted by key as stable_sort sorts (equal keys keep their order). The keys
// share long beginnings ("DF__QTAB..."): their first sixteen bytes are
// compared as two numbers, the rest only when those are equal.
template <class P, class KlicPolozky>
void SeradPodleKlice(std::vector<P>& seznam, KlicPolozky klic) {
    auto podleKlice = [&](const P& a, const P& b) { return klic(a) < klic(b); };
    if (std::is_sorted(seznam.begin(), seznam.end(), podleKlice)) return;
    struct Prvek {
        uint64_t A, B;
        std::string_view Klic;
        size_t Poradi;
    };
    std::vector<Prvek> prvky;
    prvky.reserve(seznam.size());
    for (size_t i = 0; i < seznam.size(); ++i) {
        const std::string_view k = klic(seznam[i]);
        prvky.push_back({Slovo(k, 0), Slovo(k, 8), k, i});
    }
    std::sort(prvky.begin(), prvky.end(), [](const Prvek& x, const Prvek& y) {
        if (x.A != y.A) return x.A < y.A;
        if (x.B != y.B) return x.B < y.B;
        const int c = x.Klic.compare(y.Klic);
        return c != 0 ? c < 0 : x.Poradi < y.Poradi;
    });
    std::vector<P> serazeny;
    serazeny.reserve(seznam.size());
    for (const Prvek& p : prvky) serazeny.push_back(std::move(seznam[p.Poradi]));
    seznam = std::move(serazeny);
}

// The first entry from `od` on with this key that passes the test; -1 when none.
template <class P, class Test>
int NajdiDale(const std::vector<P>& seznam, size_t od, std::string_view klic, Test test) {
    auto it = std::lower_bound(seznam.begin() + static_cast<std::ptrdiff_t>(std::min(od, seznam.size())), seznam.end(),
                               klic, [](const P& p, std::string_view k) { return p.Klic < k; });
    for (; it != seznam.end() && it->Klic == klic; ++it)
        if (test(*it)) return static_cast<int>(it - seznam.begin());
    return -1;
}

// The sorted merge of the constraint checks: described d against live z.
template <class PD, class PZ, class Shoda, class Chybi, class Prebyva>
void Sluc(const std::vector<PD>& d, const std::vector<PZ>& z, Shoda shoda, Chybi chybi, Prebyva prebyva) {
    size_t i = 0, j = 0;
    while (i < d.size() && j < z.size()) {
        if (shoda(d[i], z[j])) {
            ++i;
            ++j;
            continue;
        }
        const int k = NajdiDale(d, i + 1, z[j].Klic, [&](const PD& p) { return shoda(p, z[j]); });
        if (k >= 0) {
            for (size_t x = i; x < static_cast<size_t>(k); ++x) chybi(d[x]);
            i = static_cast<size_t>(k) + 1;
            ++j;
            continue;
        }
        const int m = NajdiDale(z, j + 1, d[i].Klic, [&](const PZ& p) { return shoda(d[i], p); });
        if (m >= 0) {
            for (size_t x = j; x < static_cast<size_t>(m); ++x) prebyva(z[x]);
            j = static_cast<size_t>(m) + 1;
            ++i;
            continue;
        }
        chybi(d[i]);
        prebyva(z[j]);
        ++i;
        ++j;
    }
    for (; i < d.size(); ++i) chybi(d[i]);
    for (; j < z.size(); ++j) prebyva(z[j]);
}

// Whether `velke` is UpperCase(text), without writing it when text is ASCII.
bool JeVelkymi(std::string_view velke, std::string_view text) {
    return IsAscii(text) ? IsAsciiUpperOf(text, velke) : UpperCase(text) == velke;
}

// The columns of a constraint name as the comma list Atributy() writes; a
// name of one column gives its own view, and nothing is written.
std::string_view SloupceJmena(const TplgCastiJmenaOmezeni& j, std::string& jinak) {
    if (j.Sloupce.find("__") == std::string_view::npos) return j.Sloupce;
    jinak = j.Atributy();
    return jinak;
}

}  // namespace

// FTestDB is copied from the member FAktDB, because the parameter has been moved from by then;
// this relies on FAktDB being declared first in the class. The target is therefore the current
// database until the caller sets FTestDB.
Tx::Tx(IHelios& helios, bool prepinat, std::string aktDB, TplgDefinice& definice, int legislativa)
    : FHelios(helios),
      FAktDB(std::move(aktDB)),
      FTestDB(FAktDB),
      FPrepinat(prepinat),
      FDefinice(definice),
      FLegislativa(legislativa) {
    plgPripravConstraints(FDefinice);
}

const TplgPouziteTabulky& Tx::Tabulky() {
    if (!FMamTabulky || FTabulkyProDB != FTestDB) {
        FTabulky = TplgPouziteTabulky(FDefinice, FLegislativa, FAktDB, FTestDB);
        FTabulkyProDB = FTestDB;
        FMamTabulky = true;
        FMamOmezeni = false;
    }
    return FTabulky;
}

int32_t Tx::VerzeSQL() {
    if (!FMamVerzi) {
        FVerzeSQL = FHelios.GetSQLServerVersion();
        FMamVerzi = true;
    }
    return FVerzeSQL;
}

std::string Tx::Zabal(std::string prikaz) const {
    if (!FPrepinat || prikaz.empty()) return prikaz;
    const std::string use = "USE [" + StringReplaceAll(FTestDB, "]", "]]") + "]";
    return Format("%s\rEXEC(%s)", {use, plgQuotedStrN(prikaz)});
}

namespace {

// Whether the upper-case forms of the two names are equal; ASCII ones are
// compared in place.
bool StejneVelkymi(std::string_view a, std::string_view b) {
    if (IsAscii(a) && IsAscii(b)) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
        return true;
    }
    return UpperCase(a) == UpperCase(b);
}

// The hash of an upper-case name: its eight-byte words (the last one
// overlapping, a short name's in two overlapping halves) mixed in with its
// length and group. `Velka` upper-cases an ASCII word's letters first, so an
// ASCII name hashes as its upper-case form would; a word with a byte that is
// not ASCII makes it give up (false).
template <bool Velka>
bool HashJmena(std::string_view jmeno, uint32_t skupina, uint64_t& hash) {
    constexpr uint64_t kNasobek = 0x9E3779B97F4A7C15ull;
    uint64_t h = (jmeno.size() + (uint64_t{skupina} << 32)) * kNasobek;
    auto pridej = [&](uint64_t w) {
        if constexpr (Velka) {
            if (w & 0x8080808080808080ull) return false;
            w = detail::AsciiSlovo<'a', 'z'>(w);
        }
        h = (h ^ w) * kNasobek;
        h ^= h >> 32;
        return true;
    };
    const char* p = jmeno.data();
    const size_t n = jmeno.size();
    if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8)
            if (!pridej(detail::Slovo(p + i))) return false;
        if (!pridej(detail::Slovo(p + n - 8))) return false;
    } else if (n >= 4) {
        if (!pridej(detail::Pulslovo(p) | uint64_t{detail::Pulslovo(p + n - 4)} << 32)) return false;
    } else {
        uint64_t w = 0;
        for (size_t i = 0; i < n; ++i) w = w << 8 | static_cast<unsigned char>(p[i]);
        if (!pridej(w)) return false;
    }
    // A product's upper bits depend on all of its factor's: they come down.
    h *= 0xC2B2AE3D27D4EB4Full;
    hash = h ^ (h >> 32);
    return true;
}

// The bit of an ASCII name of eight bytes or more among `bitu` (a power of
// two), as of its upper-case form; false for any other name.
bool BitJmena(std::string_view jmeno, size_t bitu, size_t& bit) {
    const size_t n = jmeno.size();
    if (n < 8) return false;
    const uint64_t a = detail::Slovo(jmeno.data()), b = detail::Slovo(jmeno.data() + n - 8);
    if ((a | b) & 0x8080808080808080ull) return false;
    const uint64_t h = ((detail::AsciiSlovo<'a', 'z'>(a) * 0x9E3779B97F4A7C15ull) ^ detail::AsciiSlovo<'a', 'z'>(b) ^ n) *
                       0xC2B2AE3D27D4EB4Full;
    // A product's top bits depend on all of its factor's.
    bit = h >> (64 - std::bit_width(bitu - 1));
    return true;
}

}  // namespace

template <class Shoda>
size_t TIndexKlicu::Sonda(uint64_t hash, uint32_t skupina, Shoda shoda) const {
    const uint32_t kontrola = static_cast<uint32_t>(hash >> 32);
    const size_t maska = FSloty.size() - 1;
    size_t s = hash & maska;
    for (; FSloty[s].Polozka != 0; s = (s + 1) & maska) {
        if (FSloty[s].Kontrola != kontrola) continue;
        const TPolozka& p = FPolozky[FSloty[s].Polozka - 1];
        if (p.Skupina == skupina && shoda(std::string_view(FKlice).substr(p.Od, p.Delka))) break;
    }
    return s;
}

inline size_t TIndexKlicu::Slot(std::string_view jmeno, uint32_t skupina, uint64_t& hash) const {
    if (HashJmena<true>(jmeno, skupina, hash))
        return Sonda(hash, skupina, [&](std::string_view klic) { return IsAsciiUpperOf(jmeno, klic); });
    return SlotVelkymi(jmeno, skupina, hash);
}

size_t TIndexKlicu::SlotVelkymi(std::string_view jmeno, uint32_t skupina, uint64_t& hash) const {
    FVelke.clear();
    AppendUpperCase(FVelke, jmeno);
    HashJmena<false>(FVelke, skupina, hash);
    return Sonda(hash, skupina, [&](std::string_view klic) { return klic == FVelke; });
}

uint32_t TIndexKlicu::Najdi(std::string_view jmeno, uint32_t skupina) const {
    if (FSloty.empty()) return kNic;
    uint64_t hash;
    const size_t s = Slot(jmeno, skupina, hash);
    return FSloty[s].Polozka != 0 ? FPolozky[FSloty[s].Polozka - 1].Hodnota : kNic;
}

uint32_t TIndexKlicu::Zarad(std::string_view jmeno, uint32_t hodnota, uint32_t skupina) {
    if (2 * (FPolozky.size() + 1) > FSloty.size()) Rozsir();
    uint64_t hash;
    const size_t s = Slot(jmeno, skupina, hash);
    if (FSloty[s].Polozka != 0) return FPolozky[FSloty[s].Polozka - 1].Hodnota;
    const size_t od = FKlice.size();
    AppendUpperCase(FKlice, jmeno);
    FPolozky.push_back({static_cast<uint32_t>(od), static_cast<uint32_t>(FKlice.size() - od), skupina, hodnota, hash});
    FSloty[s] = {static_cast<uint32_t>(hash >> 32), static_cast<uint32_t>(FPolozky.size())};
    return hodnota;
}

void TIndexKlicu::Rezervuj(size_t polozek, size_t znaku) {
    if (!FPolozky.empty()) return;
    FSloty.assign(std::max<size_t>(64, std::bit_ceil(2 * (polozek + 1))), TSlot{});
    FPolozky.reserve(polozek);
    FKlice.reserve(znaku);
}

void TIndexKlicu::Rozsir() {
    FSloty.assign(std::max<size_t>(64, FSloty.size() * 2), TSlot{});
    const size_t maska = FSloty.size() - 1;
    for (size_t i = 0; i < FPolozky.size(); ++i) {
        size_t s = FPolozky[i].Hash & maska;
        while (FSloty[s].Polozka != 0) s = (s + 1) & maska;
        FSloty[s] = {static_cast<uint32_t>(FPolozky[i].Hash >> 32), static_cast<uint32_t>(i + 1)};
    }
}

Tx::TTabulkaBloku& Tx::TabulkaBloku(std::string_view tabulka) {
    if (FPosledniTabulkaBloku == TIndexKlicu::kNic || !SameBytes(FPosledniTabulka, tabulka)) {
        FPosledniTabulkaBloku = FIndexTabulek.Zarad(tabulka, static_cast<uint32_t>(FTabulkyBloku.size()));
        if (FPosledniTabulkaBloku == FTabulkyBloku.size()) FTabulkyBloku.emplace_back();
        FPosledniTabulka = tabulka;
    }
    return FTabulkyBloku[FPosledniTabulkaBloku];
}

void Tx::PridejDoSL_Tab(const std::string& tabulka, const std::string& polozka, int pridat, std::string prikaz,
                        std::string popis) {
    if (FOdkladat) {
        FOdlozene.push_back({polozka, pridat, std::move(prikaz), std::move(popis)});
        return;
    }
    std::string s = Zabal(std::move(prikaz));
    switch (pridat) {
        case kPridatNaZacatek:
            FXSL.insert(FXSL.begin(), s);
            ++FIndexZacatek;
            break;
        case kPridatZaZacatkem: FXSL.insert(FXSL.begin() + FIndexZacatek, s); break;
        case kPridatNaKonec:
            FXSL.push_back(s);
            ++FIndexKonec;
            break;
        default: FXSL.insert(FXSL.end() - FIndexKonec, s); break;
    }
    // The tree's own look-up walks every table; with thousands of tables the
    // names are found through indexes kept here instead, to the same effect
    // (equal upper-case names). The statement and description go into the
    // tree alone: the record of the addition points there.
    TTabulkaBloku& tb = TabulkaBloku(tabulka);
    if (tb.Uzel == TIndexKlicu::kNic) {
        tb.Uzel = static_cast<uint32_t>(FStromTabulek.Tabulky.size());
        FStromTabulek.Tabulky.push_back({tabulka, {}});
    }
    const uint32_t t = tb.Uzel;
    TsqTabulkaZmen& uzel = FStromTabulek.Tabulky[t];
    uint32_t p;
    if (uzel.Polozky.size() < kPolozekBezIndexu) {
        p = 0;
        while (p < uzel.Polozky.size() && !StejneVelkymi(uzel.Polozky[p].Nazev, polozka)) ++p;
        if (p == uzel.Polozky.size()) {
            uzel.Polozky.push_back({polozka, {}});
            if (uzel.Polozky.size() == kPolozekBezIndexu)
                for (uint32_t i = 0; i < kPolozekBezIndexu; ++i) FIndexPolozek.Zarad(uzel.Polozky[i].Nazev, i, t);
        }
    } else {
        p = FIndexPolozek.Zarad(polozka, static_cast<uint32_t>(uzel.Polozky.size()), t);
        if (p == uzel.Polozky.size()) uzel.Polozky.push_back({polozka, {}});
    }
    TsqPolozkaTabulky& pol = uzel.Polozky[p];
    TPridani zaznam{pridat, t, p, static_cast<uint32_t>(pol.Zmeny.size())};
    if (!SameBytes(uzel.Nazev, tabulka) || !SameBytes(pol.Nazev, polozka)) {
        zaznam.Jmena = static_cast<uint32_t>(FJinaJmena.size());
        FJinaJmena.emplace_back(tabulka, polozka);
    }
    FPridani.push_back(zaznam);
    pol.Zmeny.push_back({std::move(popis), std::move(s)});
}

void Tx::PridejDoSL_UProc(const std::string& rutina, const std::string& popis, const std::string& prikaz) {
    const std::string s = Zabal(prikaz);
    FXSL.push_back(s);
    FStromRutin.Pridej(rutina, popis, s);
    FPridani.push_back({kPridatRutina, static_cast<uint32_t>(FZaznamyRutin.size()), 0, 0});
    FZaznamyRutin.push_back({kPridatRutina, rutina, "", popis, s});
}

const std::vector<Tx::TZaznam>& Tx::Zaznamy() const {
    for (size_t i = FZaznamy.size(); i < FPridani.size(); ++i) {
        const TPridani& p = FPridani[i];
        if (p.Pozice == kPridatRutina) {
            FZaznamy.push_back(FZaznamyRutin[p.Tabulka]);
            continue;
        }
        const TsqTabulkaZmen& t = FStromTabulek.Tabulky[p.Tabulka];
        const TsqPolozkaTabulky& pol = t.Polozky[p.Polozka];
        const TsqZmena& z = pol.Zmeny[p.Zmena];
        if (p.Jmena == TIndexKlicu::kNic)
            FZaznamy.push_back({p.Pozice, t.Nazev, pol.Nazev, z.Popis, z.Prikaz});
        else
            FZaznamy.push_back({p.Pozice, FJinaJmena[p.Jmena].first, FJinaJmena[p.Jmena].second, z.Popis, z.Prikaz});
    }
    return FZaznamy;
}

bool Tx::JePridavanyDefault(const std::string& jmeno) const { return FPridavaneDefaulty.count(UpperCase(jmeno)) > 0; }

// ---------------------------------------------------------------- columns

void Tx::ZavriTabulku() {
    const TplgTabulkaDef* t = FDefinice.Tabulka(FTabulka);
    if (!t) {
        FOdkladat = false;
        return;
    }
    // Every attribute found live (the common case) leaves none to add.
    const size_t doplnit = FNalezeno < t->Atributy.size() ? std::min(t->Atributy.size(), FPole.size()) : 0;
    for (size_t i = 0; i < doplnit; ++i) {
        const TplgAtributTabulky& a = t->Atributy[i];
        if (FPole[i] || !plgJeSloupecTabulky(a)) continue;
        FPole[i] = true;
        if (!Trim(a.Pocitany).empty()) {
            PridejDoSL_Tab(t->JmenoSys, a.JmenoSys, kPridatNaKonec, plgPridejPocitanySloupec(*t, a), plgHlaska(141));
            continue;
        }
        std::vector<std::string> defaulty;
        const std::string prikaz = plgPridejSloupec(*t, a, defaulty);
        for (const std::string& d : defaulty) {
            PridavaneDefaultySL.push_back(d);
            FPridavaneDefaulty.insert(UpperCase(d));
        }
        PridejDoSL_Tab(t->JmenoSys, a.JmenoSys, kPridatPredKoncem, prikaz, plgHlaska(142));
    }
    FOdkladat = false;
    // Nothing is put off while the list is walked; it keeps its buffer for the next table.
    if (!FPrestavit) {
        for (TOdlozene& o : FOdlozene)
            PridejDoSL_Tab(t->JmenoSys, o.Polozka, o.Pridat, std::move(o.Prikaz), std::move(o.Popis));
        FOdlozene.clear();
        FKopirovane.clear();
        FDoplneni.clear();
        return;
    }
    FOdlozene.clear();
    // The rebuild makes every column as described: what the columns asked
    // for goes, and nothing of the table has to make way for a change.
    if (const uint32_t z = FIndexTabulek.Najdi(t->JmenoSys); z != TIndexKlicu::kNic)
        FTabulkyBloku[z].PrvniZmena = TIndexKlicu::kNic;
    TPrestavbaTabulky p{FTabulka, FTestDB, FSloupecPrestavby, FPopisPrestavby, {}};
    for (const size_t i : FKopirovane) p.P.Kopirovane.push_back(t->Atributy[i].JmenoSys);
    p.P.Doplneni = std::move(FDoplneni);
    HeQueryPtr q = FHelios.OpenSQL(plgSqlPravaTabulky(t->JmenoSys));
    for (; q && !q->Eof(); q->Next()) {
        const std::string pravo = plgPravoZRadku(t->JmenoSys, q->GetFieldValue(0).AsString(), q->GetFieldValue(1).AsString(),
                                                 q->GetFieldValue(2).AsString());
        if (!pravo.empty()) p.P.Prava.push_back(pravo);
    }
    FPrestavby.push_back(std::move(p));
    FPrestavit = false;
    FKopirovane.clear();
    FDoplneni.clear();
}

namespace {

// How many attributes ahead of the column checked their records are asked
// for: a record is read once per run and is mostly no longer in the cache.
constexpr size_t kAtributuNapred = 3;

// The fields a column's check reads span the first two cache lines of the record.
inline void PripravAtribut(const TplgAtributTabulky& a) {
    __builtin_prefetch(&a);
    __builtin_prefetch(reinterpret_cast<const char*>(&a) + 64);
}

}  // namespace

void Tx::SetTabulka(int tabulka) {
    ZavriTabulku();
    FTabulka = tabulka;
    FDalsiAtribut = 0;
    const TplgTabulkaDef* t = FDefTabulky = FDefinice.Tabulka(tabulka);
    FPole.assign(t ? t->Atributy.size() : 0, false);
    FNalezeno = 0;
    if (!t) return;
    for (size_t i = 0; i < kAtributuNapred && i < t->Atributy.size(); ++i) PripravAtribut(t->Atributy[i]);
    FOdkladat = true;
    // The table the catalogue most likely lists next is asked for ahead, in
    // stages: the record of the one after it now, the next one's first
    // attributes from its record, asked for at the previous table.
    const TplgPouziteTabulky& tabulky = Tabulky();
    const int dalsi = tabulky.DalsiPodleJmena(tabulka);
    if (dalsi == 0) return;
    if (const size_t obDalsi = static_cast<size_t>(tabulky.DalsiPodleJmena(dalsi));
        obDalsi > 0 && obDalsi < FDefinice.Tabulky.size()) {
        const char* zaznam = reinterpret_cast<const char*>(&FDefinice.Tabulky[obDalsi]);
        for (size_t od = 0; od < sizeof(FDefinice.Tabulky[obDalsi]); od += 64) __builtin_prefetch(zaznam + od);
    }
    if (const TplgTabulkaDef* d = FDefinice.Tabulka(dalsi))
        for (size_t i = 0; i < kAtributuNapred && i < d->Atributy.size(); ++i) PripravAtribut(d->Atributy[i]);
}

[[gnu::always_inline]] inline int Tx::NajdiAtribut(const TplgTabulkaDef& t, std::string_view sloupec) {
    // The catalogue lists a table's columns in their order, which is mostly
    // the definition's: the attribute after the last one found comes first.
    while (FDalsiAtribut < t.Atributy.size() && !plgJeSloupecTabulky(t.Atributy[FDalsiAtribut])) ++FDalsiAtribut;
    if (FDalsiAtribut < t.Atributy.size() && (SameBytes(t.Atributy[FDalsiAtribut].JmenoSys, sloupec) ||
                                             SameText(t.Atributy[FDalsiAtribut].JmenoSys, sloupec)))
        return static_cast<int>(FDalsiAtribut++);
    return NajdiAtributPodleJmena(t, sloupec);
}

int Tx::NajdiAtributPodleJmena(const TplgTabulkaDef& t, std::string_view sloupec) {
    // Any other name through the table's names, upper-cased once per table
    // definition (the first attribute of a name counts).
    auto [it, novy] = FAtributyTabulek.try_emplace(FTabulka);
    if (novy)
        for (size_t i = 0; i < t.Atributy.size(); ++i)
            if (plgJeSloupecTabulky(t.Atributy[i])) it->second.emplace(UpperCase(t.Atributy[i].JmenoSys), static_cast<int>(i));
    auto a = it->second.find(UpperCase(sloupec));
    if (a == it->second.end()) return -1;
    FDalsiAtribut = static_cast<size_t>(a->second) + 1;
    return a->second;
}

void Tx::ZmenaPocitaneho(const TplgTabulkaDef& t, const TplgAtributTabulky& a, std::string_view zivyText) {
    const std::string tabulka = plgJmenoSQL(t.JmenoSys);
    const std::string sloupec = plgJmenoSQL(a.JmenoSys);
    PridejDoSL_Tab(t.JmenoSys, a.JmenoSys, kPridatNaZacatek, Format("ALTER TABLE %s DROP COLUMN %s", {tabulka, sloupec}),
                   Format(plgHlaska(143), {a.JmenoSys, a.JmenoSys}));
    if (!Trim(a.Pocitany).empty()) {
        PridejDoSL_Tab(t.JmenoSys, a.JmenoSys, kPridatNaKonec, plgPridejPocitanySloupec(t, a),
                       Format(plgHlaska(144), {a.JmenoSys, a.JmenoSys}));
        PridejDoSL_Tab(t.JmenoSys, a.JmenoSys, kPridatNaKonec,
                       Format("/* ALTER TABLE %s ADD %s AS %s */", {tabulka, sloupec, plgTextDoKomentare(zivyText)}),
                       Format(plgHlaska(145), {a.JmenoSys, a.JmenoSys}));
        return;
    }
    std::vector<std::string> defaulty;
    const std::string prikaz = plgPridejSloupec(t, a, defaulty);
    for (const std::string& d : defaulty) {
        PridavaneDefaultySL.push_back(d);
        FPridavaneDefaulty.insert(UpperCase(d));
    }
    PridejDoSL_Tab(t.JmenoSys, a.JmenoSys, kPridatNaKonec, prikaz, Format(plgHlaska(144), {a.JmenoSys, a.JmenoSys}));
}

void Tx::Kontrola(const TplgSloupecDB& s) {
    // Most columns are found in the definition's order and match it: that
    // path stays short, the rest goes to functions of its own.
    const TplgTabulkaDef* t = FDefTabulky;
    if (!t) return;
    ++FPocetPorovnani;
    const int index = NajdiAtribut(*t, s.Jmeno);
    if (index < 0) {
        ZmenaChybejiciho(*t, s);
        return;
    }
    const TplgAtributTabulky& a = t->Atributy[static_cast<size_t>(index)];
    if (static_cast<size_t>(index) + kAtributuNapred < t->Atributy.size())
        PripravAtribut(t->Atributy[static_cast<size_t>(index) + kAtributuNapred]);
    FNalezeno += !FPole[static_cast<size_t>(index)];
    FPole[static_cast<size_t>(index)] = true;
    if (!(s.Pocitany.empty() && a.Pocitany.empty()) && !KontrolaPocitaneho(*t, a, s.Pocitany)) return;
    FKopirovane.push_back(static_cast<size_t>(index));
    const TplgTypPorovnani zivyTyp = plgTypSloupce(s.Typ, s.Identita, s.Prec, s.Nullable, s.Scale, s.XPrec);
    if (!plgStejnyTypAtributu(zivyTyp, a)) ZmenaTypu(*t, a, s, zivyTyp);
}

void Tx::ZmenaChybejiciho(const TplgTabulkaDef& t, const TplgSloupecDB& s) {
    ZaregistrujZmenu(t.JmenoSys, s.Jmeno).Smazani = true;
    PridejDoSL_Tab(t.JmenoSys, std::string(s.Jmeno), s.Pocitany.empty() ? kPridatZaZacatkem : kPridatNaZacatek,
                   Format("ALTER TABLE %s DROP COLUMN %s", {plgJmenoSQL(t.JmenoSys), plgJmenoSQL(s.Jmeno)}),
                   plgHlaska(146));
}

bool Tx::KontrolaPocitaneho(const TplgTabulkaDef& t, const TplgAtributTabulky& a, std::string_view pocitany) {
    const std::string_view popsanyPocitany = TrimView(a.Pocitany);
    const bool stejnePocitane = (pocitany.empty() && popsanyPocitany.empty()) ||
                                (!pocitany.empty() && !popsanyPocitany.empty() &&
                                 plgStejneVyrazy(pocitany, popsanyPocitany, VerzeSQL()));
    if (!stejnePocitane) {
        ZmenaPocitaneho(t, a, pocitany);
        return false;
    }
    if (pocitany.empty()) return true;
    // A computed column takes its type from its expression; ALTER COLUMN
    // would only fail on it. One that uses a changed column (the ordinary
    // columns of its table came first) goes before the change and comes back after.
    if (const TplgMenenySloupec* z = Prekazi(t.JmenoSys, TplgZavisly::Pocitany, "", pocitany)) {
        PridejDoSL_Tab(t.JmenoSys, a.JmenoSys, kPridatNaZacatek,
                       Format("ALTER TABLE %s DROP COLUMN %s", {plgJmenoSQL(t.JmenoSys), plgJmenoSQL(a.JmenoSys)}),
                       Format(kPopisUvolneni, {z->Sloupec}));
        PridejDoSL_Tab(t.JmenoSys, a.JmenoSys, kPridatNaKonec, plgPridejPocitanySloupec(t, a),
                       Format(kPopisObnoveni, {z->Sloupec}));
    }
    return false;
}

void Tx::ZmenaTypu(const TplgTabulkaDef& t, const TplgAtributTabulky& a, const TplgSloupecDB& s,
                   const TplgTypPorovnani& zivyTyp) {
    // The type texts are written only for a statement, straight into the
    // description "live -> described"; the statement takes the described one from there.
    const TplgTypPorovnani popsanyTyp = plgTypAtributu(a);
    std::string popis;
    popis.reserve(zivyTyp.Nazev.size() + popsanyTyp.Nazev.size() + 64);
    plgPripisTextTypu(popis, zivyTyp);
    popis += " -> ";
    const size_t odPopsaneho = popis.size();
    plgPripisTextTypu(popis, popsanyTyp);
    const std::string_view popsany = std::string_view(popis).substr(odPopsaneho);
    const std::string doplneni = s.Nullable && a.NULL_ == nNOTNULL ? KontrolaNotNull(t, a) : "";
    if (s.Identita != popsanyTyp.Identita) {
        // ALTER COLUMN has no IDENTITY clause, and the server keeps the
        // property through any other ALTER: only a rebuild gives or takes it.
        FPrestavit = true;
        FSloupecPrestavby = a.JmenoSys;
        FPopisPrestavby = std::move(popis);
        if (!doplneni.empty()) FDoplneni.push_back(doplneni);
        return;
    }
    TplgMenenySloupec& zmena = ZaregistrujZmenu(t.JmenoSys, a.JmenoSys);
    zmena.Zivy = {UpperCase(s.Typ), s.Prec, s.Nullable};
    zmena.Popsany = {GplgDefTypu[a.Typ].T, a.Delka, a.NULL_ == nNULL};
    // An identity column keeps the property through the ALTER, which must not name it.
    // The statement is written in one buffer, the filling of NULLs first.
    const std::string tabulka = plgJmenoSQL(t.JmenoSys), sloupec = plgJmenoSQL(a.JmenoSys);
    const std::string bezIdentity = s.Identita ? StringReplaceAll(popsany, " IDENTITY(1,1)", "") : std::string();
    const std::string_view typ = s.Identita ? std::string_view(bezIdentity) : popsany;
    constexpr std::string_view kAlter = "ALTER TABLE ", kColumn = " ALTER COLUMN ";
    std::string prikaz;
    prikaz.reserve(doplneni.size() + 1 + kAlter.size() + tabulka.size() + kColumn.size() + sloupec.size() + 1 + typ.size());
    if (!doplneni.empty()) {
        prikaz += doplneni;
        prikaz += '\r';
    }
    prikaz += kAlter;
    prikaz += tabulka;
    prikaz += kColumn;
    prikaz += sloupec;
    prikaz += ' ';
    prikaz += typ;
    PridejDoSL_Tab(t.JmenoSys, a.JmenoSys, kPridatPredKoncem, std::move(prikaz), std::move(popis));
}

// A column that becomes NOT NULL: its NULLs get the described default first;
// without a default, NULLs in the table stop the installation before anything
// runs, since the server would refuse the change and no value can be made up.
std::string Tx::KontrolaNotNull(const TplgTabulkaDef& t, const TplgAtributTabulky& a) {
    if (!Trim(a.ServerDEFAULT).empty()) return plgDoplnNull(t, a);
    HeQueryPtr q = FHelios.OpenSQL(plgSqlPocetNull(t.JmenoSys, a.JmenoSys));
    if (q && !q->Eof() && q->GetFieldValue(0).AsInteger() > 0)
        throw Error(Format(kHlaskaNull, {t.JmenoSys, a.JmenoSys}));
    return "";
}

// ---------------------------------------------------------------- what makes way for a column change

TplgMenenySloupec& Tx::ZaregistrujZmenu(std::string_view tabulka, std::string_view sloupec) {
    TTabulkaBloku& tb = TabulkaBloku(tabulka);
    size_t bit;
    if (BitJmena(tabulka, FTabulkyZmen.size(), bit) ||
        (!IsAscii(tabulka) && BitJmena(UpperCase(tabulka), FTabulkyZmen.size(), bit)))
        FTabulkyZmen.set(bit);
    std::string velky = UpperCase(sloupec);
    // Linked in before the first column that sorts after it; the same column's change is replaced.
    uint32_t pred = TIndexKlicu::kNic, i = tb.PrvniZmena;
    for (; i != TIndexKlicu::kNic; pred = i, i = FZmeny[i].Dalsi) {
        TZmenaSloupce& z = FZmeny[i];
        if (z.Sloupec == velky) {
            z.Zmena = {.Tabulka = std::string(tabulka), .Sloupec = std::string(sloupec)};
            return z.Zmena;
        }
        if (velky < z.Sloupec) break;
    }
    const uint32_t nova = static_cast<uint32_t>(FZmeny.size());
    TZmenaSloupce& z = FZmeny.emplace_back();
    z.Sloupec = std::move(velky);
    z.Zmena.Tabulka = tabulka;
    z.Zmena.Sloupec = sloupec;
    z.Dalsi = i;
    (pred == TIndexKlicu::kNic ? tb.PrvniZmena : FZmeny[pred].Dalsi) = nova;
    return z.Zmena;
}

const TplgMenenySloupec* Tx::Prekazi(std::string_view tabulka, TplgZavisly druh, std::string_view sloupce,
                                     std::string_view vyraz) const {
    if (FZmeny.empty()) return nullptr;
    // Most tables have no changed column: that is told from the table's name
    // upper-cased in place.
    if (size_t bit; BitJmena(tabulka, FTabulkyZmen.size(), bit) && !FTabulkyZmen.test(bit)) return nullptr;
    const uint32_t t = FIndexTabulek.Najdi(tabulka);
    if (t == TIndexKlicu::kNic) return nullptr;
    const uint32_t prvni = FTabulkyBloku[t].PrvniZmena;
    if (prvni == TIndexKlicu::kNic) return nullptr;
    if (vyraz.empty()) {
        // The first listed column that changes; the table's few changes are
        // tried against each, a column's key being its upper-case name.
        size_t od = 0;
        while (true) {
            const size_t carka = sloupce.find(',', od);
            const std::string_view s = TrimView(sloupce.substr(od, carka == std::string_view::npos ? carka : carka - od));
            for (uint32_t i = prvni; i != TIndexKlicu::kNic; i = FZmeny[i].Dalsi)
                if (JeVelkymi(FZmeny[i].Sloupec, s)) {
                    if (plgZavislyBrani(druh, FZmeny[i].Zmena)) return &FZmeny[i].Zmena;
                    break;
                }
            if (carka == std::string_view::npos) return nullptr;
            od = carka + 1;
        }
    }
    for (uint32_t i = prvni; i != TIndexKlicu::kNic; i = FZmeny[i].Dalsi)
        if (plgVyrazPouzivaSloupec(vyraz, FZmeny[i].Zmena.Sloupec) && plgZavislyBrani(druh, FZmeny[i].Zmena))
            return &FZmeny[i].Zmena;
    return nullptr;
}

void Tx::Uvolni(const std::string& tabulka, const std::string& jmeno, const TplgMenenySloupec& zmena,
                const std::string& pridani) {
    PridejDoSL_Tab(tabulka, jmeno, kPridatZaZacatkem,
                   Format("ALTER TABLE %s DROP CONSTRAINT %s", {plgJmenoSQL(tabulka), plgJmenoSQL(jmeno)}),
                   Format(kPopisUvolneni, {zmena.Sloupec}));
    if (!pridani.empty()) PridejDoSL_Tab(tabulka, jmeno, kPridatPredKoncem, pridani, Format(kPopisObnoveni, {zmena.Sloupec}));
}

bool Tx::Prestavovana(std::string_view tabulka) const {
    return std::any_of(FPrestavby.begin(), FPrestavby.end(), [&](const TPrestavbaTabulky& p) {
        const TplgTabulkaDef* t = FDefinice.Tabulka(p.Tabulka);
        return t && SameText(t->JmenoSys, tabulka) && SameText(p.Databaze, FTestDB);
    });
}

Tx::TPrestavbaTabulky* Tx::Prestavba(std::string_view tabulka) {
    for (TPrestavbaTabulky& p : FPrestavby) {
        const TplgTabulkaDef* t = FDefinice.Tabulka(p.Tabulka);
        if (t && SameText(t->JmenoSys, tabulka) && SameText(p.Databaze, FTestDB)) return &p;
    }
    return nullptr;
}

// ---------------------------------------------------------------- constraints

namespace {

// Every described constraint of the applicable tables in table order, with
// its table. The walk reads thousands of table and constraint records once,
// mostly out of the cache by then: they are asked for ahead in stages, each
// reading only what an earlier one brought in (the table's record, then its
// constraints' records, then their names' texts).
template <class Dal>
void ProjdiOmezeni(const TplgDefinice& d, const TplgPouziteTabulky& tabulky, Dal dal) {
    constexpr size_t kTabulkaNapred = 12, kOmezeniNapred = 8, kJmenaNapred = 4;
    const auto& seznam = tabulky.FSLTabs();
    auto tabulka = [&](size_t i) { return i < seznam.size() ? d.Tabulka(seznam[i].second) : nullptr; };
    for (size_t i = 0; i < seznam.size(); ++i) {
        if (i + kTabulkaNapred < seznam.size()) {
            const size_t dalsi = static_cast<size_t>(seznam[i + kTabulkaNapred].second);
            if (dalsi < d.Tabulky.size()) {
                const char* zaznam = reinterpret_cast<const char*>(&d.Tabulky[dalsi]);
                for (size_t od = 0; od < sizeof(d.Tabulky[dalsi]); od += 64) __builtin_prefetch(zaznam + od);
            }
        }
        if (const TplgTabulkaDef* t = tabulka(i + kOmezeniNapred))
            for (const TplgConstraintTabulky& c : t->Constraints) __builtin_prefetch(&c);
        if (const TplgTabulkaDef* t = tabulka(i + kJmenaNapred))
            for (const TplgConstraintTabulky& c : t->Constraints) __builtin_prefetch(c.JmenoSys.data());
        if (const TplgTabulkaDef* t = tabulka(i))
            for (const TplgConstraintTabulky& c : t->Constraints) dal(*t, c);
    }
}

// A step's loop over its described constraints meets their records first
// since the walk, steps ago: the record of the one eight on is asked for
// ahead, and its name four on.
template <class P>
void PripravPopsane(const std::vector<P>& d, size_t i) {
    if (i + 8 < d.size()) {
        __builtin_prefetch(d[i + 8].C);
        __builtin_prefetch(reinterpret_cast<const char*>(d[i + 8].C) + 64);
    }
    if (i + 4 < d.size()) __builtin_prefetch(d[i + 4].C->JmenoSys.data());
}

// The described constraints of the given kinds, in table order.
std::vector<TPopsaneOmezeni> OmezeniTabulek(const std::vector<TPopsaneOmezeni>& vsechna,
                                           std::initializer_list<TplgConstraint> druhy) {
    unsigned maska = 0;
    for (const TplgConstraint druh : druhy) maska |= 1u << druh;
    std::vector<TPopsaneOmezeni> uloziste;
    for (const TPopsaneOmezeni& p : vsechna)
        if (maska >> p.Typ & 1u) uloziste.push_back(p);
    return uloziste;
}

// The described constraints sorted by key; their keys go into `klice`.
std::vector<PolozkaOmezeni<TPopsaneOmezeni>> SerazenaOmezeni(const std::vector<TPopsaneOmezeni>& uloziste,
                                                            TKlice& klice) {
    size_t znaku = 0;
    for (const TPopsaneOmezeni& p : uloziste) znaku += p.C->JmenoSys.size();
    klice.Rezervuj(uloziste.size(), znaku);
    for (const TPopsaneOmezeni& p : uloziste) klice.Pridej(p.C->JmenoSys);
    std::vector<PolozkaOmezeni<TPopsaneOmezeni>> seznam;
    seznam.reserve(uloziste.size());
    for (size_t i = 0; i < uloziste.size(); ++i) seznam.push_back({klice[i], &uloziste[i], uloziste[i].C->JmenoSys});
    SeradPodleKlice(seznam, [](const auto& p) { return p.Klic; });
    return seznam;
}

std::vector<PolozkaOmezeni<TPopsaneOmezeni>> SerazenaOmezeni(const std::vector<TPopsaneOmezeni>& vsechna,
                                                            std::initializer_list<TplgConstraint> druhy,
                                                            std::vector<TPopsaneOmezeni>& uloziste, TKlice& klice) {
    uloziste = OmezeniTabulek(vsechna, druhy);
    return SerazenaOmezeni(uloziste, klice);
}

// Sluc's common case without sorting either list: the keys unique on both
// sides and every described constraint meeting the live one of its key as
// `spolu` wants. Sluc then pairs them key by key with nothing missing or
// surplus, and only the pairs that write statements have to go in key order:
// `ucinek(p, l, false)` tells them without writing, `ucinek(p, l, true)`
// writes. False (nothing done) when the lists are not this case.
template <class T, class Spolu, class Ucinek>
bool SlucBezRazeni(const std::vector<TPopsaneOmezeni>& d, const TplgSeznam<T>& zive, Spolu spolu, Ucinek ucinek) {
    if (d.size() != zive.size()) return false;
    TIndexKlicu index;
    size_t znaku = 0;
    for (const auto& [jmeno, objekt] : zive) znaku += jmeno.size();
    index.Rezervuj(zive.size(), znaku);
    for (size_t m = 0; m < zive.size(); ++m)
        if (index.Zarad(zive[m].first, static_cast<uint32_t>(m)) != m) return false;
    std::vector<uint32_t> par(d.size());
    std::vector<char> pouzity(zive.size(), 0);
    auto polozkaD = [&](size_t i) { return PolozkaOmezeni<TPopsaneOmezeni>{{}, &d[i], d[i].C->JmenoSys}; };
    auto polozkaZ = [&](size_t i) { return PolozkaOmezeni<T>{{}, &zive[par[i]].second, zive[par[i]].first}; };
    for (size_t i = 0; i < d.size(); ++i) {
        PripravPopsane(d, i);
        const uint32_t k = index.Najdi(d[i].C->JmenoSys);
        if (k == TIndexKlicu::kNic || pouzity[k]) return false;
        pouzity[k] = 1;
        par[i] = k;
        if (!spolu(polozkaD(i), polozkaZ(i))) return false;
    }
    std::vector<std::pair<std::string, size_t>> sUcinkem;
    for (size_t i = 0; i < d.size(); ++i)
        if (ucinek(polozkaD(i), polozkaZ(i), false)) sUcinkem.emplace_back(UpperCase(d[i].C->JmenoSys), i);
    std::sort(sUcinkem.begin(), sUcinkem.end());
    for (const auto& [klic, i] : sUcinkem) ucinek(polozkaD(i), polozkaZ(i), true);
    return true;
}

template <class T>
std::vector<PolozkaOmezeni<T>> ZiveSeznam(const TplgSeznam<T>& zive, TKlice& klice) {
    size_t znaku = 0;
    for (const auto& [jmeno, objekt] : zive) znaku += jmeno.size();
    klice.Rezervuj(zive.size(), znaku);
    for (const auto& [jmeno, objekt] : zive) klice.Pridej(jmeno);
    std::vector<PolozkaOmezeni<T>> seznam;
    seznam.reserve(zive.size());
    for (size_t i = 0; i < zive.size(); ++i) seznam.push_back({klice[i], &zive[i].second, zive[i].first});
    SeradPodleKlice(seznam, [](const auto& p) { return p.Klic; });
    return seznam;
}

}  // namespace

const std::vector<TPopsaneOmezeni>& Tx::PopsanaOmezeni() {
    const TplgPouziteTabulky& tabulky = Tabulky();
    if (!FMamOmezeni) {
        // Sized for about one entry a table.
        FPopsanaOmezeni.clear();
        FPopsanaOmezeni.reserve(tabulky.FSLTabs().size());
        ProjdiOmezeni(FDefinice, tabulky, [&](const TplgTabulkaDef& t, const TplgConstraintTabulky& c) {
            FPopsanaOmezeni.push_back({&c, &t, c.Typ});
        });
        FMamOmezeni = true;
    }
    return FPopsanaOmezeni;
}

void Tx::KontrolujOmezeni_PK_UQ(const TSeznamOmezeni& zive) {
    const std::vector<TPopsaneOmezeni> uloziste = OmezeniTabulek(PopsanaOmezeni(), {coPrimaryKey, coUnique});
    auto spolu = [&](const PolozkaOmezeni<TPopsaneOmezeni>& p, const PolozkaOmezeni<TPomConstraintObject>& l) {
        return SameText(p.Objekt->T->JmenoSys, l.Objekt->FVlastniTabulka);
    };
    auto ucinek = [&](const PolozkaOmezeni<TPopsaneOmezeni>& p, const PolozkaOmezeni<TPomConstraintObject>& l,
                      bool provest) {
        const TplgZavisly druh = p.Objekt->C->Typ == coPrimaryKey ? TplgZavisly::PrimaryKey : TplgZavisly::Unique;
        const TplgMenenySloupec* zmena = Prekazi(p.Objekt->T->JmenoSys, druh, p.Objekt->C->Atributy);
        if (zmena && provest)
            Uvolni(l.Objekt->FVlastniTabulka, std::string(l.Jmeno), *zmena, plgPridejOmezeni(*p.Objekt->T, *p.Objekt->C));
        return zmena != nullptr;
    };
    // A table being rebuilt gets its keys from the rebuild: that case sorts.
    if (FPrestavby.empty() && SlucBezRazeni(uloziste, zive, spolu, ucinek)) return;
    TKlice klicePopsanych, kliceZivych;
    auto d = SerazenaOmezeni(uloziste, klicePopsanych);
    auto z = ZiveSeznam(zive, kliceZivych);
    if (!FPrestavby.empty()) {
        std::erase_if(d, [&](const auto& p) { return Prestavovana(p.Objekt->T->JmenoSys); });
        std::erase_if(z, [&](const auto& l) { return Prestavovana(l.Objekt->FVlastniTabulka); });
    }
    auto shoda = [&](const PolozkaOmezeni<TPopsaneOmezeni>& p, const PolozkaOmezeni<TPomConstraintObject>& l) {
        if (p.Klic != l.Klic || !spolu(p, l)) return false;
        ucinek(p, l, true);
        return true;
    };
    auto chybi = [&](const PolozkaOmezeni<TPopsaneOmezeni>& p) {
        const TplgJmenoOmezeni j = plgRozeberJmenoOmezeni(p.Jmeno);
        std::string prikaz;
        if (j.Druh == "PK")
            prikaz = Format("ALTER TABLE %s ADD CONSTRAINT %s PRIMARY KEY (%s)",
                            {plgJmenoSQL(j.Tabulka), plgJmenoSQL(p.Jmeno), SloupceSQL(j.Atributy)});
        else if (j.Druh == "UQ")
            prikaz = Format("ALTER TABLE %s ADD CONSTRAINT %s UNIQUE (%s)",
                            {plgJmenoSQL(j.Tabulka), plgJmenoSQL(p.Jmeno), SloupceSQL(j.Atributy)});
        PridejDoSL_Tab(j.Tabulka, std::string(p.Jmeno), kPridatPredKoncem, prikaz, plgHlaska(148));
    };
    auto prebyva = [&](const PolozkaOmezeni<TPomConstraintObject>& l) {
        ZrusPrebyvajiciOmezeni(l.Objekt->FVlastniTabulka, std::string(l.Jmeno));
    };
    Sluc(d, z, shoda, chybi, prebyva);
}

// A live key, default or check the definitions no longer describe is dropped;
// one of no known table is only reported.
void Tx::ZrusPrebyvajiciOmezeni(const std::string& tabulka, const std::string& jmeno) {
    if (tabulka.empty()) {
        // The question marks stand in for the table name in the review tree, as the entry needs a
        // node to hang on.
        PridejDoSL_Tab("??????", jmeno, kPridatZaZacatkem, "", plgHlaska(140));
        return;
    }
    PridejDoSL_Tab(tabulka, jmeno, kPridatZaZacatkem,
                   Format("ALTER TABLE %s DROP CONSTRAINT %s", {plgJmenoSQL(tabulka), plgJmenoSQL(jmeno)}),
                   plgHlaska(140));
}

void Tx::KontrolujDefaultyChecky(const TSeznamOmezeni& zive) {
    const std::vector<TPopsaneOmezeni> uloziste = OmezeniTabulek(PopsanaOmezeni(), {coCheck, coDefault});
    auto spolu = [&](const PolozkaOmezeni<TPopsaneOmezeni>& p, const PolozkaOmezeni<TPomConstraintObject>& l) {
        if (!SameText(p.Objekt->T->JmenoSys, l.Objekt->FVlastniTabulka)) return false;
        const TplgCastiJmenaOmezeni j = plgCastiJmenaOmezeni(p.Jmeno);
        return j.Druh == std::string_view("DF") || j.Druh == std::string_view("CK");
    };
    // Whether the pair writes statements; with `provest` it writes them.
    auto ucinek = [&](const PolozkaOmezeni<TPopsaneOmezeni>& p, const PolozkaOmezeni<TPomConstraintObject>& l,
                      bool provest) {
        const TplgCastiJmenaOmezeni j = plgCastiJmenaOmezeni(p.Jmeno);
        const bool jeDefault = j.Druh == std::string_view("DF");
        // In the way of a column change: dropped before it, the described one
        // added after it (so a changed default on a changed type comes in order).
        std::string jinak;
        const std::string_view sloupce = SloupceJmena(j, jinak);
        const TplgMenenySloupec* zmena = jeDefault ? Prekazi(j.Tabulka, TplgZavisly::Default, sloupce)
                                                   : Prekazi(j.Tabulka, TplgZavisly::Check, "", l.Objekt->FVyraz);
        if (zmena) {
            if (provest)
                Uvolni(l.Objekt->FVlastniTabulka, std::string(l.Jmeno), *zmena, plgPridejOmezeni(*p.Objekt->T, *p.Objekt->C));
            return true;
        }
        const std::string& vyraz = p.Objekt->C->Vyraz;
        const std::string& zivy = l.Objekt->FVyraz;
        if (jeDefault) {
            if (plgStejnyDefault(zivy, vyraz, VerzeSQL())) return false;
            if (!provest) return true;
            // The names are written only for a statement.
            const std::string tabulka = plgJmenoSQL(j.Tabulka);
            const std::string jmeno = plgJmenoSQL(p.Jmeno);
            const std::string sloupceSQL = SloupceSQL(sloupce);
            const std::string tabulkaSL(j.Tabulka), polozka(p.Jmeno);
            PridejDoSL_Tab(tabulkaSL, polozka, kPridatPredKoncem,
                           Format("ALTER TABLE %s DROP CONSTRAINT %s \rALTER TABLE %s ADD CONSTRAINT %s DEFAULT %s FOR %s",
                                  {tabulka, plgJmenoSQL(l.Jmeno), tabulka, jmeno, vyraz, sloupceSQL}),
                           plgHlaska(149));
            PridejDoSL_Tab(tabulkaSL, polozka, kPridatPredKoncem,
                           Format("/* ALTER TABLE %s ADD CONSTRAINT %s DEFAULT %s FOR %s */",
                                  {tabulka, jmeno, plgTextDoKomentare(zivy), sloupceSQL}),
                           plgHlaska(150));
            return true;
        }
        const bool stejny = plgStejnyCheck(zivy, vyraz, sloupce, VerzeSQL());
        if (stejny && l.Objekt->FBlokovano == 0) return false;
        if (!provest) return true;
        const std::string tabulka = plgJmenoSQL(j.Tabulka);
        const std::string jmeno = plgJmenoSQL(p.Jmeno);
        const std::string tabulkaSL(j.Tabulka), polozka(p.Jmeno);
        if (stejny) {
            PridejDoSL_Tab(tabulkaSL, polozka, kPridatPredKoncem,
                           Format("ALTER TABLE %s WITH CHECK CHECK CONSTRAINT %s", {tabulka, jmeno}), plgHlaska(151));
            return true;
        }
        PridejDoSL_Tab(tabulkaSL, polozka, kPridatPredKoncem,
                       Format("ALTER TABLE %s DROP CONSTRAINT %s \rALTER TABLE %s ADD CONSTRAINT %s CHECK (%s)",
                              {tabulka, plgJmenoSQL(l.Jmeno), tabulka, jmeno, vyraz}),
                       plgHlaska(149));
        PridejDoSL_Tab(tabulkaSL, polozka, kPridatPredKoncem,
                       Format("/* ALTER TABLE %s ADD CONSTRAINT %s CHECK (%s) */", {tabulka, jmeno, plgTextDoKomentare(zivy)}),
                       plgHlaska(150));
        return true;
    };
    // A table being rebuilt gets its checks and defaults from the rebuild:
    // that case sorts.
    if (FPrestavby.empty() && SlucBezRazeni(uloziste, zive, spolu, ucinek)) return;
    TKlice klicePopsanych, kliceZivych;
    auto d = SerazenaOmezeni(uloziste, klicePopsanych);
    auto z = ZiveSeznam(zive, kliceZivych);
    // The live constraints whose names a rebuilt table's new defaults take go first there.
    if (!FPrestavby.empty()) {
        for (const auto& l : z)
            if (TPrestavbaTabulky* r = Prestavba(l.Objekt->FVlastniTabulka))
                if (std::any_of(d.begin(), d.end(),
                                [&](const auto& p) { return p.Klic == l.Klic && p.Objekt->C->Typ == coDefault; }))
                    r->P.ZruseneOmezeni.emplace_back(l.Jmeno);
        std::erase_if(d, [&](const auto& p) { return Prestavovana(p.Objekt->T->JmenoSys); });
        std::erase_if(z, [&](const auto& l) { return Prestavovana(l.Objekt->FVlastniTabulka); });
    }
    auto shoda = [&](const PolozkaOmezeni<TPopsaneOmezeni>& p, const PolozkaOmezeni<TPomConstraintObject>& l) {
        if (p.Klic != l.Klic || !spolu(p, l)) return false;
        ucinek(p, l, true);
        return true;
    };
    auto chybi = [&](const PolozkaOmezeni<TPopsaneOmezeni>& p) {
        const TplgJmenoOmezeni j = plgRozeberJmenoOmezeni(p.Jmeno);
        const std::string polozka(p.Jmeno);
        std::string prikaz;
        if (j.Druh == "DF") {
            if (JePridavanyDefault(polozka)) return;
            prikaz = Format("ALTER TABLE %s ADD CONSTRAINT %s DEFAULT %s FOR %s",
                            {plgJmenoSQL(j.Tabulka), plgJmenoSQL(p.Jmeno), p.Objekt->C->Vyraz, SloupceSQL(j.Atributy)});
        } else if (j.Druh == "CK") {
            prikaz = Format("ALTER TABLE %s ADD CONSTRAINT %s CHECK (%s)",
                            {plgJmenoSQL(j.Tabulka), plgJmenoSQL(p.Jmeno), p.Objekt->C->Vyraz});
        }
        PridejDoSL_Tab(j.Tabulka, polozka, kPridatPredKoncem, prikaz, plgHlaska(148));
    };
    auto prebyva = [&](const PolozkaOmezeni<TPomConstraintObject>& l) {
        ZrusPrebyvajiciOmezeni(l.Objekt->FVlastniTabulka, std::string(l.Jmeno));
    };
    Sluc(d, z, shoda, chybi, prebyva);
}

void Tx::KontrolujOmezeni_FK(const TSeznamCizichKlicu& zive) {
    std::vector<TPopsaneOmezeni> uloziste;
    TKlice klicePopsanych, kliceZivych;
    auto d = SerazenaOmezeni(PopsanaOmezeni(), {coForeignKey}, uloziste, klicePopsanych);
    auto z = ZiveSeznam(zive, kliceZivych);
    // A rebuilt table makes its own keys; the keys of other tables that
    // reference it go and come back inside its rebuild.
    std::erase_if(d, [&](const auto& p) {
        if (Prestavovana(p.Objekt->T->JmenoSys)) return true;
        TPrestavbaTabulky* r = Prestavba(p.Objekt->C->CiziTabulka);
        if (r) r->P.ObnoveneCiziKlice.push_back(plgPridejOmezeni(*p.Objekt->T, *p.Objekt->C));
        return r != nullptr;
    });
    std::erase_if(z, [&](const auto& l) {
        if (Prestavovana(l.Objekt->FVlastniTabulka)) return true;
        TPrestavbaTabulky* r = Prestavba(l.Objekt->FTabulka);
        if (r) r->P.CiziKlice.emplace_back(l.Objekt->FVlastniTabulka, std::string(l.Jmeno));
        return r != nullptr;
    });
    auto shoda = [&](const PolozkaOmezeni<TPopsaneOmezeni>& p, const PolozkaOmezeni<TPomConstraintFKObject>& l) {
        if (p.Klic != l.Klic) return false;
        const TplgCastiJmenaOmezeni j = plgCastiJmenaOmezeni(p.Jmeno);
        const TplgConstraintTabulky& c = *p.Objekt->C;
        if (!SameText(j.Tabulka, l.Objekt->FVlastniTabulka) || !SameText(c.CiziTabulka, l.Objekt->FTabulka))
            return false;
        if (!plgStejneSeznamy(c.CiziAtributy, l.Objekt->FAtributy) &&
            SerazenySeznam(c.CiziAtributy) != SerazenySeznam(l.Objekt->FAtributy))
            return false;
        // Either end of the key in the way of a column change.
        const TplgMenenySloupec* zmena = Prekazi(j.Tabulka, TplgZavisly::CiziKlic, c.VlastniAtributy);
        if (!zmena) zmena = Prekazi(l.Objekt->FTabulka, TplgZavisly::CiziKlic, l.Objekt->FAtributy);
        if (zmena) {
            Uvolni(l.Objekt->FVlastniTabulka, std::string(l.Jmeno), *zmena, plgPridejOmezeni(*p.Objekt->T, c));
            return true;
        }
        if (l.Objekt->FBlokovano != 0)
            PridejDoSL_Tab(std::string(j.Tabulka), std::string(p.Jmeno), kPridatPredKoncem,
                           Format("ALTER TABLE %s WITH CHECK CHECK CONSTRAINT %s", {plgJmenoSQL(j.Tabulka), plgJmenoSQL(p.Jmeno)}),
                           plgHlaska(147));
        return true;
    };
    auto chybi = [&](const PolozkaOmezeni<TPopsaneOmezeni>& p) {
        const TplgJmenoOmezeni j = plgRozeberJmenoOmezeni(p.Jmeno);
        const TplgConstraintTabulky& c = *p.Objekt->C;
        std::string prikaz;
        if (j.Druh == "FK")
            prikaz = Format("ALTER TABLE %s ADD CONSTRAINT %s FOREIGN KEY (%s) REFERENCES %s (%s)",
                            {plgJmenoSQL(j.Tabulka), plgJmenoSQL(p.Jmeno), SloupceSQL(j.Atributy),
                             plgJmenoSQL(c.CiziTabulka), SloupceSQL(c.CiziAtributy)});
        PridejDoSL_Tab(j.Tabulka, std::string(p.Jmeno), kPridatPredKoncem, prikaz, plgHlaska(148));
    };
    auto prebyva = [&](const PolozkaOmezeni<TPomConstraintFKObject>& l) {
        const std::string& tabulka = l.Objekt->FVlastniTabulka;
        const std::string jmeno(l.Jmeno);
        if (tabulka.empty()) {
            PridejDoSL_Tab("??????", jmeno, kPridatZaZacatkem, "", plgHlaska(140));
            return;
        }
        PridejDoSL_Tab(tabulka, jmeno, kPridatZaZacatkem,
                       Format("ALTER TABLE %s DROP CONSTRAINT %s", {plgJmenoSQL(tabulka), plgJmenoSQL(jmeno)}),
                       plgHlaska(140));
    };
    Sluc(d, z, shoda, chybi, prebyva);
}

// ---------------------------------------------------------------- routines and triggers

namespace {

std::vector<Polozka<TplgObjektDB>> SeznamObjektu(const TSeznamObjektu& objekty) {
    std::vector<Polozka<TplgObjektDB>> seznam;
    seznam.reserve(objekty.size());
    // Jmeno receives Klic in its original case, not the object's Jmeno. Routines use it as their
    // name, while the trigger check takes the name from Objekt->Jmeno instead.
    for (const TplgObjektDB& o : objekty) seznam.push_back({UpperCase(o.Klic), &o, o.Klic});
    Serad(seznam);
    return seznam;
}

// The described text as an ALTER: the CREATE that heads it (after any
// comments) becomes ALTER, so the comments stay where they were.
std::string JakoAlter(const std::string& text) {
    const size_t p = plgPoziceCREATE(text);
    if (p == std::string::npos) return "ALTER" + text.substr(std::min<size_t>(6, text.size()));
    return text.substr(0, p) + "ALTER" + text.substr(p + 6);
}

// A described text against a live one: the catalogue gives a module's text
// from its first CREATE on, so the described one is taken the same way.
bool StejneTexty(const TplgObjektDB& popsany, const TplgObjektDB& zivy) {
    return plgStejneTextyObjektu(plgTextOdCREATE(popsany.Text), zivy.Text);
}

// owner.name as it goes into a statement.
std::string JmenoSVlastnikem(const std::string& vlastnik, const std::string& jmeno) {
    if (vlastnik.empty()) return plgJmenoSQL(jmeno);
    return plgJmenoSQL(vlastnik) + "." + plgJmenoSQL(jmeno);
}

// The merge of routines and triggers: the live list is looked ahead first.
template <class Shoda, class Chybi, class Prebyva>
void SlucObjekty(const std::vector<Polozka<TplgObjektDB>>& d, const std::vector<Polozka<TplgObjektDB>>& z, Shoda shoda,
                 Chybi chybi, Prebyva preskoceny) {
    auto vse = [](const Polozka<TplgObjektDB>&) { return true; };
    size_t i = 0, j = 0;
    // Pairs by key alone, unlike Sluc; whether the texts differ is left to shoda. As both lists
    // are sorted, only the look-ahead for the larger of two different keys' lists can succeed.
    // With d = A, C and z = C, A is not found in z, C is found in d at 1, so A is reported as
    // missing and C is paired.
    while (i < d.size() && j < z.size()) {
        if (d[i].Klic == z[j].Klic) {
            shoda(d[i], z[j]);
            ++i;
            ++j;
            continue;
        }
        const int k = NajdiDale(z, j + 1, d[i].Klic, vse);
        if (k >= 0) {
            for (size_t x = j; x < static_cast<size_t>(k); ++x) preskoceny(z[x]);
            shoda(d[i], z[static_cast<size_t>(k)]);
            j = static_cast<size_t>(k) + 1;
            ++i;
            continue;
        }
        const int m = NajdiDale(d, i + 1, z[j].Klic, vse);
        if (m >= 0) {
            for (size_t x = i; x < static_cast<size_t>(m); ++x) chybi(d[x]);
            shoda(d[static_cast<size_t>(m)], z[j]);
            i = static_cast<size_t>(m) + 1;
            ++j;
            continue;
        }
        preskoceny(z[j]);
        chybi(d[i]);
        ++i;
        ++j;
    }
    for (; i < d.size(); ++i) chybi(d[i]);
    for (; j < z.size(); ++j) preskoceny(z[j]);
}

}  // namespace

void Tx::KontrolujRutiny(const TSeznamObjektu& zive, const TSeznamObjektu& popsane, bool funkce) {
    const auto d = SeznamObjektu(popsane);
    const auto z = SeznamObjektu(zive);
    auto shoda = [&](const Polozka<TplgObjektDB>& p, const Polozka<TplgObjektDB>& l) {
        if (StejneTexty(*p.Objekt, *l.Objekt)) return;
        PridejDoSL_UProc(p.Jmeno, plgHlaska(funkce ? 157 : 154), JakoAlter(p.Objekt->Text));
    };
    auto chybi = [&](const Polozka<TplgObjektDB>& p) {
        PridejDoSL_UProc(p.Jmeno, plgHlaska(funkce ? 155 : 152), p.Objekt->Text);
        PridejDoSL_UProc(p.Jmeno, "$PRAVA$" + plgHlaska(funkce ? 156 : 153),
                         Format("GRANT ALL ON %s TO PUBLIC", {JmenoSVlastnikem(p.Objekt->Vlastnik, p.Objekt->Jmeno)}));
    };
    // Routines no longer described stay in the database.
    SlucObjekty(d, z, shoda, chybi, [](const Polozka<TplgObjektDB>&) {});
}

void Tx::KontrolujUlozeneProcedury(const TSeznamObjektu& zive, const TSeznamObjektu& popsane) {
    KontrolujRutiny(zive, popsane, false);
}

void Tx::KontrolujUzivatelskeFunkce(const TSeznamObjektu& zive, const TSeznamObjektu& popsane) {
    KontrolujRutiny(zive, popsane, true);
}

void Tx::KontrolujTriggers(const TSeznamObjektu& zive, const TSeznamObjektu& popsane) {
    auto d = SeznamObjektu(popsane);
    auto z = SeznamObjektu(zive);
    // A rebuilt table's trigger is made by the rebuild; its old ones go with the old table.
    std::erase_if(d, [&](const auto& p) { return Prestavovana(p.Objekt->Tabulka); });
    std::erase_if(z, [&](const auto& l) { return Prestavovana(l.Objekt->Tabulka); });
    auto polozka = [](const TplgObjektDB& o) { return "$TRIGGER$" + o.Jmeno; };
    auto shoda = [&](const Polozka<TplgObjektDB>& p, const Polozka<TplgObjektDB>& l) {
        const TplgObjektDB& o = *p.Objekt;
        if (!StejneTexty(o, *l.Objekt))
            PridejDoSL_Tab(o.Tabulka, polozka(o), kPridatNaKonec, JakoAlter(o.Text), plgHlaska(161));
        // The trigger of ENABLE TRIGGER is named without its schema: it is the table's.
        if (l.Objekt->Vypnuto)
            PridejDoSL_Tab(l.Objekt->Tabulka, polozka(*l.Objekt), kPridatPredKoncem,
                           Format("ALTER TABLE %s ENABLE TRIGGER %s",
                                  {JmenoSVlastnikem(l.Objekt->VlastnikTabulky, l.Objekt->Tabulka),
                                   plgJmenoSQL(l.Objekt->Jmeno)}),
                           plgHlaska(160));
    };
    auto chybi = [&](const Polozka<TplgObjektDB>& p) {
        PridejDoSL_Tab(p.Objekt->Tabulka, polozka(*p.Objekt), kPridatNaKonec, p.Objekt->Text, plgHlaska(158));
    };
    auto prebyva = [&](const Polozka<TplgObjektDB>& l) {
        PridejDoSL_Tab(l.Objekt->Tabulka, polozka(*l.Objekt), kPridatZaZacatkem,
                       Format("DROP TRIGGER %s", {JmenoSVlastnikem(l.Objekt->Vlastnik, l.Objekt->Jmeno)}),
                       plgHlaska(159));
    };
    SlucObjekty(d, z, shoda, chybi, prebyva);
}

// ---------------------------------------------------------------- indexes

void Tx::KontrolujIndex(const TSeznamIndexu& zive) {
    struct Popsany : TPopsaneOmezeni {
        const std::string& Tabulka() const { return T->JmenoSys; }
        const std::string& Jmeno() const { return C->JmenoSys; }
        const std::string& Atributy() const { return C->Atributy; }
        bool Clustered() const { return Typ == coIndexClustered; }
    };
    std::vector<Popsany> d;
    for (const TPopsaneOmezeni& p : OmezeniTabulek(PopsanaOmezeni(), {coIndex, coIndexClustered})) d.push_back({p});
    auto klic = [](const std::string& s) { return UpperCase(s); };
    std::map<std::string, std::string> uvolnene;  // table + LF + columns -> the changed column
    // A live index in the way of a column change is dropped before it; a
    // described one on its columns is then missing and comes back after.
    auto uvolni = [&](std::string_view klicTabulky, const TIndexKontrola& index, const TplgMenenySloupec& zmena) {
        uvolnene[std::string(klicTabulky) + '\n' + SerazenySeznam(index.Atributy)] = zmena.Sloupec;
        PridejDoSL_Tab(zmena.Tabulka, index.Jmeno, kPridatZaZacatkem,
                       Format("DROP INDEX %s.%s", {plgJmenoSQL(zmena.Tabulka), plgJmenoSQL(index.Jmeno)}),
                       Format(kPopisUvolneni, {zmena.Sloupec}));
    };
    auto vytvor = [](const std::string& uvod, const Popsany& p) {
        return Format("%s CREATE %s INDEX %s ON %s (%s)",
                      {uvod, p.Clustered() ? "CLUSTERED" : "NONCLUSTERED", plgJmenoSQL(p.Jmeno()),
                       plgJmenoSQL(p.Tabulka()), SloupceSQL(p.Atributy())});
    };
    auto chybi = [&](const Popsany& p) {
        auto u = uvolnene.find(klic(p.Tabulka()) + '\n' + SerazenySeznam(p.Atributy()));
        PridejDoSL_Tab(p.Tabulka(), p.Jmeno(), kPridatPredKoncem, vytvor("", p),
                       u == uvolnene.end() ? plgHlaska(17) : Format(kPopisObnoveni, {u->second}));
    };
    auto shoda = [&](const Popsany& p, const TIndexKontrola& z) {
        if (!SameText(z.Jmeno, p.Jmeno()))
            PridejDoSL_Tab(p.Tabulka(), z.Jmeno, kPridatPredKoncem,
                           Format("EXEC sp_rename %s, %s, 'INDEX' ",
                                  {plgQuotedStrN(plgJmenoSQL(p.Tabulka()) + "." + plgJmenoSQL(z.Jmeno)),
                                   plgQuotedStrN(p.Jmeno())}),
                           plgHlaska(162));
        if (z.Clustered != p.Clustered())
            PridejDoSL_Tab(p.Tabulka(), p.Jmeno(), kPridatPredKoncem,
                           vytvor(Format("DROP INDEX %s.%s", {plgJmenoSQL(p.Tabulka()), plgJmenoSQL(p.Jmeno())}), p),
                           plgHlaska(16));
    };

    // What a merge of both sides sorted by table writes, without sorting
    // them: the live indexes grouped by table (each group in their order, as
    // a stable sort leaves it), a described index taking the first one of its
    // table's group not yet taken with the same columns; only what writes
    // statements is sorted, by table and then the side's own order.
    struct Skupina {
        std::string Klic;  // the table upper-case
        uint32_t Prvni = 0, Posledni = 0;  // the live indexes + 1, chained through `dalsi`
    };
    TIndexKlicu tabulky;
    std::vector<Skupina> skupiny;
    std::vector<uint32_t> dalsi(zive.size(), 0), skupinaZiveho(zive.size());
    std::vector<bool> odebrany(zive.size(), false);
    std::vector<std::pair<std::string_view, size_t>> uvolnit;
    for (size_t m = 0; m < zive.size(); ++m) {
        const size_t g = tabulky.Zarad(zive[m].first, static_cast<uint32_t>(skupiny.size()));
        if (g == skupiny.size()) skupiny.push_back({UpperCase(zive[m].first)});
        Skupina& s = skupiny[g];
        if (s.Posledni == 0) s.Prvni = static_cast<uint32_t>(m + 1);
        else dalsi[s.Posledni - 1] = static_cast<uint32_t>(m + 1);
        s.Posledni = static_cast<uint32_t>(m + 1);
        skupinaZiveho[m] = static_cast<uint32_t>(g);
    }
    for (size_t m = 0; m < zive.size(); ++m) {
        const std::string& klicTabulky = skupiny[skupinaZiveho[m]].Klic;
        if (Prestavovana(klicTabulky)) {
            odebrany[m] = true;
            continue;
        }
        if (!Prekazi(klicTabulky, TplgZavisly::Index, zive[m].second.Atributy)) continue;
        odebrany[m] = true;
        uvolnit.emplace_back(klicTabulky, m);
    }
    std::sort(uvolnit.begin(), uvolnit.end());
    for (const auto& [klicTabulky, m] : uvolnit)
        uvolni(klicTabulky, zive[m].second, *Prekazi(klicTabulky, TplgZavisly::Index, zive[m].second.Atributy));
    struct Zapis {
        std::string Klic;
        size_t Popsany;
        size_t Zivy;  // zive.size(): none, the index is missing
    };
    std::vector<Zapis> zapisy;
    const TplgTabulkaDef* tabulka = nullptr;
    int g = -1;
    for (size_t k = 0; k < d.size(); ++k) {
        PripravPopsane(d, k);
        const Popsany& p = d[k];
        if (p.T != tabulka) {
            tabulka = p.T;
            g = Prestavovana(p.Tabulka()) ? -2 : tabulky.Najdi(p.Tabulka());
        }
        if (g == -2) continue;
        size_t nalezeny = zive.size();
        for (uint32_t m = g < 0 ? 0 : skupiny[static_cast<size_t>(g)].Prvni; m != 0; m = dalsi[m - 1])
            if (!odebrany[m - 1] && plgStejneSeznamy(zive[m - 1].second.Atributy, p.Atributy())) {
                nalezeny = m - 1;
                break;
            }
        if (nalezeny < zive.size()) {
            odebrany[nalezeny] = true;
            const TIndexKontrola& z = zive[nalezeny].second;
            if (SameText(z.Jmeno, p.Jmeno()) && z.Clustered == p.Clustered()) continue;
        }
        zapisy.push_back({g < 0 ? klic(p.Tabulka()) : skupiny[static_cast<size_t>(g)].Klic, k, nalezeny});
    }
    std::sort(zapisy.begin(), zapisy.end(), [](const Zapis& x, const Zapis& y) {
        const int c = x.Klic.compare(y.Klic);
        return c != 0 ? c < 0 : x.Popsany < y.Popsany;
    });
    for (const Zapis& z : zapisy) {
        if (z.Zivy == zive.size()) chybi(d[z.Popsany]);
        else shoda(d[z.Popsany], zive[z.Zivy].second);
    }
}

// ---------------------------------------------------------------- end of the block

void Tx::Uzavri() {
    ZavriTabulku();
    FTabulka = 0;
    FDefTabulky = nullptr;
    FPole.clear();
    FNalezeno = 0;
    if (FUzavreno) return;
    FUzavreno = true;
    // The rebuilds come last among the table changes, in their own databases,
    // once every step has said what they must carry.
    const std::string testDB = FTestDB;
    for (const TPrestavbaTabulky& p : FPrestavby) {
        FTestDB = p.Databaze;
        const TplgTabulkaDef& t = *FDefinice.Tabulka(p.Tabulka);
        PridejDoSL_Tab(t.JmenoSys, p.Sloupec, kPridatPredKoncem, plgPrestavbaTabulky(t, p.P), p.Popis);
    }
    FTestDB = testDB;
}

bool Tx::Konec() {
    Uzavri();
    if (FXSL.empty()) return true;
    return plgAlterStruktury(FHelios, FStromTabulek, FXSL, FStromRutin);
}

}  // namespace plg
