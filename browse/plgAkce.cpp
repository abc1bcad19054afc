#include "browse/plgAkce.h"

#include <algorithm>

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgGuid.h"
#include "base/plgScopeExit.h"
#include "base/plgSql.h"
#include "base/plgText.h"
#include "browse/plgEdit.h"
#include "core/plgAplikace.h"
#include "core/plgKonfigBase.h"
#include "core/plgMain.h"
#include "definitions/plgController.h"
#include "run/plgSpravce.h"

namespace plg {

namespace {

// Identity values come from the server, so the generated INSERT and UPDATE leave out both widths.
bool JeIdentita(const TplgAtributTabulky& a) { return a.Typ == taIdentity || a.Typ == taIdentity64; }

// The delete script leaves one "%s" for the ID; a trigger text inside it may
// hold its own "%", so the ID is put in by text, not by Format.
std::string DoplnID(const std::string& skript, const std::string& id) {
    // Only the first "%s" is replaced, and +2 steps over its two characters: "WHERE ID=%s" with ID
    // 12 gives "WHERE ID=12". A script without the marker comes back unchanged.
    const size_t pozice = skript.find("%s");
    if (pozice == std::string::npos) return skript;
    return skript.substr(0, pozice) + id + skript.substr(pozice + 2);
}

}  // namespace

// ---------------------------------------------------------------- action list

TplgAkctionContainer& TplgSeznamAkci::Pridej(std::unique_ptr<TplgAkctionContainer> akce) {
    // The list owns the action through a pointer, so the returned reference stays valid when the
    // vector grows and the caller may go on filling in fields.
    FPolozky.push_back(std::move(akce));
    return *FPolozky.back();
}

// Returns the first match in registration order, or null; the pointer stays owned by the list.
TplgAkctionContainer* TplgSeznamAkci::Najdi(const std::string& guid) const {
    for (const auto& a : FPolozky)
        if (SameText(a->GUID, guid)) return a.get();
    return nullptr;
}

// ---------------------------------------------------------------- registration batch

void TplgSeznamGUIDAkci::Over(const std::string& guid, const std::string& nazevSys, const std::string& trida) {
    // The leading brace is demanded on its own, so a GUID text without braces is refused whatever
    // Parse says of it.
    if (!TGUID::Parse(guid) || guid.empty() || guid.front() != '{')
        throw Error(Format("Chybne GUID externi akce %s - trida %s !", {nazevSys, trida}));
    // Upper case makes GUIDs that differ only in letter case count as duplicates. Inserting at the
    // lower_bound position keeps the list sorted, which the next binary search relies on.
    const std::string klic = UpperCase(guid);
    const auto it = std::lower_bound(FSeznam.begin(), FSeznam.end(), klic);
    if (it != FSeznam.end() && *it == klic)
        throw Error(Format("Duplicitni GUID externi akce %s - trida %s !", {nazevSys, trida}));
    FSeznam.insert(it, klic);
}

TplgSeznamGUIDAkci& plgRegistrovanaGUIDAkci() {
    // Allocated once on first use and not deleted, so the list outlives the static objects
    // destroyed at program exit.
    static TplgSeznamGUIDAkci* seznam = new TplgSeznamGUIDAkci();
    return *seznam;
}

std::string plgOdkazNaText(const std::string& text, TplgTxt txt) {
    // The number 0 and numbers past the table fall through to the text. Within the range the
    // message GUID wins even over a filled text; the message's own text is used only if both the
    // GUID and the text are empty.
    if (txt != 0 && txt < kPocetHlasek) {
        const std::string guid = GplgHlasky[txt].GUID ? GplgHlasky[txt].GUID : "";
        if (!guid.empty()) return StringReplaceAll(StringReplaceAll(guid, "{", ""), "}", "");
        if (text.empty()) return plgHlaska(txt);
    }
    return text;
}

// Builds the fragment by wrapping the script so far in front of each new action. The batch around
// it must also define the label CHYBAROLLBACK, the target of the error jumps. An error thrown by
// Over stops the whole build, while GUIDs accepted before it stay in registrovana.
std::string plgSkriptRegistraceAkci(const TplgSeznamAkci& akce, const std::string& trida,
                                    TplgSeznamGUIDAkci& registrovana) {
    TPluginKonfigBase& konfig = PluginKonfig();
    const std::string obsluha = plgQuotedStrN(konfig.PluginSystemoveJmeno() + "." + konfig.PluginClassName());
    const std::string skupina = plgQuotedStrN(CharLeft(konfig.PluginVerejneJmeno(), 30));
    std::string skript;
    for (int i = 0; i < akce.Count(); ++i) {
        const TplgAkctionContainer& a = akce[i];
        registrovana.Over(a.GUID, a.NazevSys, trida);
        std::string popis = plgOdkazNaText(a.Nazev, a.NazevTxt);
        // The leading "-" carries the separator wish inside the caption, even where the caption is
        // a message GUID; a text that already starts with one is not given a second.
        if (a.PridatOddelovacMenu && !popis.starts_with("-")) popis = "-" + popis;
        // NULL feeds both ISNULL calls: on UPDATE an action without a hot key keeps the one
        // already in the table, on INSERT it gets 0.
        const std::string hotKey = a.HotKey == 0 ? "NULL" : IntToStr(a.HotKey);
        std::string castUpdate;
        // The INSERT always names Parametry, so kzpNikdy writes an empty text there. The UPDATE
        // touches the column only for kzpInsertUpdate, so with kzpInsert a value changed later in
        // the table survives a new registration.
        std::string parametry = plgQuotedStrN("");
        if (a.KdyZapsatParametry != kzpNikdy) parametry = plgQuotedStrN(a.Parametry);
        // The leading comma continues the SET list after VerejnaAkce, and the closing "\r" puts
        // WHERE on its own line.
        if (a.KdyZapsatParametry == kzpInsertUpdate) castUpdate = ",Parametry=" + parametry + "\r";
        // Arguments count from 0. "%2:s" goes back to popis for the INSERT and the markers after
        // it run on from 3 (obsluha) to 9 (Verejna); "%11:s" then skips castUpdate, which belongs
        // to the UPDATE alone. A new column therefore means renumbering these two. The position i
        // + 1 makes the first registered action number 1.
        skript = Format(
            "%s\rSET @GUID = CAST(CAST(%s AS uniqueidentifier) AS BINARY(16))\r"
            "IF EXISTS(SELECT*FROM TabExtKom WHERE GUID = @GUID)\r"
            "UPDATE TabExtKom SET\r"
            "Typ=3,\r"
            "IdBrowse=@Cislo,\r"
            "Popis=%s,\r"
            "UP=%s,\r"
            "ParamHe=0,\r"
            "HotKey=ISNULL(%s,HotKey),\r"
            "Skupina=%s,\r"
            "NazevPodmenu=%s,\r"
            "PoradiVPodmenu=%d,\r"
            "DatZmeny=@DatPorizeni,\r"
            "Zmenil=@Autor,\r"
            "Napoveda=%s,\r"
            "VerejnaAkce=%d\r"
            "%sWHERE GUID = @GUID\r"
            "ELSE\r"
            "INSERT TabExtKom(Typ,IdBrowse,GUID,Popis,UP,ParamHe,HotKey,\r"
            "Skupina,NazevPodmenu,PoradiVPodmenu,DatPorizeni,Autor,Napoveda,VerejnaAkce,Parametry)\r"
            "VALUES(3,@Cislo,@GUID,%2:s,%s,0,ISNULL(%s,0),%s,%s,%d,@DatPorizeni,@Autor,%s,%d,%11:s)\r"
            "IF @@ERROR<>0 GOTO CHYBAROLLBACK",
            {skript, plgQuotedStrN(a.GUID), plgQuotedStrN(popis), obsluha, hotKey, skupina,
             plgQuotedStrN(plgOdkazNaText(a.NazevPodmenu, a.NazevPodmenuTxt)), i + 1,
             plgQuotedStrN(CharLeft(plgOdkazNaText(a.Napoveda, a.NapovedaTxt), 255)), a.Verejna ? 1 : 0,
             castUpdate, parametry});
    }
    return skript;
}

// ---------------------------------------------------------------- module

TplgAkcePrehledu::TplgAkcePrehledu(const HeliosPtr& aHelios, TplgBrowse aBrowse,
                                   const TplgEditorClass& aPlgEditorClass)
    : FBrowse(aBrowse), FHelios(aHelios), FPlgEditorClass(aPlgEditorClass) {
    // A browse without a definition still gets a module, with tZadna as its table and no standard
    // actions; LzeSpustit or DefiniceTabulky then deals with the table.
    const TplgVychoziNastaveniBrowse* browse = plgDefPrehledu(aBrowse);
    FTabulka = browse ? browse->HlavniTabulka : tZadna;
    // Makes the module findable by its host object, as GetIDHlavicky needs; the destructor takes
    // the entry back.
    SpravceHeliosu().NastavAkce(FHelios.get(), this);
    FSetrideneAtributy = plgSetrideneAtributy(FTabulka);
    if (!browse) return;
    // An empty GUID in the definition leaves that standard action out. The lambda calls the
    // virtual method only when the action runs, after construction, so a descendant's override is
    // the one used. The arguments after it are the caption's message, the GUID, the submenu's
    // message and the virtual-key code.
    if (!browse->GUID_ActionNew.empty())
        PridejAkci("ActionNew", 11, [this] { ActionNew(); }, browse->GUID_ActionNew, 10, 113);
    if (!browse->GUID_ActionEdit.empty())
        PridejAkci("ActionEdit", 12, [this] { ActionEdit(); }, browse->GUID_ActionEdit, 10, 13);
    if (!browse->GUID_ActionDelete.empty())
        PridejAkci("ActionDelete", 13, [this] { ActionDelete(); }, browse->GUID_ActionDelete, 10, 46);
}

TplgAkcePrehledu::~TplgAkcePrehledu() {
    // Done by hand because members are destroyed in reverse order of declaration: FHelios would go
    // before FMemDataSet, yet cancelling an open buffer still sends SQL through FHelios.
    UvolniDataSet();
    SpravceHeliosu().NastavAkce(FHelios.get(), nullptr);
}

std::string TplgAkcePrehledu::SpustAkci(const std::string& GUIDAkce) {
    if (SameText(GUIDAkce, kRezervovaneGUIDAkce))
        return plgSkriptRegistraceAkci(FSeznamAkci, ClassName(), plgRegistrovanaGUIDAkci());
    // An action registered without a function is passed over like an unknown GUID. Errors thrown
    // by the action go on to the caller.
    if (TplgAkctionContainer* akce = FSeznamAkci.Najdi(GUIDAkce); akce && akce->Akce) akce->Akce();
    return "";
}

// This form stores plain texts and leaves the message numbers at 0, so registration writes the
// texts themselves. Help text can be set through the returned reference.
TplgAkctionContainer& TplgAkcePrehledu::PridejAkci(const std::string& NazevSys, const std::string& Nazev,
                                                   TplgJednaAkce Akce, const std::string& GUID,
                                                   const std::string& NazevPodmenu, int HotKey,
                                                   TKdyZapsatParametry KdyZapsatParametry,
                                                   const std::string& Parametry, bool Verejna) {
    plgKontrolaGUIDAkce(GUID);
    auto a = std::make_unique<TplgAkctionContainer>();
    a->NazevSys = NazevSys;
    a->Nazev = Nazev;
    a->Akce = std::move(Akce);
    a->GUID = GUID;
    a->HotKey = HotKey;
    a->Verejna = Verejna;
    a->NazevPodmenu = NazevPodmenu;
    a->KdyZapsatParametry = KdyZapsatParametry;
    a->Parametry = Parametry;
    return FSeznamAkci.Pridej(std::move(a));
}

TplgAkctionContainer& TplgAkcePrehledu::PridejAkci(const std::string& NazevSys, TplgTxt NazevTxt,
                                                   TplgJednaAkce Akce, const std::string& GUID,
                                                   TplgTxt NazevPodmenuTxt, int HotKey,
                                                   TKdyZapsatParametry KdyZapsatParametry,
                                                   const std::string& Parametry, bool PridatOddelovacMenu,
                                                   TplgTxt NapovedaTxt, bool Verejna) {
    plgKontrolaGUIDAkce(GUID);
    auto a = std::make_unique<TplgAkctionContainer>();
    a->NazevSys = NazevSys;
    a->NazevTxt = NazevTxt;
    // The text is kept beside the number for use in the program; registration prefers the
    // message's GUID if it has one.
    a->Nazev = plgHlaska(NazevTxt);
    a->Akce = std::move(Akce);
    a->GUID = GUID;
    a->HotKey = HotKey;
    a->Verejna = Verejna;
    a->NazevPodmenuTxt = NazevPodmenuTxt;
    a->NazevPodmenu = NazevPodmenuTxt ? plgHlaska(NazevPodmenuTxt) : "";
    a->KdyZapsatParametry = KdyZapsatParametry;
    a->Parametry = Parametry;
    a->PridatOddelovacMenu = PridatOddelovacMenu;
    // Only the number is stored for the help: plgOdkazNaText finds the text from it while Napoveda
    // is empty.
    a->NapovedaTxt = NapovedaTxt;
    return FSeznamAkci.Pridej(std::move(a));
}

void TplgAkcePrehledu::OnNovaVeta(TplgQuery&, bool&, bool) {}

bool TplgAkcePrehledu::JePrehledPluginu() { return plgJeView(FHelios->GetBrowseSystemName()); }

const TplgTabulkaDef& TplgAkcePrehledu::DefiniceTabulky() const {
    // Throws instead of returning null, so callers may use the result directly. LzeSpustit looks
    // the table up itself because there a missing definition is a quiet refusal.
    const TplgTabulkaDef* def = plgDefTabulky(FTabulka);
    if (!def) throw Error(Format("Není definována tabulka (%d)!", {static_cast<int>(FTabulka)}));
    return *def;
}

// Gate of the standard actions: a foreign view, an undefined table or one flagged dtMimoDB ends
// them without a message. SeZaznamem also demands a current record, which Delete needs even when
// records are marked.
bool TplgAkcePrehledu::LzeSpustit(bool SeZaznamem) {
    if (!JePrehledPluginu()) return false;
    const TplgTabulkaDef* def = plgDefTabulky(FTabulka);
    if (!def || (def->DalsiVlastnosti & dtMimoDB)) return false;
    if (SeZaznamem && FHelios->GetCurrentID().AsString().empty()) return false;
    return true;
}

void TplgAkcePrehledu::VytvorPametovyDataSet() {
    // Any earlier buffer is cancelled and freed first, so its lock does not outlive it.
    UvolniDataSet();
    FMemDataSet = plgVytvorPametovyDataSet(DefiniceTabulky());
}

void TplgAkcePrehledu::UvolniDataSet() noexcept {
    if (!FMemDataSet) return;
    try {
        // Cancel runs AfterCancel, through which UvolniBlokovani releases the lock, so it has to
        // come before the resets.
        FMemDataSet->DisableControls();
        if (FMemDataSet->Editing()) FMemDataSet->Cancel();
    } catch (...) {
        // Freeing must not hide the error that brought us here.
    }
    // The data source points at the buffer and goes first, so it is not left pointing at a freed
    // object.
    FDataSourceEdit.reset();
    FMemDataSet.reset();
}

void TplgAkcePrehledu::NactiZaznam(const std::string& id) {
    FMemDataSet->NactiZaznam(*FHelios, DefiniceTabulky().JmenoSys, id);
}

void TplgAkcePrehledu::ActionNew() {
    if (!LzeSpustit(false)) return;
    // Set up before the buffer is created, so the buffer is freed on a refusal and on an exception
    // as well.
    ScopeExit uvolni([this] { UvolniDataSet(); });
    VytvorPametovyDataSet();
    if (PripravNovouVetu()) ZobrazEditor();
}

// Leaves the buffer ready for the editor in one of two states. Without a lock the record is still
// an unsaved insert. With a lock the row is already in the database and the editor only updates
// it, so a cancel has to delete it. False means OnNovaVeta refused.
bool TplgAkcePrehledu::PripravNovouVetu() {
    TplgQuery& q = *FMemDataSet;
    q.Tag = kRezimNovaVeta;
    q.VycistiStav();
    q.OtevriPrazdny();
    for (int i = q.FieldCount() - 1; i >= 0; --i) {
        TplgField& f = q.Pole(i);
        if (!f.Atribut || !f.IsNull()) continue;
        const TplgAtributTabulky& a = *f.Atribut;
        // Nullable columns and those with a server default stay NULL, because the INSERT leaves
        // NULL fields out and the server fills them. A required text gets "" and a required number
        // 0; other kinds, such as dates, are left for OnNovaVeta or the editor.
        if (a.NULL_ == nNULL || !a.ServerDEFAULT.empty() || JeIdentita(a)) continue;
        if (f.JeTextove()) f.SetValue(Variant(""));
        else if (f.IsNumeric()) f.SetValue(Variant(0));
    }
    bool Prerusit = false;
    OnNovaVeta(q, Prerusit, true);
    if (Prerusit) return false;
    // True means the row was inserted to carry the lock. It is read back by its new ID to pick up
    // the values the server filled in, and the second call sets the handlers and the lock column
    // up again without another INSERT.
    if (PrevezmiBlokovani(false)) {
        q.VycistiStav();
        NactiZaznam(plgIDJakoCislo(FLastID));
        PrevezmiBlokovani(true);
    }
    return true;
}

void TplgAkcePrehledu::ActionEdit() {
    if (!LzeSpustit(true)) return;
    ScopeExit uvolni([this] { UvolniDataSet(); });
    VytvorPametovyDataSet();
    if (NactiAktualni()) ZobrazEditor();
}

// Returns true also for a record locked elsewhere: the editor then opens with kRezimBlokovano set
// in Tag. False leaves the buffer to the caller's cleanup.
bool TplgAkcePrehledu::NactiAktualni() {
    const Variant id = FHelios->GetCurrentID();
    if (id.AsString().empty()) return false;
    TplgQuery& q = *FMemDataSet;
    q.Tag = kRezimEditace;
    q.VycistiStav();
    NactiZaznam(plgIDJakoCislo(id));
    // A record deleted meanwhile is not edited: locking it would insert an empty one.
    if (q.State() != ui::TDataSetState::dsEdit) return false;
    PrevezmiBlokovani(false);
    return true;
}

// Expects a filled buffer with its mode in Tag. PoNacteni means the lock is already in the
// database after a re-read, so only the buffer is set up. ZapisDoDB is hooked in whether or not
// locking applies.
bool TplgAkcePrehledu::PrevezmiBlokovani(bool PoNacteni) {
    TplgQuery& q = *FMemDataSet;
    const auto zapis = [this](TplgQuery&) { ZapisDoDB(); };
    q.BeforePost = zapis;
    TplgField* blokovani = q.NajdiPole("BlokovaniEditoru");
    // Tag holds the mode in its low byte and the kRezimBlokovano flag as well, so the mode is
    // compared only after masking.
    const int rezim = q.Tag & 0xFF;
    // Locking needs a BlokovaniEditoru column. Edits then always use it, new records unless the
    // table has dtBezBlokaceNove.
    const bool plati = blokovani && (rezim == kRezimEditace ||
                                     (rezim == kRezimNovaVeta && !(DefiniceTabulky().DalsiVlastnosti & dtBezBlokaceNove)));
    if (plati) {
        // An edited record whose lock column is already filled goes to the else branch. No
        // AfterCancel is set there, so closing the editor does not clear another holder's lock.
        if (rezim != kRezimEditace || blokovani->IsNull()) {
            q.Tag &= ~kRezimBlokovano;
            const int zamek = FHelios->GetEditorLockValue();
            blokovani->SetValue(Variant(zamek));
            // The lock value is not a user's change, so the field's change mark is removed.
            blokovani->ZnackaZmeny.clear();
            if (!PoNacteni && rezim == kRezimEditace && !ZamkniZaznam(zamek)) {
                // Another connection locked the record after it was read: show it read-only.
                const std::string id = plgIDJakoCislo(q.PoleDleJmena("ID").Value());
                q.VycistiStav();  // the re-read must not be written back
                NactiZaznam(id);
                q.BeforePost = zapis;
                q.Tag |= kRezimBlokovano;
                q.SetModified(false);
                return plati;
            }
            // For a new record this Post runs ZapisDoDB, which inserts the row with the lock value
            // already in it and puts its ID into FLastID. Edit then reopens the buffer, so the
            // final save becomes an UPDATE.
            if (!PoNacteni && rezim != kRezimEditace) {
                q.Post();
                q.Edit();
            }
            q.AfterCancel = [this](TplgQuery&) { UvolniBlokovani(); };
            // The buffer does not know the ID given by the INSERT; without it neither the final
            // UPDATE nor the delete on cancel would find the row.
            if (rezim == kRezimNovaVeta) q.PoleDleJmena("ID").SetValue(FLastID);
            // The buffer holds NULL in the lock column without writing it: the
            // final save writes BlokovaniEditoru=NULL and so releases the lock.
            q.BeforePost = nullptr;
            blokovani->Clear();
            q.Post();
            q.Edit();
            q.BeforePost = zapis;
        } else {
            q.Tag |= kRezimBlokovano;
        }
    }
    // Setting up the lock must not make the record look modified before the user has touched it.
    q.SetModified(false);
    return plati;
}

bool TplgAkcePrehledu::ZamkniZaznam(int zamek) {
    // Taken only where still free, so two editors never hold the same record.
    const TplgField& id = FMemDataSet->PoleDleJmena("ID");
    // Test and write are one statement, so of two connections only one gets row count 1. For lock
    // 57 and ID 12 it sets BlokovaniEditoru=57 where ID=12 and the column is NULL; a count of 0
    // means the record is locked or gone.
    const HeQueryPtr q = FHelios->OpenSQL(
        Format("UPDATE %s SET BlokovaniEditoru=%d\rWHERE %s=%s AND BlokovaniEditoru IS NULL\rSELECT @@ROWCOUNT",
               {DefiniceTabulky().JmenoSys, zamek, id.FieldName(), HodnotaProSQL(id)}));
    if (!q || q->Eof() || q->GetFieldValue(0).AsInteger() != 1) return false;
    FLastID = id.Value();
    return true;
}

// Runs after a cancel. An edited record only has its lock cleared; a new one was inserted just to
// hold the lock, so its row is deleted. The ID must still be in the buffer.
void TplgAkcePrehledu::UvolniBlokovani() {
    TplgQuery& q = *FMemDataSet;
    const TplgField& id = q.PoleDleJmena("ID");
    const int rezim = q.Tag & 0xFF;
    if (rezim == kRezimEditace)
        FHelios->ExecSQL(Format("UPDATE %s SET BlokovaniEditoru=NULL WHERE %s=%s",
                                {DefiniceTabulky().JmenoSys, id.FieldName(), HodnotaProSQL(id)}));
    else if (rezim == kRezimNovaVeta)
        FHelios->ExecSQL(DoplnID(plgSkriptSmazani(FTabulka, false), HodnotaProSQL(id)));
}

// Turns a field into a T-SQL literal by its kind, not by its column definition. Wide texts go
// through plgQuotedStrN and the others through plgQuotedStr; floats are written with six decimals.
std::string TplgAkcePrehledu::HodnotaProSQL(const TplgField& F) const {
    const Variant v = F.Value();
    if (v.IsNullOrEmpty()) return "NULL";
    switch (F.Druh()) {
        case TplgDruhPole::dpString:
        case TplgDruhPole::dpMemo: return plgQuotedStr(v.AsString());
        case TplgDruhPole::dpInteger:
        case TplgDruhPole::dpLargeInt:
        case TplgDruhPole::dpSmallInt:
        case TplgDruhPole::dpByte: return IntToStr(v.AsInt64());
        case TplgDruhPole::dpBoolean: return v.AsBoolean() ? "1" : "0";
        case TplgDruhPole::dpFloat: return plgCisloSQL("%.6f", v.AsFloat());
        case TplgDruhPole::dpDateTime:
        case TplgDruhPole::dpTime: return plgDatumCasSQL(true, v.AsDateTime());
        case TplgDruhPole::dpBlob: return plgBinSQL(v.AsString());
        case TplgDruhPole::dpWideString:
        case TplgDruhPole::dpWideMemo: return plgQuotedStrN(v.AsString());
    }
    return "NULL";
}

void TplgAkcePrehledu::ZapisDoDB() {
    TplgQuery& q = *FMemDataSet;
    const std::string& tabulka = DefiniceTabulky().JmenoSys;
    std::string prikaz;
    std::string davka;
    bool hlidatRadek = false;
    if (q.State() == ui::TDataSetState::dsEdit) {
        const bool zmena = FPlgEditor && FPlgEditor->BylaZmena();
        std::string prirazeni;
        const auto pridej = [&](const std::string& jmeno, const std::string& hodnota) {
            prirazeni = Format("%s,\r%s=%s", {prirazeni, jmeno, hodnota});
        };
        for (int i = 0; i < q.FieldCount(); ++i) {
            const TplgField& f = q.Pole(i);
            if (!f.Atribut || JeIdentita(*f.Atribut)) continue;
            const std::string& jmeno = f.FieldName();
            if (SameText(jmeno, "Zmenil")) {
                if (zmena) pridej(jmeno, "SUSER_SNAME()");
            } else if (SameText(jmeno, "DatZmeny")) {
                if (zmena) pridej(jmeno, "GETDATE()");
            } else if (SameText(jmeno, "BlokovaniEditoru") || FieldWasChanged(f)) {
                pridej(jmeno, HodnotaProSQL(f));
            }
        }
        if (!prirazeni.empty()) {
            const TplgField& id = q.PoleDleJmena("ID");
            const std::string idSQL = HodnotaProSQL(id);
            prikaz = Format("UPDATE %s SET %s\rWHERE %s=%s", {tabulka, prirazeni.substr(1), id.FieldName(), idSQL});
            const std::string poSkript = zmena ? AfterUpdateSkript() : "";
            hlidatRadek = poSkript.empty();
            davka = poSkript.empty()
                        // No row for the ID when the record was deleted meanwhile: nothing was written.
                        ? Format("%s\rSELECT %s WHERE @@ROWCOUNT>0", {prikaz, idSQL})
                        : Format("BEGIN TRANSACTION\rDECLARE @ID INT\r%s\rIF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
                                 "SET @ID=%s\r%s\rIF @@ERROR<>0 GOTO CHYBAROLLBACK\rCOMMIT\rSELECT @ID\r"
                                 "GOTO KONEC\rCHYBAROLLBACK:\rROLLBACK\rKONEC:",
                                 {prikaz, idSQL, poSkript});
        }
    } else {
        std::string typID = "INT";
        std::string sloupce;
        std::string hodnoty;
        for (int i = 0; i < q.FieldCount(); ++i) {
            const TplgField& f = q.Pole(i);
            if (!f.Atribut) continue;
            if (f.Atribut->Typ == taIdentity64) typID = "BIGINT";
            if (JeIdentita(*f.Atribut) || f.IsNull()) continue;
            sloupce += "," + f.FieldName();
            hodnoty += "," + HodnotaProSQL(f);
        }
        // Asked whether or not there is anything to insert: descendants may rely on the call.
        const std::string poSkript = AfterInsertSkript();
        if (!sloupce.empty()) {
            prikaz = Format("INSERT %s(%s)VALUES(%s)", {tabulka, sloupce.substr(1), hodnoty.substr(1)});
            davka = poSkript.empty()
                        ? Format("%s\rSELECT SCOPE_IDENTITY()", {prikaz})
                        : Format("BEGIN TRANSACTION\rDECLARE @ID %s\r%s\rIF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
                                 "SET @ID=SCOPE_IDENTITY()\r%s\rIF @@ERROR<>0 GOTO CHYBAROLLBACK\rCOMMIT\r"
                                 "SELECT @ID\rGOTO KONEC\rCHYBAROLLBACK:\rROLLBACK\rKONEC:",
                                 {typID, prikaz, poSkript});
        }
    }
    if (davka.empty()) {
        FLastID = Variant::Null();
        return;
    }
    ScopeExit kurzor([] { ui::Screen().SetCursor(ui::crDefault); });
    const HeQueryPtr vysledek = FHelios->OpenSQL(davka);
    FLastID = vysledek && !vysledek->Eof() ? vysledek->GetFieldValue(0) : Variant::Null();
    if (hlidatRadek && FLastID.IsNullOrEmpty())
        throw Error("Záznam již neexistuje, změny nelze uložit.");
}

namespace {

// Exceptions escaping the editor's event handlers go to the run's handler;
// outside a run (no handler at all) they are shown through the module's host.
class ObsluhaChybEditoru {
public:
    // An existing handler is left in charge. The lambda holds its own HeliosPtr, so showing an
    // error does not depend on the module's member.
    explicit ObsluhaChybEditoru(HeliosPtr helios) : predchozi_(ui::Application().OnException) {
        if (predchozi_ || Aplikace().OnException) return;
        ui::Application().OnException = [helios](const std::exception& e) { helios->ShowError(e.what()); };
    }
    // Puts back what was found, also when nothing was replaced; copying is forbidden so that this
    // happens once.
    ~ObsluhaChybEditoru() { ui::Application().OnException = predchozi_; }
    ObsluhaChybEditoru(const ObsluhaChybEditoru&) = delete;
    ObsluhaChybEditoru& operator=(const ObsluhaChybEditoru&) = delete;

private:
    std::function<void(const std::exception&)> predchozi_;
};

}  // namespace

void TplgAkcePrehledu::ZobrazEditor() {
    // Without an editor class nothing is shown, and the caller's cleanup cancels the buffer.
    if (!FPlgEditorClass.Prirazena()) return;
    TplgQuery& q = *FMemDataSet;
    FDataSourceEdit = std::make_unique<ui::TDataSource>(nullptr);
    FDataSourceEdit->DataSet = &q;
    const bool novaVeta = (q.Tag & 0xFF) == kRezimNovaVeta;
    // Guards run in reverse order of declaration: after a failure storno cancels the record first,
    // and only then is the browse refreshed here, with the lock or the inserted row already dealt
    // with.
    ScopeExit obnov([&] {
        // However the editor ended, the host's windows are drawn again.
        ui::Screen().UnlockWindowUpdate();
        ui::Screen().SetCursor(ui::crDefault);
        FDataSourceEdit.reset();
        ObnovPrehled(novaVeta);
    });
    // A failed editor leaves no record half edited: the first error is the one reported.
    ScopeFail storno([&] {
        FPlgEditor = nullptr;
        if (q.Editing()) q.Cancel();
    });
    {
        // Declared before the editor so that its handler is still in place while the editor is
        // destroyed.
        ObsluhaChybEditoru obsluha(FHelios);
        std::unique_ptr<TfrmPlgEditor> editor = FPlgEditorClass.Create(FHelios, *this, *FDataSourceEdit);
        FPlgEditor = editor.get();
        ui::Screen().SetCursor(ui::crDefault);
        {
            // On an exception the editor is destroyed before storno runs, so FPlgEditor is cleared
            // here, while the object still exists.
            ScopeFail zapomen([this] { FPlgEditor = nullptr; });
            editor->ShowModal();
        }
        editor->BeforeDestruction();
        editor.reset();
        FPlgEditor = nullptr;
    }
    // Still editing means the editor closed without saving; Cancel releases the lock or deletes
    // the row inserted ahead.
    if (q.Editing()) q.Cancel();
}

void TplgAkcePrehledu::ObnovPrehled(bool NovaVeta) {
    FHelios->RefreshBrowse(NovaVeta);
    // FLastID is NULL if nothing was written, and the browse then stays where the refresh left it.
    if (NovaVeta && !FLastID.IsNullOrEmpty()) FHelios->LocateInBrowse("ID", FLastID);
}

// Marked records take precedence over the current one. The refresh is registered before the
// question, so it also follows a refusal or an error.
void TplgAkcePrehledu::ActionDelete() {
    if (!LzeSpustit(true)) return;
    ScopeExit obnov([this] { FHelios->RefreshBrowse(true); });
    std::vector<std::string> ids;
    const std::string oznacene = FHelios->GetMarkedIDs();
    if (!Trim(oznacene).empty()) {
        // Empty parts are skipped: "12,,15" gives two IDs, and the number in the question counts
        // only real ones.
        for (const std::string& id : Split(oznacene, ","))
            if (!Trim(id).empty()) ids.push_back(plgIDJakoCislo(std::string_view(id)));
    } else {
        ids.push_back(plgIDJakoCislo(FHelios->GetCurrentID()));
    }
    const std::string otazka =
        ids.size() < 2 ? plgHlaska(5) : Format("%s (%d) ?", {plgHlaska(6), static_cast<int>(ids.size())});
    if (FHelios->AskQuestion(otazka, 0)) {
        // The script is built once and filled in per record. The deletes are separate calls and no
        // transaction is opened here around them, so if one throws, the records after it are not
        // tried.
        const std::string skript = plgSkriptSmazani(FTabulka, true);
        for (const std::string& id : ids) FHelios->ExecSQL(DoplnID(skript, id));
    }
}

// The search itself is done by the host's procedure hp_NajdiPrvniVolny. An unknown table, a
// reversed range, no row and an empty value all come back as -1, so -1 is unambiguous only for a
// range that does not contain it.
int TplgAkcePrehledu::NajdiPrvniVolny(TplgTabulka ATabulka, const std::string& AAtribut, const std::string& AWHERE,
                                      int AMin, int AMax, bool APlnitMezery) {
    const std::string tabulka = plgJmenoTabulky(ATabulka);
    if (tabulka.empty() || AMax < AMin) return -1;
    const HeQueryPtr q = FHelios->OpenSQL(Format("EXEC dbo.hp_NajdiPrvniVolny %s,%s,%d,%d,%s,0,%d",
                                                 {plgQuotedStrN(tabulka), plgQuotedStrN(AAtribut), AMin, AMax,
                                                  plgQuotedStrN(AWHERE), APlnitMezery ? 1 : 0}));
    if (!q || q->Eof()) return -1;
    const Variant v = q->GetFieldValue(0);
    if (v.IsNullOrEmpty()) return -1;
    // Read as 64 bits and checked against the range before narrowing, so a large value cannot wrap
    // into a valid one: with a range of 1 to 999, a result of 1000 gives -1.
    const int64_t cislo = v.AsInt64();
    return cislo >= AMin && cislo <= AMax ? static_cast<int>(cislo) : -1;
}

// On false IDHlavicky is left as it was and the user has already seen the message.
bool TplgAkcePrehledu::GetIDHlavicky(int& IDHlavicky) {
    TSpravceHeliosu& spravce = SpravceHeliosu();
    const HeliosPtr vlastnik = spravce.VratVlastnika(FHelios.get());
    if (!vlastnik) {
        FHelios->ShowError("NastavIDHlavickyDoRadku: Není přiřazen HeliosVlastnik!");
        return false;
    }
    TplgAkcePrehledu* modul = spravce.VratAkcePrehledu(FHelios.get());
    // With an editor open the ID comes from its buffer, which also holds the ID of a header just
    // inserted to carry its lock; otherwise the owner browse's current record is used.
    if (modul && modul->FPlgEditor && modul->FMemDataSet)
        IDHlavicky = modul->FMemDataSet->PoleDleJmena("ID").AsInteger();
    else
        IDHlavicky = vlastnik->GetCurrentID().AsInteger();
    return true;
}

bool TplgAkcePrehledu::NastavIDHlavickyDoRadku(TplgField& FieldNaRadku) {
    int id = 0;
    // The line's field is written only once the header is known, so a failure leaves it untouched.
    if (!GetIDHlavicky(id)) return false;
    FieldNaRadku.SetValue(Variant(id));
    return true;
}

}  // namespace plg
