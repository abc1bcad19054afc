#pragma once

// The host's icons in the plug-in: image lists of 16, 24 and 32 pixels that
// hold every icon under the same index, and the record of named indexes.
//
//     TImageListHe& male = plgDmGlob()->ImageList16_16;
//     node->SetImageIndex(plgDmGlob()->FIdx.iiTabulka);     // -1: not available
//     male.NastavGlyph(plgDmGlob()->FIdx.iiRefresh, button, 0);
//
// TImageListHe adds to the image list what the plug-in draws with: icon
// size fitting, grey variants, two-state button glyphs and batch updates.

#include <array>
#include <initializer_list>
#include <string>

#include "platform/plgIconResources.h"
#include "ui/plgUiBitmap.h"
#include "ui/plgUiControls.h"
#include "ui/plgUiGraphics.h"
#include "ui/plgUiMenus.h"

namespace plg::ui {

// Near-white that marks the transparent pixels of generated bitmaps.
inline constexpr TColor kBarvaPozadi = 0xFEFEFE;
// The sizes an icon is fitted to, in this order.
inline constexpr std::array<int, 4> kVelikostiIkon{16, 24, 32, 48};

class TImageListHe : public TImageList {
public:
    explicit TImageListHe(TComponent* AOwner);
    PLG_CLASSNAME(TImageListHe)

    void NastavRozmer(int ARozmer);

    // Changes inside are signalled once, by the outermost EndUpdate, and
    // only when there was one.
    void BeginUpdate();
    void EndUpdate();
    int LockUpdate() const { return FLockUpdate; }

    // Fits the icon to the list and adds it; -1 when that fails, and then
    // the last image of every list in AImgLists goes too, so that lists
    // filled in step keep equal indexes.
    int AddIcon_He(TIcon& AIcon, std::initializer_list<TImageListHe*> AImgLists = {});
    void Delete_He(int AIndex);
    void ReplaceIcon_He(int AIndex, TIcon& AIcon);

