#pragma once

// Browse action modules: what answers the host when the user runs one of the
// plug-in's actions in a browse. A module lives for one host call. The base
// keeps the module's actions, registers the standard New, Edit and Delete
// actions of the browse definition and runs them over the browse's main table:
// the record buffer, the editor lock, the editor, the generated INSERT/UPDATE
// and the delete script.
//
// A module of the plug-in:
//
//     class TdmObdobiPlanu : public TplgAkcePrehledu {
//     public:
//         PLG_CLASSNAME(TdmObdobiPlanu)
//         TdmObdobiPlanu(const HeliosPtr& h, TplgBrowse b, const TplgEditorClass& e) : TplgAkcePrehledu(h, b, e) {
//             PridejAkci("ZobrazPlanovani", 140, [this] { ZobrazPlanovani(); }, "{...}");
//         }
//     };
//     static const bool registrovano = plgRegistrujAkcePrehledu<TdmObdobiPlanu>("TdmObdobiPlanu");

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "browse/plgQuery.h"
#include "core/ddPlugin_TLB.h"
#include "definitions/plgDefinice.h"
#include "definitions/plgType.h"
#include "ui/plgUiData.h"

namespace plg {

class TfrmPlgEditor;

// When the installer writes an action's parameters into the host.
enum TKdyZapsatParametry : uint8_t { kzpNikdy, kzpInsert, kzpInsertUpdate };

using TplgJednaAkce = std::function<void()>;

// One registered action of a module.
struct TplgAkctionContainer {
    std::string NazevSys;
    std::string Nazev;
    TplgTxt NazevTxt = 0;
    TplgJednaAkce Akce;
    std::string GUID;
    int HotKey = 0;  // virtual-key code, 0 = none
    bool Verejna = false;
    std::string NazevPodmenu;
    TplgTxt NazevPodmenuTxt = 0;
    TKdyZapsatParametry KdyZapsatParametry = kzpNikdy;
    std::string Parametry;
    bool PridatOddelovacMenu = false;
    std::string Napoveda;
    TplgTxt NapovedaTxt = 0;
};

// The module's actions in registration order, looked up by GUID ignoring case.
class TplgSeznamAkci {
public:
    TplgAkctionContainer& Pridej(std::unique_ptr<TplgAkctionContainer> akce);
    TplgAkctionContainer* Najdi(const std::string& guid) const;
    int Count() const { return static_cast<int>(FPolozky.size()); }
    const TplgAkctionContainer& operator[](int i) const { return *FPolozky.at(static_cast<size_t>(i)); }

private:
    std::vector<std::unique_ptr<TplgAkctionContainer>> FPolozky;
};

// The action GUIDs registered during one installation run. The installer
// empties it when a run starts; a GUID met twice or a text that is no GUID
// stops the installation.
class TplgSeznamGUIDAkci {
public:
    void Vyprazdni() { FSeznam.clear(); }
    // Throws "Chybne GUID externi akce ..." or "Duplicitni GUID externi akce ...".
    void Over(const std::string& guid, const std::string& nazevSys, const std::string& trida);
    int Count() const { return static_cast<int>(FSeznam.size()); }

private:
    std::vector<std::string> FSeznam;  // sorted, upper case
};
TplgSeznamGUIDAkci& plgRegistrovanaGUIDAkci();

// How a definition text goes into the host's metadata: the GUID of its message
// (without braces) when the message has one, otherwise the text (the message's
// own text when the field was left empty).
std::string plgOdkazNaText(const std::string& text, TplgTxt txt);

// The rows of TabExtKom for the actions, as one batch fragment that expects
// @Cislo (browse number), @GUID, @DatPorizeni and @Autor to be declared.
std::string plgSkriptRegistraceAkci(const TplgSeznamAkci& akce, const std::string& trida,
                                    TplgSeznamGUIDAkci& registrovana);

class TplgAkcePrehledu : public TplgAkcePrehleduBase {
public:
    TplgAkcePrehledu(const HeliosPtr& aHelios, TplgBrowse aBrowse, const TplgEditorClass& aPlgEditorClass);
    ~TplgAkcePrehledu() override;
    TplgAkcePrehledu(const TplgAkcePrehledu&) = delete;
    TplgAkcePrehledu& operator=(const TplgAkcePrehledu&) = delete;

    // The class name the installer reports in its errors; derived modules
    // declare theirs with PLG_CLASSNAME.
    virtual std::string ClassName() const { return "TplgAkcePrehledu"; }

    // Runs the action with that GUID; for the reserved GUID returns the action
    // registration batch instead. An unknown GUID does nothing.
    std::string SpustAkci(const std::string& GUIDAkce) override;

