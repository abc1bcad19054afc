/*
 * Defines the plan table and the browse that sets planned quantities against reported work. The
 * table stores what was assigned to an employee in a period, while the reported quantities, the
 * hours and the expected finish are declared as attributes outside the database and computed by
 * the browse's view. The two functions therefore depend on each other: an attribute made by
 * Odvozene needs a view column of the same name.
 */
#include "definitions/pdtPlanPrace.h"

namespace plg {

namespace {

// The reported and derived quantities exist only in the browse's view.
TplgAtributTabulky Odvozene(const char* jmenoSys, const char* jmenoVerejne) {
    // Nullable, because the view reaches the operation through an outer join and a plan row
    // without a matching operation has no time to compute with. Sumovat passes plgKontrolaAtributu
    // because the type is numeric.
    return {.JmenoSys = jmenoSys,
            .Typ = taNumeric_19_6,
            .NULL_ = nNULL,
            .DalsiVlastnosti = daNeniVDB,
            .JmenoVerejne = jmenoVerejne,
            .Verejny = vTrue,
            .Sumovat = true};
}

}  // namespace

TplgTabulkaDef pdtPlanPrace_Tabulka() {
    // The unique constraint carries no name, since plgKontrolaConstraint rejects a named coUnique.
    // The same operation can be planned for one employee in two periods, or for two employees in
    // one period, but a second row with all five values equal is refused.
    return {
        .SelfIdent = tPlanPrace,
        .JmenoSys = "QTabPlanPrace",
        .Jmeno = "Plán práce",
        .Atributy =
            {
                {.UTyp = plg_utaSystemoveCislo, .Verejny = vTrue},
                {.JmenoSys = "IDObdobi", .Typ = taInt, .NULL_ = nNOTNULL, .JmenoVerejne = "ID období"},
                {.JmenoSys = "IDZam", .Typ = taInt, .NULL_ = nNOTNULL, .JmenoVerejne = "ID zaměstnance"},
                {.JmenoSys = "IDPrikaz", .Typ = taInt, .NULL_ = nNOTNULL, .JmenoVerejne = "ID příkazu"},
                {.JmenoSys = "Doklad", .Typ = taInt, .NULL_ = nNOTNULL, .JmenoVerejne = "Doklad"},
                {.JmenoSys = "Alt", .Typ = taNChar, .Delka = 1, .NULL_ = nNOTNULL, .JmenoVerejne = "Alternativa"},
                {.JmenoSys = "Mnozstvi",
                 .Typ = taNumeric_19_6,
                 .NULL_ = nNOTNULL,
                 .JmenoVerejne = "Množství",
                 .Verejny = vTrue,
                 .Sumovat = true},
                {.JmenoSys = "PuvMnozstvi",
                 .Typ = taNumeric_19_6,
                 .NULL_ = nNULL,
                 .JmenoVerejne = "Původní množství",
                 .Verejny = vTrue,
                 .Sumovat = true},
                Odvozene("OdvMnozstvi", "Odvedené množství - zaměstnanec"),
                Odvozene("PrirNormohodiny", "Přiřazené normohodiny"),
                Odvozene("OdvNormohodiny", "Odvedené normohodiny - zaměstnanec"),
                Odvozene("OdvMnozstviOp", "Odvedené množství "),
                Odvozene("OdvNormohodinyOp", "Odvedené normohodiny"),
                Odvozene("PredpTermUkon", "Předpokládaný termín ukončení"),
                {.UTyp = plg_utaAutor},
                {.UTyp = plg_utaDatPorizeni},
                {.UTyp = plg_utaZmenil},
                {.UTyp = plg_utaDatZmeny},
            },
        // One plan row per period, employee and order operation.
        .Constraints = {{.Typ = coUnique, .Atributy = "IDObdobi,IDZam,IDPrikaz,Doklad,Alt"}},
    };
}

TplgVychoziNastaveniBrowse pdtPlanPrace_Browse() {
    // Hours are pieces times TAC_S divided by 3600: 120 pieces at 90 give 10800/3600 = 3.
    // OdvMnozstvi and OdvNormohodiny count the pieces reported by the row's own employee, and the
    // two columns ending in Op drop that condition and count everybody's. Reports are matched by
    // order, document and alternative with Stav=1, not by period. PredpTermUkon takes two days off
    // the planned end unless the workplace code is 98; with no workplace found the comparison is
    // not true and nothing is taken off.
    return {
        .SelfIdent = bRozpis,
        .Jmeno = "*",
        .HlavniTabulka = tPlanPrace,
        .JmenoView = "hvw_Rozpis",
        .DefiniceView =
        "select PP.ID,PP.IDObdobi,PP.IDZam,PP.IDPrikaz,PP.Doklad,PP.Alt,PP.Mnozstvi,PP.PuvMnozstvi,PP.Autor,PP.DatPorizeni,PP.Zmenil,PP.DatZmeny,\r"
        "       OdvMnozstvi= (select isnull(sum(PMZ.kusy_odv),0.0) from TabPrikazMzdyAZmetky PMZ\r"
        "                               where PMZ.IDPrikaz=PP.IDPrikaz and PMZ.DokladPrPostup=PP.Doklad and PMZ.AltPrPostup=PP.Alt\r"
        "                               and PMZ.Stav=1 and PMZ.Zamestnanec=PP.IDZam /*and PMZ.datum between OP.DatumOd and OP.DatumDo*/),\r"
        "       PrirNormohodiny=PP.mnozstvi*PrP.TAC_S/3600.0,\r"
        "       OdvNormohodiny=PrP.TAC_S*(select isnull(sum(PMZ.kusy_odv),0.0) from TabPrikazMzdyAZmetky PMZ\r"
        "                               where PMZ.IDPrikaz=PP.IDPrikaz and PMZ.DokladPrPostup=PP.Doklad and PMZ.AltPrPostup=PP.Alt\r"
        "                               and PMZ.Stav=1 and PMZ.Zamestnanec=PP.IDZam /*and PMZ.datum between OP.DatumOd and OP.DatumDo*/)/3600.0, \r"
        "       OdvMnozstviOp= (select isnull(sum(PMZ.kusy_odv),0.0) from TabPrikazMzdyAZmetky PMZ \r"
        "                               where PMZ.IDPrikaz=PP.IDPrikaz and PMZ.DokladPrPostup=PP.Doklad and PMZ.AltPrPostup=PP.Alt \r"
        "                               and PMZ.Stav=1), \r"
        "       OdvNormohodinyOp=PrP.TAC_S*(select isnull(sum(PMZ.kusy_odv),0.0) from TabPrikazMzdyAZmetky PMZ \r"
        "                               where PMZ.IDPrikaz=PP.IDPrikaz and PMZ.DokladPrPostup=PP.Doklad and PMZ.AltPrPostup=PP.Alt \r"
        "                               and PMZ.Stav=1)/3600.0, \r"
        "       PredpTermUkon=P.plan_ukonceni - case when CP.Pracoviste<>'98' then 2 else 0 end\r"
        "       from QTabPlanPrace PP\r"
        "       left outer join tabPrPostup PrP on PrP.IDPrikaz=PP.IDPrikaz and PrP.Doklad=PP.Doklad and PrP.Alt=PP.Alt and PrP.IDODchylkyDo is null\r"
        "       left outer join TabPrikaz P ON PP.IDPrikaz=P.ID\r"
        "       left outer join TabCPraco CP ON PrP.Pracoviste=CP.ID\r"
        "       inner join QTabObdobiPlanu OP on OP.ID=PP.IDObdobi",
        .SELECT = "Mnozstvi",
        .DMAkceClass = TplgAkcePrehleduClass("TdmPlgRozpis"),
        .EditorClass = TplgEditorClass("TfrmPlgPlanPrace"),
        .Soudek = sdPlanovani,
        .GUID_ActionEdit = "{56BA152F-E3DE-44E8-8EC9-24FA93F0D548}",
        .GUID_ActionDelete = "{5363DC13-3861-4CBA-A06F-57B6206200BA}",
    };
}

}  // namespace plg
