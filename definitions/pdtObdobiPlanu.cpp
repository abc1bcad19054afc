/*
 * Describes the plan-period table and the browse that lists it, as two functions that each return
 * a freshly built definition by value. Nothing here touches the database: the trigger body and the
 * view are SQL carried as text. The two definitions meet in tObdobiPlanu, which identifies the
 * table and is the browse's main table, and in the column names, so a column renamed in one must
 * be renamed in the other and in the SQL.
 */
#include "definitions/pdtObdobiPlanu.h"

namespace plg {

// Designated initializers must follow the member order of the struct, and members left out keep
// their defaults. Tyden and TydenISO are marked daNeniVDB because the browse's view computes them
// from DatumOd; the view reads every other column from the table. The check on Norma refuses zero
// as well as negative values.
TplgTabulkaDef pdtObdobiPlanu_Tabulka() {
    return {
        .SelfIdent = tObdobiPlanu,
        .JmenoSys = "QTabObdobiPlanu",
        .Jmeno = "Období plánu",
        .Atributy =
            {
                {.UTyp = plg_utaSystemoveCislo, .Verejny = vTrue},
                {.JmenoSys = "DatumOd", .Typ = taDateTime, .NULL_ = nNOTNULL, .JmenoVerejne = "Datum od", .Verejny = vTrue},
                {.JmenoSys = "DatumDo", .Typ = taDateTime, .NULL_ = nNOTNULL, .JmenoVerejne = "Datum do", .Verejny = vTrue},
                {.JmenoSys = "Norma",
                 .Typ = taNumeric_19_6,
                 .NULL_ = nNOTNULL,
                 .JmenoVerejne = "Norma [hod]",
                 .CHECK = ">0",
                 .Verejny = vTrue},
                {.JmenoSys = "Poznamka", .Typ = taNText, .NULL_ = nNULL, .JmenoVerejne = "Poznámka", .Verejny = vTrue},
                {.JmenoSys = "Tyden",
                 .Typ = taInt,
                 .NULL_ = nNULL,
                 .DalsiVlastnosti = daNeniVDB,
                 .JmenoVerejne = "Týden",
                 .Verejny = vTrue},
                {.JmenoSys = "TydenISO",
                 .Typ = taInt,
                 .NULL_ = nNULL,
                 .DalsiVlastnosti = daNeniVDB,
                 .JmenoVerejne = "Týden ISO",
                 .Verejny = vTrue},
                {.UTyp = plg_utaAutor},
                {.UTyp = plg_utaDatPorizeni},
                {.UTyp = plg_utaZmenil},
                {.UTyp = plg_utaDatZmeny},
            },
        // A period takes its plan items with it, in the same transaction.
        .TriggerBeforeDelete = "delete from QTabPlanPrace where IDObdobi=@ID",
    };
}

// The view takes both week numbers from DatumOd alone, so a period spanning several weeks shows
// its first. The CASE result is subtracted, so a negative branch adds: in 2010 week 1 gives
// 1-(-52)=53 and week 2 gives 2-1=1, in 2006 week 1 gives 1-(-51)=52, and in 2007 week 53 gives
// 53-52=1. Years not listed subtract 0, leaving tydenISO equal to tyden. Week boundaries follow
// the session's DATEFIRST setting. The adjacent literals join into one string in which \r ends
// each SQL line; in SELECT it separates the column names.
TplgVychoziNastaveniBrowse pdtObdobiPlanu_Browse() {
    return {
        .SelfIdent = bObdobiPlanu,
        .Jmeno = "*",
        .HlavniTabulka = tObdobiPlanu,
        .JmenoView = "hvw_ObdobiPlanu",
        // DATEPART(WEEK) counts from 1 January; the ISO week is corrected per year.
        .DefiniceView =
        "select OP.ID, OP.DatumOd, OP.DatumDo, OP.Norma, OP.Poznamka,\r"
        "       tyden=(DATEPART(WEEK,OP.DatumOd)),\r"
        "       tydenISO=(DATEPART(WEEK,OP.DatumOd)\r"
        "                   -CASE DATEPART(YEAR,OP.DatumOd) WHEN 2005\r"
        "                         THEN CASE DATEPART(WEEK,OP.DatumOd) WHEN 1\r"
        "                                   THEN -52\r"
        "                                   ELSE 1 END\r"
        "                         ELSE CASE WHEN DATEPART(YEAR,OP.DatumOd) IN (2006,2011,2012)\r"
        "                                   THEN CASE DATEPART(WEEK,OP.DatumOd) WHEN 1\r"
        "                                             THEN -51\r"
        "                                             ELSE 1 END\r"
        "                                   ELSE CASE WHEN DATEPART(YEAR,OP.DatumOd) IN (2007,2008)\r"
        "                                             THEN CASE DATEPART(WEEK,OP.DatumOd)WHEN 53\r"
        "                                                       THEN 52\r"
        "                                                       ELSE 0 END\r"
        "                                             ELSE CASE WHEN DATEPART(YEAR,OP.DatumOd) IN (2010,2016)\r"
        "                                                       THEN CASE DATEPART(WEEK,OP.DatumOd)WHEN 1\r"
        "                                                                 THEN -52\r"
        "                                                                 ELSE 1 END\r"
        "                                                       ELSE 0 END\r"
        "                                             END\r"
        "                                   END\r"
        "                         END),\r"
        " OP.Autor,OP.DatPorizeni,OP.Zmenil,OP.DatZmeny\r"
        "       from QtabObdobiPlanu OP",
        .SELECT = "DatumOD\rDatumDo",
        .ORDERBY = "DatumOd desc",
        .DMAkceClass = TplgAkcePrehleduClass("TdmObdobiPlanu"),
        .EditorClass = TplgEditorClass("TfrmPlgObdobiPlanu"),
        .Soudek = sdPlanovani,
        .GUID_ActionEdit = "{ED78002B-2375-462C-A8D5-426BA97EBD45}",
    };
}

}  // namespace plg
