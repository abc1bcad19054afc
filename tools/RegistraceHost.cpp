#include "tools/RegistraceHost.h"

#include <algorithm>
#include <string_view>

#include "base/plgError.h"
#include "base/plgText.h"
#include "browse/plgAkce.h"

namespace plg::test {

namespace {

// Quotes at most the first 200 characters of the batch. Being noreturn, it can close functions
// that return a value, such as Literal.
[[noreturn]] void Nezname(std::string_view co, std::string_view davka) {
    throw Error("MetaDB: " + std::string(co) + " in batch:\r" + std::string(davka.substr(0, 200)));
}

// Position just after the first `hledane` at or after `od`; the batch must hold it.
size_t Za(std::string_view s, std::string_view hledane, size_t od = 0) {
    const size_t p = s.find(hledane, od);
    if (p == std::string_view::npos) Nezname("missing \"" + std::string(hledane) + "\"", s);
    return p + hledane.size();
}

bool Obsahuje(std::string_view s, std::string_view hledane) { return s.find(hledane) != std::string_view::npos; }

// A literal N'...' or '...' with doubled apostrophes.
std::string Literal(std::string_view s, size_t& p) {
    // The N is optional. The cursor ends just past the closing apostrophe, so callers can read on
    // from there: N'a''b' read from 0 gives a'b and leaves p at 7.
    if (p < s.size() && s[p] == 'N') ++p;
    if (p >= s.size() || s[p] != '\'') Nezname("no literal at " + std::to_string(p), s);
    std::string out;
    for (++p; p < s.size(); ++p) {
        if (s[p] != '\'') {
            out += s[p];
            continue;
        }
        if (p + 1 < s.size() && s[p + 1] == '\'') {
            out += '\'';
            ++p;
            continue;
        }
        ++p;
        return out;
    }
    Nezname("unterminated literal", s);
}

// Most callers pass a marker that begins with \r, which ties the match to the start of a line; the
// same name in the middle of a line is then passed over.
std::string LiteralZa(std::string_view s, std::string_view hledane, size_t od = 0) {
    size_t p = Za(s, hledane, od);
    return Literal(s, p);
}

// Moves p only after a number has been read: "-12," from 0 gives -12 and leaves p on the comma at
// 3.
int CisloNa(std::string_view s, size_t& p) {
    size_t k = p;
    if (k < s.size() && s[k] == '-') ++k;
    while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k;
    if (k == p) Nezname("no number at " + std::to_string(p), s);
    const int v = StrToInt(s.substr(p, k - p));
    p = k;
    return v;
}

int CisloZa(std::string_view s, std::string_view hledane, size_t od = 0) {
    size_t p = Za(s, hledane, od);
    return CisloNa(s, p);
}

// NULL, a literal or a number.
std::optional<std::string> HodnotaNa(std::string_view s, size_t& p) {
    // NULL has to be tested before the N of a literal, because it begins with N too and Literal
    // would reject it for want of an apostrophe.
    if (s.substr(p, 4) == "NULL") {
        p += 4;
        return std::nullopt;
    }
    if (s[p] == 'N' || s[p] == '\'') return Literal(s, p);
    // Numbers come back as text so that one return type serves both kinds; callers that need an
    // int convert it again with StrToInt.
    return std::to_string(CisloNa(s, p));
}

std::optional<std::string> HodnotaZa(std::string_view s, std::string_view hledane, size_t od = 0) {
    size_t p = Za(s, hledane, od);
    return HodnotaNa(s, p);
}

// GUIDs serve as map keys, so one case for them lets the same GUID written in either case reach
// the same row.
std::string Klic(std::string guid) { return UpperCase(guid); }

// The TabExtKom blocks of a batch, each under the browse number @Cislo.
void Akce(MetaDB& db, std::string_view s, size_t od, int cislo) {
    const std::string_view zacatek = "SET @GUID = CAST(CAST(";
    size_t p = s.find(zacatek, od);
    while (p != std::string_view::npos) {
        // The start of the next block bounds this one. Without the cut, a marker missing here
        // would be found in the following action and its value taken silently.
        const size_t dalsi = s.find(zacatek, p + zacatek.size());
        const std::string_view b = s.substr(p, dalsi == std::string_view::npos ? std::string_view::npos : dalsi - p);
        const std::string guid = Klic(LiteralZa(b, zacatek));
        MetaExtKom r;
        // Called for its check: the position is dropped, but a block that does not take its browse
        // number from @Cislo fails here.
        Za(b, "\rIdBrowse=@Cislo,");
        r.IdBrowse = cislo;
        r.Popis = LiteralZa(b, "\rPopis=");
        r.UP = LiteralZa(b, "\rUP=");
        // NULL inside ISNULL means the batch has no hot key of its own: an existing row then keeps
        // its key and a new row gets 0.
        const std::optional<std::string> hotKey = HodnotaZa(b, "\rHotKey=ISNULL(");
        r.Skupina = LiteralZa(b, "\rSkupina=");
        r.NazevPodmenu = LiteralZa(b, "\rNazevPodmenu=");
        r.PoradiVPodmenu = CisloZa(b, "\rPoradiVPodmenu=");
        r.Napoveda = LiteralZa(b, "\rNapoveda=");
        r.VerejnaAkce = CisloZa(b, "\rVerejnaAkce=");
        // The block holds an UPDATE and an INSERT. Parametry belongs to the UPDATE when it is
        // assigned before this WHERE; otherwise the stored value has to survive.
        const size_t where = Za(b, "WHERE GUID = @GUID");
        const size_t parUpdate = b.find(",Parametry=");
        // The values of the INSERT carry no names, so the last ones are reached by position: past
        // the author, over the Napoveda literal and the VerejnaAkce number, to the Parametry
        // literal. Reading them through Literal and CisloNa keeps commas inside the texts from
        // being taken for separators.
        size_t v = Za(b, ",@DatPorizeni,@Autor,", Za(b, "\rVALUES(3,@Cislo,@GUID,"));
        Literal(b, v);  // Napoveda
        v = Za(b, ",", v);
        CisloNa(b, v);  // VerejnaAkce
        v = Za(b, ",", v);
        const std::string parametryInsert = Literal(b, v);

        auto it = db.ExtKom.find(guid);
        if (it != db.ExtKom.end()) {
            // The old HotKey and Parametry must be read before the row is overwritten below.
            r.HotKey = hotKey ? StrToInt(*hotKey) : it->second.HotKey;
            r.Parametry = parUpdate != std::string_view::npos && parUpdate < where
                              ? LiteralZa(b, ",Parametry=")
                              : it->second.Parametry;
            it->second = r;
        } else {
            r.HotKey = hotKey ? StrToInt(*hotKey) : 0;
            r.Parametry = parametryInsert;
            db.ExtKom[guid] = r;
        }
        // After the last block dalsi is npos, which ends the loop.
        p = dalsi;
    }
}

// Finds the lowest positive number that no overview holds: with 1, 2 and 4 taken it returns 3. The
// numbers are gathered in a set first because Prehledy is keyed by name.
int PrvniVolne(const MetaDB& db) {
    std::set<int> obsazene;
    for (const auto& [jmeno, r] : db.Prehledy) obsazene.insert(r.Cislo);
    int c = 1;
    while (obsazene.count(c)) ++c;
    return c;
}

void Prehled(MetaDB& db, std::string_view s) {
    const std::string nazevSys = LiteralZa(s, "\rSET @NazevSys = ");
    const std::string skupina = LiteralZa(s, "\rSET @Skupina = ");
    const std::string blob = LiteralZa(s, "\rSET @BlobTab = ");
    const int jeToDBView = CisloZa(s, "\rSET @JeToDBView = ");
    // The view is forgotten first and entered again further down when @JeToDBView is 1, so an
    // overview that stops being a view loses its old one. View names are kept in lower case.
    db.Views.erase(LowerCase(nazevSys));

    auto it = db.Prehledy.find(nazevSys);
    // A known overview keeps its number, so a second run changes no numbers. A new one takes the
    // lowest free number; beyond MaxCisloPrehledu the batch fails with its own RAISERROR text.
    if (it == db.Prehledy.end()) {
        const int cislo = PrvniVolne(db);
        if (cislo <= 0 || cislo > db.MaxCisloPrehledu) throw Error(LiteralZa(s, "RAISERROR("));
        it = db.Prehledy.emplace(nazevSys, MetaPrehled{.Cislo = cislo}).first;
    }
    MetaPrehled& r = it->second;
    const std::optional<std::string> pomocnicek = HodnotaZa(s, "\rPomocnicek=");
    // NULL and an empty text both end up as "" here; the flag beside the value keeps them apart.
    // DefAttrs is handled the same way.
    r.Pomocnicek = pomocnicek.value_or("");
    r.PomocnicekNULL = !pomocnicek;
    r.Nazev = LiteralZa(s, "\rNazev=");
    r.BlobTableName = blob;
    r.Skupina = skupina;
    r.DefView = LiteralZa(s, "\rDefView=");
    const std::optional<std::string> defAttrs = HodnotaZa(s, "\rDefAttrs=");
    r.DefAttrs = defAttrs.value_or("");
    r.DefAttrsNULL = !defAttrs;
    r.Systemovy = 1;
    r.JeToDBView = jeToDBView;

    if (jeToDBView == 1) {
        // The first EXEC after the condition must create the view under this very name. The search
        // for the grant starts behind that literal, so it finds the second EXEC.
        const size_t prvni = Za(s, "\rIF @JeToDBView = 1\rBEGIN\rEXEC(");
        size_t p = prvni;
        const std::string vytvor = Literal(s, p);
        if (!vytvor.starts_with("CREATE VIEW dbo." + nazevSys + " AS ")) Nezname("view statement", s);
        db.Views.insert(LowerCase(nazevSys));
        if (LiteralZa(s, "\rEXEC(", p) != "GRANT ALL ON dbo." + nazevSys + " TO PUBLIC") Nezname("grant", s);
    }
    // Actions hang on the browse number, which is the overview's number plus an offset: number 7
    // with an offset of 1000 gives 1007. The stored overview keeps 7.
    const size_t poOffsetu = Za(s, "\rSET @Cislo = @Cislo + ");
    size_t p = poOffsetu;
    const int cisloBrowse = r.Cislo + CisloNa(s, p);

    if (Obsahuje(s, "\rSET @Soudek = ")) {
        const std::optional<std::string> predek = HodnotaZa(s, "\rSET @NazevSysPredek = ");
        const std::string soudek = LiteralZa(s, "\rSET @Soudek = ");
        const int poradi = CisloZa(s, "\rSET @Poradi = ");
        std::optional<int> idPredek;
        if (predek) {
            auto pr = db.Soudky.find(*predek);
            // The predecessor counts when its row already exists and lies in the same Soudek;
            // otherwise the link stays empty. A predecessor therefore has to be registered before
            // its followers.
            if (pr != db.Soudky.end() && pr->second.Soudek == soudek) idPredek = pr->second.ID;
        }
        auto so = db.Soudky.find(nazevSys);
        // An existing row keeps its ID, because IDPredek of other rows and the entries in
        // PravaSoudky refer to it. DalsiIDSoudku moves on just for new rows.
        if (so == db.Soudky.end()) so = db.Soudky.emplace(nazevSys, MetaSoudek{.ID = db.DalsiIDSoudku++}).first;
        so->second.Soudek = soudek;
        so->second.Skupina = skupina;
        so->second.IDPredek = idPredek;
        so->second.Poradi = poradi;
    } else if (Obsahuje(s, "\rDELETE FROM TabSoudky WHERE BrowseID = @NazevSys AND Systemovy = 1\r")) {
        auto so = db.Soudky.find(nazevSys);
        if (so != db.Soudky.end()) {
            // The ID is copied out because the row is erased last. Followers lose their link and
            // the rights to this ID go first, so nothing is left pointing at a missing row.
            const int id = so->second.ID;
            for (auto& [jmeno, radek] : db.Soudky)
                if (radek.IDPredek == id) radek.IDPredek.reset();
            std::erase_if(db.PravaSoudky, [id](const auto& pravo) { return pravo.second == id; });
            db.Soudky.erase(so);
        }
    } else {
        Nezname("group part", s);
    }
    // Blocks are sought from the offset line on, where @Cislo has become the browse number.
    Akce(db, s, poOffsetu, cisloBrowse);
}

// Replaces the whole row under its GUID, so running the same batch again gives an equal row and
// not a second one.
void Vazba(MetaDB& db, std::string_view s) {
    const std::string guid = Klic(LiteralZa(s, "SET @GUIDVazby = CAST(CAST("));
    MetaVazba v;
    v.Popis = LiteralZa(s, "\rPopis = ");
    v.Skupina = LiteralZa(s, "\rSkupina = ");
    v.TabL = LiteralZa(s, "\rTabL = ");
    v.NazevLP = LiteralZa(s, "\rNazevLP = ");
    v.NazevLPSys = LiteralZa(s, "\rNazevLPSys = ");
    v.TypLP = CisloZa(s, "\rTypLP = ");
    v.TabP = LiteralZa(s, "\rTabP = ");
    v.NazevPL = LiteralZa(s, "\rNazevPL = ");
    v.NazevPLSys = LiteralZa(s, "\rNazevPLSys = ");
    v.TypPL = CisloZa(s, "\rTypPL = ");
    v.Podminka = LiteralZa(s, "\rPodminka = ");
    db.Vazby[guid] = v;
}

// Numbers the listed groups as one run. If some already have an order, the run starts where the
// lowest of them stood: a lowest order of 5 gives offset 4, and orders 1, 2 become 5, 6, also on a
// repeated run. If none has, the offset is the highest order in use, so after 9 the run goes on
// with 10.
void PoradiSoudku(MetaDB& db, std::string_view s) {
    std::set<std::string> seznam;
    size_t p = Za(s, "WHERE Soudek IN(");
    while (true) {
        seznam.insert(Literal(s, p));
        if (s[p] != ',') break;
        ++p;
    }
    int offset = 0;
    if (!db.SoudkyPoradi.empty()) {
        std::optional<int> minimum;
        for (const auto& [soudek, poradi] : db.SoudkyPoradi)
            if (seznam.count(soudek)) minimum = std::min(minimum.value_or(poradi), poradi);
        offset = minimum.value_or(0);
        if (offset > 0) {
            offset -= 1;
        } else {
            for (const auto& [soudek, poradi] : db.SoudkyPoradi) offset = std::max(offset, poradi);
        }
    }
    size_t k = s.find("\rSET @Poradi = ");
    while (k != std::string_view::npos) {
        // 15 is the length of the marker just found. The cursor then passes the number, so the
        // WHERE found next is the one that follows this order.
        size_t c = k + 15;
        const int poradi = CisloNa(s, c) + offset;
        db.SoudkyPoradi[LiteralZa(s, "WHERE Soudek = ", c)] = poradi;
        k = s.find("\rSET @Poradi = ", c);
    }
    // Orders of groups that no row in Soudky uses are dropped. The batches that fill Soudky must
    // therefore run before this one, or the orders just written vanish again.
    std::set<std::string> pouzite;
    for (const auto& [browse, radek] : db.Soudky) pouzite.insert(radek.Soudek);
    std::erase_if(db.SoudkyPoradi, [&](const auto& r) { return !pouzite.count(r.first); });
}

void Hlasky(MetaDB& db, std::string_view s) {
    if (!s.ends_with("\tVALUES (SRC.GUID, SRC.Jazyk, SRC.Hlaska, SRC.Skupina );\r")) Nezname("MERGE end", s);
    size_t p = s.find("CAST(CAST(");
    while (p != std::string_view::npos) {
        // 10 is the length of "CAST(CAST(". From there the cursor walks GUID, language, text and
        // group of one row. As Literal steps over whole texts and the next search starts behind
        // them, a marker inside a message does no harm.
        size_t c = p + 10;
        const std::string guid = Klic(Literal(s, c));
        c = Za(s, "\r, ", c);
        const int jazyk = CisloNa(s, c);
        c = Za(s, "\r, ", c);
        const std::string text = Literal(s, c);
        c = Za(s, "\r, ", c);
        const std::string skupina = Literal(s, c);
        // GUID and language form the key together, so translations of one message stand side by
        // side and a repeated pair replaces the earlier text.
        db.ExtHlasky[{guid, jazyk}] = {text, skupina};
        p = s.find("CAST(CAST(", c);
    }
}

void ExterniAtribut(MetaDB& db, std::string_view s) {
    const int externi = CisloZa(s, "\rSET @Externi = ");
    if (externi == 1) {
        size_t p = Za(s, "\rEXEC dbo.hp_ExterniTabulka ");
        const std::string tabulka = Literal(s, p);
        // Steps over the comma between the two arguments of the call.
        ++p;
        const std::string atribut = Literal(s, p);
        db.ExterniSloupce.insert({tabulka, atribut});
    }
    size_t p = Za(s, "\rWHERE NazevTabulkySys=");
    const std::string tabulka = Literal(s, p);
    p = Za(s, " AND NazevAtrSys=", p);
    const std::string atribut = Literal(s, p);
    // Creates the row or updates the one already there; the fields below are then written in both
    // cases.
    MetaUzivAtr& r = db.UzivAtr[{tabulka, atribut}];
    r.Externi = externi;
    r.NazevAtrVer = LiteralZa(s, "\rNazevAtrVer=");
    r.TypAtr = LiteralZa(s, "\rTypAtr=");
    // A NULL definition is stored as the word NULL.
    r.Definice = HodnotaZa(s, "\rDefiniceAtr=").value_or("NULL");
    const std::optional<std::string> browse = HodnotaZa(s, "\rExtEd_BrowseID=");
    // NULL clears a number set earlier, so a DoplneniPrehledu batch for the same attribute has to
    // run after this one.
    r.ExtEd_BrowseID = browse ? std::optional<int>(StrToInt(*browse)) : std::nullopt;
    r.ExtEd_Atr = LiteralZa(s, "\rExtEd_Atr=");
}

void DoplneniPrehledu(MetaDB& db, std::string_view s) {
    const int offset = CisloZa(s, "SELECT @ExtEd_BrowseID = Cislo + ");
    const std::string nazevSys = LiteralZa(s, "WHERE NazevSys = ");
    auto it = db.Prehledy.find(nazevSys);
    // The number is looked up by name, so the overview must be registered already; if it is not,
    // the batch fails with its own RAISERROR text.
    if (it == db.Prehledy.end()) throw Error(LiteralZa(s, "RAISERROR("));
    size_t p = Za(s, "WHERE NazevTabulkySys = ");
    const std::string tabulka = Literal(s, p);
    p = Za(s, " AND NazevAtrSys = ", p);
    auto atr = db.UzivAtr.find({tabulka, Literal(s, p)});
    // An attribute without a row is passed over, as an UPDATE that matches no row would be.
    if (atr != db.UzivAtr.end()) atr->second.ExtEd_BrowseID = it->second.Cislo + offset;
}

void Proved(MetaDB& db, std::string_view davka) {
    // An entry's batch begins with its comment line; a section is only a comment.
    if (davka.starts_with("/* ")) {
        const size_t konec = davka.find(" */");
        if (konec == std::string_view::npos) Nezname("comment", davka);
        if (konec + 3 == davka.size()) return;
        if (davka[konec + 3] != '\r') Nezname("comment line", davka);
        davka = davka.substr(konec + 4);
    }
    if (Obsahuje(davka, "\rINSERT TabObecnyPrehled(")) return Prehled(db, davka);
    if (davka.starts_with("DECLARE @Cislo INT, @GUID BINARY(16), @DatPorizeni DATETIME, @Autor NVARCHAR(128)\r"))
        return Akce(db, davka, 0, CisloZa(davka, "\rSET @Cislo = "));
    if (Obsahuje(davka, "\rIF EXISTS(SELECT*FROM TabObecnaVazba WHERE GUIDVazby = @GUIDVazby)\r"))
        return Vazba(db, davka);
    if (davka.starts_with("DECLARE @Offset INT, @Poradi INT\r")) return PoradiSoudku(db, davka);
    if (davka.starts_with("WITH IMP (GUID, Jazyk, Hlaska, Skupina) AS ( \r")) return Hlasky(db, davka);
    if (davka.starts_with("IF NOT EXISTS(SELECT*FROM TabSkupinaExt WHERE Skupina = ")) {
        db.SkupinaExt.insert(LiteralZa(davka, "WHERE Skupina = "));
        return;
    }
    if (davka.starts_with("BEGIN TRANSACTION\rDECLARE @Externi BIT,")) return ExterniAtribut(db, davka);
    if (davka.starts_with("DECLARE @ExtEd_BrowseID INT\r")) return DoplneniPrehledu(db, davka);
    Nezname("unknown batch", davka);
}

// Stand-ins with the actions their browses are specified to offer.
class TdmPlgRozpisNahrada : public TplgAkcePrehledu {
public:
    using TplgAkcePrehledu::TplgAkcePrehledu;
    // Answers with the name of the module it stands in for, the same one it is registered under.
    std::string ClassName() const override { return "TdmPlgRozpis"; }
};

class TdmPlgPracovniciNahrada : public TplgAkcePrehledu {
public:
    TdmPlgPracovniciNahrada(const HeliosPtr& h, TplgBrowse b, const TplgEditorClass& e) : TplgAkcePrehledu(h, b, e) {
        // The callback is empty: the action can be found by its name, caption and GUID, but
        // running it does nothing.
        PridejAkci("UkazRozpis", "Ukaž rozpis...", [] {}, "{AFFE56C2-88C2-4C7B-91A9-8F1D0317F590}");
    }
    std::string ClassName() const override { return "TdmPlgPracovnici"; }
};

class TdmTabPrPostupNahrada : public TplgAkcePrehledu {
public:
    TdmTabPrPostupNahrada(const HeliosPtr& h, TplgBrowse b, const TplgEditorClass& e) : TplgAkcePrehledu(h, b, e) {
        // Here the action's name and its caption are the same text.
        PridejAkci("Přiřazení práce", "Přiřazení práce...", [] {}, "{02E83305-6654-468A-8A27-22852A58BEA9}");
    }
    std::string ClassName() const override { return "TdmTabPrPostup"; }
};

template <class T>
void ZaregistrujJeKdyzChybi(const char* jmeno) {
    if (!TplgAkcePrehleduClass(jmeno).JeRegistrovana()) plgRegistrujAkcePrehledu<T>(jmeno);
}

}  // namespace

void PripojMetaDB(FakeHelios& helios, MetaDB& db) {
    // The first function accepts whatever batch comes. The second holds db by reference, so the
    // MetaDB must live as long as the host can still execute batches.
    helios.OnExec([](const std::string&) { return true; },
                  [&db](const std::string& davka) {
                      // One batch is one transaction: nothing stays when it fails.
                      MetaDB kopie = db;
                      Proved(kopie, davka);
                      db = std::move(kopie);
                  });
}

void ZaregistrujChybejiciModuly() {
    ZaregistrujJeKdyzChybi<TdmPlgRozpisNahrada>("TdmPlgRozpis");
    ZaregistrujJeKdyzChybi<TdmPlgPracovniciNahrada>("TdmPlgPracovnici");
    ZaregistrujJeKdyzChybi<TdmTabPrPostupNahrada>("TdmTabPrPostup");
}

}  // namespace plg::test
