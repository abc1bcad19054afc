/*
 * Defines the planning configuration as a one-row table and a browse over it. AfterCreateTable
 * inserts the row with a norm of 40, and the browse reads the table through its view and sets an
 * edit GUID but none for adding or deleting, which fits a table meant to hold one row.
 */
#include "definitions/pdtPlanPracConfig.h"

namespace plg {

TplgTabulkaDef pdtPlanPracConfig_Tabulka() {
    // The CHECK keeps Norma above zero, so the row inserted by AfterCreateTable has to satisfy it
    // too, as 40 does.
    return {
        .SelfIdent = tPlanPracConfig,
        .JmenoSys = "QTabPlanPracConfig",
        .Jmeno = "Konfigurace",
        .Atributy =
            {
                {.UTyp = plg_utaSystemoveCislo, .Verejny = vTrue},
                {.JmenoSys = "Norma",
                 .Typ = taNumeric_19_6,
                 .NULL_ = nNOTNULL,
                 .JmenoVerejne = "Norma [hod]",
                 .CHECK = ">0",
                 .Verejny = vTrue},
            },
        // The configuration is a single row, there from the start.
        .AfterCreateTable = "insert into QTabPlanPracConfig (Norma) values (40)",
    };
}

TplgVychoziNastaveniBrowse pdtPlanPracConfig_Browse() {
    return {
        .SelfIdent = bplanPracConfig,
        .Jmeno = "*",
        .HlavniTabulka = tPlanPracConfig,
        .JmenoView = "hvw_planPracConfig",
        .DefiniceView = "select * from QtabPlanPracConfig",
        .SELECT = "Norma",
        .DMAkceClass = TplgAkcePrehleduClass("TplgAkcePrehledu_Vorlen"),
        .EditorClass = TplgEditorClass("TfrmPlgPlanPracConfig"),
        .Soudek = sdPlanovani,
        .GUID_ActionEdit = "{6122E2DD-DD74-4E49-AC92-79498AC5F350}",
    };
}

}  // namespace plg
