/*
 * Lets a planner assign the order operation under the cursor to an employee, in the period that
 * contains today. PriradPraci reads the operation's state and that period in one batch and stops
 * with a message if either rules the assignment out. Otherwise the dialog collects employee and
 * quantity, and ZapisPrirazeni writes them; its answer decides between refreshing the browse and
 * showing an error.
 */
#include "planning/pdmTabPrPostup.h"

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgSql.h"
#include "bindings/PomFunk.h"
#include "bindings/PomFunkPlg.h"
#include "planning/pfrPrirazeniPrace.h"
#include "planning/plgUlozeniPlanu.h"

namespace plg {

TdmTabPrPostup::TdmTabPrPostup(const HeliosPtr& aHelios, TplgBrowse aBrowse, const TplgEditorClass& aPlgEditorClass)
    : TplgAkcePrehledu(aHelios, aBrowse, aPlgEditorClass) {
    PridejAkci("Přiřazení práce", "Přiřazení práce...", [this] { PriradPraci(); },
               "{02E83305-6654-468A-8A27-22852A58BEA9}", "", 0, kzpNikdy, "", true);
}

void TdmTabPrPostup::PriradPraci() {
    const int idOperace = AktualniID(*FHelios);
    if (idOperace <= 0) return;

    // The last SELECT reads variables, so a row comes back even when no operation passes the
    // filter; @ExistOp then stays 0 and @Zbyva becomes -1. The left join repeats the operation
    // once per plan item, which builds @Zam as a list such as "12;15;". @Zbyva is the required
    // pieces less everything planned for the operation: 100 required with 30 and 20 planned leaves
    // 50.
    HeQueryPtr q = FHelios->OpenSQL(Format(
        "DECLARE @Zam NVARCHAR(100)='', @ExistOp bit=0, @Zbyva numeric(19,6) \r"
        "Select @Zam=@Zam+CONVERT(NVARCHAR(10),Cislo)+';' \r"
        "      ,@ExistOp=1 \r"
        "      ,@Zbyva=PP.Kusy_pozadovane-ISNULL((Select SUM(mnozstvi) \r"
        "                                         from QTabPlanPrace plp \r"
        "                                         where plp.IDPrikaz=PP.IDPrikaz and plp.doklad=PP.Doklad),0.0) \r"
        "from tabPrPostup PP \r"
        "  inner join TabPrikaz P on P.ID=PP.IDPrikaz and P.stavPrikazu in (30) \r"
        "  left join QTabPlanPrace PlanP ON PP.IDPrikaz=PlanP.IDPrikaz AND PP.Doklad=PlanP.Doklad/* AND "
        "PP.Alt=PlanP.Alt*/ \r"
        "  left join TabCisZam cz ON PlanP.IDZam=cz.ID \r"
        "where PP.idOdchylkyDo is null and PP.typ<2 and PP.uzavreno=0 and PP.ID=%d \r"
        "SELECT ISNULL(@Zam,''), ISNULL(@Zbyva,-1), @ExistOp, ISNULL((SELECT TOP 1 ID FROM hvw_ObdobiPlanu WHERE "
        "GETDATE() BETWEEN DatumOd AND DatumDo),-1) ",
        {idOperace}));
    if (q->Eof()) throw Error("Přiřazení práce: dotaz na operaci nevrátil žádný řádek.");
    double kusyZive = Nvl(q->GetFieldValue(1), -1).AsFloat();
    const int obdobi = Nvl(q->GetFieldValue(3), -1).AsInteger();
    // -1 stands for no period containing today. It is tested first, so a missing period is
    // reported even when the operation could not be assigned either.
    if (obdobi == -1) {
        FHelios->ShowError("Nebylo nalezeno období platné k dnešnímu dni!");
        return;
    }
    // A bit arrives as a boolean or as 1, depending on the host.
    if (!Nvl(q->GetFieldValue(2), false).AsBoolean()) {
        FHelios->ShowError("Tuto operaci nelze přiřadit!");
        return;
    }
    if (kusyZive == 0) {
        FHelios->ShowError("Operace je blokovaná zaměstnanci č.: " + Nvl(q->GetFieldValue(0), "").AsString());
        return;
    }

    double mnozstvi = 0;
    int idZam = 0, doklad = 0, idPrikaz = 0;
    std::string alt;
    // A false result ends the action with nothing written; otherwise the variables declared above
    // carry the choice into the write.
    if (!TfrmPrirazeniPrace::go(FHelios, idOperace, mnozstvi, kusyZive, idZam, doklad, idPrikaz, alt)) return;

    // The dialog may have stayed open while another user planned the operation or deleted
    // it, the period or the employee: the batch checks them again as it writes.
    const TOdpovedUlozeni odpoved =
        ZapisPrirazeni(*FHelios, {obdobi, idZam, idPrikaz, doklad, alt, mnozstvi}, " \r");
    switch (odpoved.Vysledek) {
        case TVysledekUlozeni::Ulozeno: FHelios->RefreshBrowse(true); return;
        case TVysledekUlozeni::ObdobiNeexistuje: FHelios->ShowError(kObdobiNeexistuje); return;
        case TVysledekUlozeni::ZamestnanecNeexistuje: FHelios->ShowError(kZamestnanecNeexistuje); return;
        case TVysledekUlozeni::OperaceNeexistuje: FHelios->ShowError(kOperaceNeexistuje); return;
        case TVysledekUlozeni::MaloKusu: FHelios->ShowError("Nelze přiřadit větší množství než živých kusů!"); return;
    }
}

// The constant exists for its initialiser, which registers the class during static initialisation.
static const bool kRegistrovano = plgRegistrujAkcePrehledu<TdmTabPrPostup>("TdmTabPrPostup");

}  // namespace plg