    // The icon on a 24-bit bitmap of the list's size filled with the key
    // colour; transparent with that colour when asked. False for a missing
    // bitmap or an index out of range.
    bool GetBitmap_He(int AIndex, TBitmap* ABitmap, bool AZapniPruhlednost);
    // Icon 1 in grey with icon 2 over it, added to this list; -1 when icon 1 fails.
    int SpojIkony(int AIndex1, int AIndex2);
    // A two-state glyph: the icon left, its grey variant right, ARozmer
    // pixels square each (0: the list's size).
    bool VytvorGlyph(int AIndex, TBitmap* ABitmap, int ARozmer);
    bool NastavGlyph(int AIndex, TSpeedButton* AButton, int ARozmer);
    bool NastavGlyph(int AIndex, TBitBtn* AButton, int ARozmer);
    // Every icon as "<Cesta>\<Prefix>_1_<index>.bmp".
    void SaveToFile(const std::string& Cesta, const std::string& Prefix);

protected:
    void Change() override;

private:
    int FLockUpdate = 0;
    bool FBylChange = false;
};

// Sets the icon to the first size of kVelikostiIkon not smaller than the
// list's width (going on while the result stays smaller); nothing for lists
// wider than 48. False when no size gives an icon.
bool PrizpusobIkonu(TIcon& AIcon, int sirkaSeznamu);

// The grey of a pixel: b = (r + g + b) div 3 + 10, at most 240, and
// b + Round((255 - b) * 0.4).
uint8_t SedaSlozka(uint32_t argb);
// Every pixel that is not the key colour becomes its grey.
void ZesedniBitmapu(TBitmap& ABitmap);

// ---- the named icons ----

// The host's icon resources and the fields they fill, in loading order.
#define PLG_IKONY_HELIOSU(X) \
    X(iiHelios, "MAINICON") \
    X(iiCheckGray, "X_CHECKGRAY") \
    X(iiNotChecked, "X_NOTCHECKED") \
    X(iiChecked, "X_CHECKED") \
    X(iiUser, "X_USER") \
    X(iiUsers, "X_USERS") \
    X(iiRefresh, "X_REFRESH") \
    X(iiNastav, "X_NASTAV") \
    X(iiPrint, "X_PRINT") \
    X(iiPreview, "X_PREVIEW") \
    X(iiVykricnik, "X__VYKRICNIK") \
    X(iiInfo, "X_INFO") \
    X(iiFavorites, "X_FAVORITES") \
    X(iiTreeHide, "X_TREEHIDE") \
    X(iiTreeShow, "X_TREESHOW") \
    X(iiNewWindow, "X_NEWWINDOW") \
    X(iiNew, "X_NEW") \
    X(iiEdit, "X_EDIT") \
    X(iiDelete, "X_DELETE") \
    X(iiPrenos, "X_PRENOS") \
    X(iiPrenosMulti, "X_PRENOSMULTI") \
    X(iiFolder, "X_FOLDER") \
    X(iiFolder1, "X_FOLDER1") \
    X(iiFolder2, "X_FOLDER2") \
    X(iiFolder3, "X_FOLDER3") \
    X(iiFolders, "X_FOLDERS") \
    X(iiServer, "X_SERVER") \
    X(iiDatabase, "X_DATABASE") \
    X(iiSoudek, "X_SOUDEK") \
    X(iiDatabaseSeda, "X_DATABASESEDA") \
    X(iiFontSize, "X_FONTSIZE") \
    X(iiSpecial, "X_SPECIAL") \
    X(iiScreen, "X_SCREEN") \
    X(iiCalendar, "X_CALENDAR") \
    X(iiFiltrOn, "X_FILTRON") \
    X(iiFiltrOff, "X_FILTROFF") \
    X(iiAsc, "X_ASC") \
    X(iiDesc, "X_DESC") \
    X(iiFolderDoc, "X_FOLDERDOC") \
    X(iiSklady, "X_SKLADY") \
    X(iiTimer, "X_TIMER") \
    X(iiTabulka, "X_TABULKA") \
    X(iiTabulky, "X_TABULKY") \
    X(iiAtribut, "X_ATRIBUT") \
    X(iiStoredProc, "X_STOREDPROC") \
    X(iiTrigger, "X_TRIGGER") \
    X(iiChange, "X_CHANGE") \
    X(iiDBChange, "X_DBCHANGE") \
    X(iiHelp, "X_HELP") \
    X(iiLock, "X_LOCK") \
    X(iiMonitor, "X_MONITOR") \
    X(iiGenHtml, "X_GENHTML") \
    X(iiDBPrior, "X_DBPRIOR") \
    X(iiDBNext, "X_DBNEXT") \
    X(iiTrideni, "X_TRIDENI") \
    X(iiExcel, "X_EXCEL") \
    X(iiWord, "X_WORD") \
    X(iiSystem, "X_SYSTEM") \
    X(iiSystemFavorites, "X_SYSTEMFAVORITES") \
    X(iiNewWindowSystem, "X_NEWWINDOWSYSTEM") \
    X(iiEmpty, "X_EMPTY") \
    X(iiInfoFolder, "X_INFOFOLDER") \
    X(iiSQLServerRun, "X_SQLSERVERRUN") \
    X(iiReportBuilder, "X_REPORTBUILDER") \
    X(iiGlobus, "X_GLOBUS") \
    X(iiImport, "X_IMPORT") \
    X(iiChar, "X_CHAR") \
    X(iiInteger, "X_INTEGER") \
    X(iiNumeric, "X_NUMERIC") \
    X(iiBackup, "X_BACKUP") \
    X(iiKriz, "X_KRIZ") \
    X(iiOK, "X_OK") \
    X(iiAgOn, "X_AGON") \
    X(iiAgOff, "X_AGOFF") \
    X(iiZamek, "X_ZAMEK") \
    X(iiKontakty, "X_KONTAKTY") \
    X(iiOutlook, "X_OUTLOOK") \
    X(iiDisk, "X_DISK") \
    X(iiWeb, "X_WEB") \
    X(iiCalc, "X_CALC") \
    X(iiPopupMenu, "X_POPUPMENU") \
    X(iiECommerce, "X_ECOMMERCE") \
    X(iiPrevod1, "X_PREVOD1") \
    X(iiPrevod2, "X_PREVOD2") \
    X(iiPrevod3, "X_PREVOD3") \
    X(iiPrevod4, "X_PREVOD4") \
    X(iiVyber, "X_VYBER") \
    X(iiGen, "X_GEN") \
    X(iiOpakovana, "X_OPAKOVANA") \
    X(iiOpen, "X_OPEN") \
    X(iiSestavy, "X_SESTAVY") \
    X(iiWizard, "X_WIZARD") \
    X(iiXsl, "X_XSL") \
    X(iiDBMaint, "X_DBMAINT") \
    X(iiSend, "X_SEND") \
    X(iiSuma, "X_SUMA") \
    X(iiTel, "X_TEL") \
    X(iiDatabaseExt, "X_DATABASEEXT") \
    X(iiPlus, "X_PLUS") \
    X(iiMinus, "X_MINUS") \
    X(iiOOoCalc, "X_OOOCALC") \
    X(iiDevExpress, "X_DEVEXPRESS") \
    X(iiSave, "X_SAVE") \
    X(iiGraf, "X_GRAF") \
    X(iiBarveni, "X_BARVENI") \
    X(iiObrazek, "X_OBRAZEK") \
    X(iiFolderExt, "X_FOLDEREXT") \
    X(iiKontingencniTabulka, "X_KONTINGENCNI_TABULKA") \
    X(iiMasterDetail, "X_MASTER_DETAIL") \
    X(iiSdac, "X_SDAC") \
    X(iiEurekaLog, "X_EUREKALOG") \
    X(iiPdfBlackBox, "X_PDFBLACKBOX") \
    X(iiGnostice, "X_GNOSTICE") \
    X(iiZamekVelky, "X_ZAMEKVELKY") \
    X(iiRetez, "X_RETEZ") \
    X(iiSkupina, "X_SKUPINA") \
    X(iiLayoutGroup, "X_LAYOUTGROUP") \
    X(iiHeliosEasy, "X_HELIOSEASY") \
    X(iiPrehledy, "X_PREHLEDY") \
    X(iiWorkflow, "X_WORKFLOW") \
    X(iiStavDokladu0, "X_STAVDOKLADU0") \
    X(iiStavDokladu1, "X_STAVDOKLADU1") \
    X(iiStavDokladu2, "X_STAVDOKLADU2") \
    X(iiStavDokladu3, "X_STAVDOKLADU3") \
    X(iiStavDokladu4, "X_STAVDOKLADU4") \
    X(iiStavDokladu5, "X_STAVDOKLADU5") \
    X(iiStavDokladu6, "X_STAVDOKLADU6") \
    X(iiStavDokladu7, "X_STAVDOKLADU7") \
    X(iiDataskop, "X_DATASKOP") \
    X(iiLayout, "X_LAYOUT") \
    X(iiRss, "X_RSS") \
    X(iiBack, "X_BACK") \
    X(iiTeeChart, "X_TEECHART") \
    X(iiStavDokladu8, "X_STAVDOKLADU8") \
    X(iiStavDokladu9, "X_STAVDOKLADU9") \
    X(iiStavDokladu10, "X_STAVDOKLADU10") \
    X(iiStavDokladu11, "X_STAVDOKLADU11") \
    X(iiStavDokladu12, "X_STAVDOKLADU12") \
    X(iiStavDokladu13, "X_STAVDOKLADU13") \
    X(iiAddAll, "X_ADDALL") \
    X(iiAddSel, "X_ADDSEL") \
    X(iiDelAll, "X_DELALL") \
    X(iiDelSel, "X_DELSEL") \
    X(iiMoveUp, "X_MOVEUP") \
    X(iiMoveDown, "X_MOVEDOWN") \
    X(iiFind, "X_FIND") \
    X(iiQRCode, "X_QRCODE") \
    X(iiCode, "X_CODE") \
    X(iiInternet, "X_INTERNET") \
    X(iiFillColor, "X_FILLCOLOR") \
    X(iiTypography, "X_TYPOGRAPHY") \
    X(iiTextColor, "X_TEXTCOLOR") \
    X(iiSuperscript, "X_SUPERSCRIPT") \
    X(iiSubscript, "X_SUBSCRIPT") \
    X(iiStrikethrough, "X_STRIKETHROUGH") \
    X(iiUnderline, "X_UNDERLINE") \
    X(iiItalic, "X_ITALIC") \
    X(iiBold, "X_BOLD")

inline constexpr int kPocetIndexu = 776;

// The index of each icon in all three lists; -1 when it is not available.
struct TImageIndexes {
#define PLG_POLE_IKONY(pole, zdroj) int pole = -1;
    PLG_IKONY_HELIOSU(PLG_POLE_IKONY)
#undef PLG_POLE_IKONY
    // Second names of icons above.
    int iiSettings = -1;   // iiNastav
    int iiWarning = -1;    // iiVykricnik
    int iiCancel = -1;     // iiKriz
    int iiAdd = -1;        // iiPlus
    int iiRemove = -1;     // iiMinus
    int iiSearch = -1;     // iiFind
    // The host's icons this plug-in does not load, from iiNewOld on.
    int iiNewOld = -1;
    std::array<int, kPocetIndexu - 158 - 6 - 1> iiDalsi = Nevyplnene();

private:
    static constexpr std::array<int, kPocetIndexu - 158 - 6 - 1> Nevyplnene() {
        std::array<int, kPocetIndexu - 158 - 6 - 1> a{};
        for (int& i : a) i = -1;
        return a;
    }
};
static_assert(sizeof(TImageIndexes) == kPocetIndexu * sizeof(int));

struct TIkonaHeliosu {
    const char* Zdroj;
    int TImageIndexes::*Pole;
};
// The 158 icons in loading order.
extern const std::array<TIkonaHeliosu, 158> kIkonyHeliosu;

// Loads the named icons of the module into the three lists (16, 24 and 32
// pixels) under equal indexes and fills the record; an icon that is missing
// or unreadable keeps -1 and the lists stay aligned. When the first list is
// a plain image list, every icon is added at the default size without rollback.
void NactiIkony(platform::ModuleHandle AResModule, platform::ModuleHandle AIconModule, TImageList& AImageList16,
                TImageList& AImageList24, TImageList& AImageList32, TImageIndexes& AIdx);

}  // namespace plg::ui