    // ---- registration (constructors) ----
    TplgAkctionContainer& PridejAkci(const std::string& NazevSys, const std::string& Nazev, TplgJednaAkce Akce,
                                     const std::string& GUID, const std::string& NazevPodmenu = "", int HotKey = 0,
                                     TKdyZapsatParametry KdyZapsatParametry = kzpNikdy,
                                     const std::string& Parametry = "", bool Verejna = true);
    TplgAkctionContainer& PridejAkci(const std::string& NazevSys, TplgTxt NazevTxt, TplgJednaAkce Akce,
                                     const std::string& GUID, TplgTxt NazevPodmenuTxt = 0, int HotKey = 0,
                                     TKdyZapsatParametry KdyZapsatParametry = kzpNikdy,
                                     const std::string& Parametry = "", bool PridatOddelovacMenu = false,
                                     TplgTxt NapovedaTxt = 0, bool Verejna = true);

    // ---- hooks for descendants ----
    // Called once for a new record after the defaults; Prerusit cancels the New action.
    virtual void OnNovaVeta(TplgQuery& AFields, bool& Prerusit, bool PrvniPruchod);
    // T-SQL run in the write's transaction after the INSERT/UPDATE; may use @ID.
    virtual std::string AfterInsertSkript() { return ""; }
    virtual std::string AfterUpdateSkript() { return ""; }
    // Whether the call comes from one of the plug-in's own views.
    virtual bool JePrehledPluginu();

    // ---- the standard actions ----
    virtual void ActionNew();
    virtual void ActionEdit();
    virtual void ActionDelete();

    // ---- operations editors and descendants use ----
    // Loads the browse's current record for editing and takes the lock; false
    // when the browse has no current record or the record no longer exists.
    bool NactiAktualni();
    void ObnovPrehled(bool NovaVeta);
    bool FieldWasChanged(const TplgField& F) const { return F.ZnackaZmeny == "1"; }
    // First free number of a numbering column; -1 when there is none.
    int NajdiPrvniVolny(TplgTabulka ATabulka, const std::string& AAtribut, const std::string& AWHERE, int AMin,
                        int AMax, bool APlnitMezery);
    // ID of the header record this line record belongs to (the owner browse's).
    bool GetIDHlavicky(int& IDHlavicky);
    bool NastavIDHlavickyDoRadku(TplgField& FieldNaRadku);

    const HeliosPtr& Helios() const { return FHelios; }
    TplgBrowse Browse() const { return FBrowse; }
    TplgTabulka Tabulka() const { return FTabulka; }
    const TplgSetrideneAtributy& SetrideneAtributy() const { return FSetrideneAtributy; }
    const TplgSeznamAkci& SeznamAkci() const { return FSeznamAkci; }
    TplgQuery* MemDataSet() const { return FMemDataSet.get(); }
    TfrmPlgEditor* PlgEditor() const { return FPlgEditor; }
    const Variant& LastID() const { return FLastID; }

protected:
    bool LzeSpustit(bool SeZaznamem);
    void VytvorPametovyDataSet();
    bool PripravNovouVetu();
    // The editor lock; true when it applies to the buffer's record.
    bool PrevezmiBlokovani(bool PoNacteni);
    // Writes this connection's lock into the record unless another one holds it.
    bool ZamkniZaznam(int zamek);
    void UvolniBlokovani();
    void ZapisDoDB();
    void ZobrazEditor();
    std::string HodnotaProSQL(const TplgField& F) const;
    void NactiZaznam(const std::string& id);
    // The buffer freed; a buffer still editing is cancelled first (lock released).
    void UvolniDataSet() noexcept;

    TplgBrowse FBrowse = bZadny;
    TplgTabulka FTabulka = tZadna;
    TplgSetrideneAtributy FSetrideneAtributy;
    TplgSeznamAkci FSeznamAkci;
    std::unique_ptr<ui::TDataSource> FDataSourceEdit;
    std::unique_ptr<TplgQuery> FMemDataSet;
    TfrmPlgEditor* FPlgEditor = nullptr;
    HeliosPtr FHelios;
    Variant FLastID = Variant::Null();
    TplgEditorClass FPlgEditorClass;

private:
    const TplgTabulkaDef& DefiniceTabulky() const;
};

// ---- registration of module and editor classes under their class names ----

template <class T>
std::unique_ptr<TplgAkcePrehleduBase> plgVytvorAkcePrehledu(const HeliosPtr& aHelios, TplgBrowse aBrowse,
                                                             const TplgEditorClass& aPlgEditorClass) {
    return std::make_unique<T>(aHelios, aBrowse, aPlgEditorClass);
}

// An external action's module is created for bZadny with the definition's editor class.
template <class T>
bool plgRegistrujAkcePrehledu(const std::string& className) {
    TplgAkcePrehleduClass::Registruj(className, {&plgVytvorAkcePrehledu<T>, nullptr});
    return true;
}

}  // namespace plg
