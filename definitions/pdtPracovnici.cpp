/*
 * Defines a per-employee, per-period summary of assigned hours and load. Nothing is stored: the
 * table definition describes the columns of the browse's view, which groups the plan rows by
 * employee and period and adds up the time of their unfinished operations. An employee without a
 * plan row in a period has no line there. A column changed in the view has to be changed in the
 * attribute list as well.
 */
#include "definitions/pdtPracovnici.h"

namespace plg {

TplgTabulkaDef pdtPracovnici_Tabulka() {
    // ID is declared by hand here, and dtBezID exempts the table from plgKontrolaIDTabulky. Cislo,
    // Jmeno and Prijmeni have no JmenoVerejne and point to TabCisZam through HeliosAttr instead.
    return {
        .SelfIdent = tPracovnici,
        .JmenoSys = "QTabPracovnici",
        .Jmeno = "Pracovníci",
        .Atributy =
            {
                {.JmenoSys = "ID",
                 .Typ = taInt,
                 .NULL_ = nNOTNULL,
                 .PK_UQ = puPrimaryKey,
                 .JmenoVerejne = "ID",
                 .Vyzadovany = vTrue,
                 .Verejny = vFalse},
                {.JmenoSys = "IDZam",
                 .Typ = taInt,
                 .NULL_ = nNOTNULL,
                 .JmenoVerejne = "IDZam",
                 .Vyzadovany = vTrue,
                 .Verejny = vFalse},
                {.JmenoSys = "IDObdobi",
                 .Typ = taInt,
                 .NULL_ = nNOTNULL,
                 .JmenoVerejne = "IDObdobi",
                 .Vyzadovany = vTrue,
                 .Verejny = vFalse},
                {.JmenoSys = "Cislo", .Typ = taInt, .NULL_ = nNOTNULL, .Verejny = vTrue, .HeliosAttr = "TabCisZam.Cislo"},
                {.JmenoSys = "Jmeno",
                 .Typ = taNVarChar,
                 .Delka = 20,
                 .NULL_ = nNOTNULL,
                 .Verejny = vTrue,
                 .HeliosAttr = "TabCisZam.Jmeno"},
                {.JmenoSys = "Prijmeni",
                 .Typ = taNVarChar,
                 .Delka = 20,
                 .NULL_ = nNOTNULL,
                 .Verejny = vTrue,
                 .HeliosAttr = "TabCisZam.Prijmeni"},
                {.JmenoSys = "PrirazenoNH",
                 .Typ = taNumeric_19_6,
                 .NULL_ = nNOTNULL,
                 .JmenoVerejne = "Přiřazené NH",
                 .Verejny = vTrue,
                 .MaskaDisplay = "###.###.##0,00",
                 .Sumovat = true},
                {.JmenoSys = "ProcVytizeni",
                 .Typ = taNumeric_19_6,
                 .NULL_ = nNOTNULL,
                 .JmenoVerejne = "Vytížení [%]",
                 .Verejny = vTrue,
                 .MaskaDisplay = "###.###.##0,00",
                 .Sumovat = true},
            },
        // Exists only as the view of its browse.
        .DalsiVlastnosti = dtBezID | dtMimoDB,
    };
}

TplgVychoziNastaveniBrowse pdtPracovnici_Browse() {
    // With 72000 seconds of unfinished work and a norm of 40, the hours are 72000/3600 = 20 and
    // the load is 72000/(36*40) = 50 percent. A missing operation counts as zero through isnull,
    // and an operation whose Splneno is null counts as unfinished. The max around the employee
    // columns and the norm is there because they are not in the group by. ID is the highest plan
    // row ID of the group, so it can change when plan rows are added or deleted.
    return {
        .SelfIdent = bPracovnici,
        .Jmeno = "*",
        .HlavniTabulka = tPracovnici,
        .JmenoView = "hvw_Pracovnici",
        // Hours of operations not finished yet; 36 x norm turns the share into percent.
        .DefiniceView =
        "select ID=max(TPP.ID),IDZam=CZ.ID, IDObdobi=TPP.IDObdobi,Cislo=max(CZ.Cislo),Jmeno=max(CZ.Jmeno), Prijmeni=max(CZ.Prijmeni),\r"
        "  prirazenoNH=sum(isnull(Prp.TAC_S,0.0)*TPP.mnozstvi*CASE WHEN Prp.Splneno=1 THEN 0 ELSE 1 END)/3600, \r"
        "  ProcVytizeni=sum(isnull(Prp.TAC_S,0.0)*TPP.mnozstvi*CASE WHEN Prp.Splneno=1 THEN 0 ELSE 1 END)/(36*max(OP.Norma)) \r"
        "  from QTabPlanPrace TPP \r"
        "  inner join TabCisZam CZ on CZ.ID=TPP.IDZam\r"
        "  left outer join tabPrPostup PrP on PrP.IDPrikaz=TPP.IDPrikaz and PrP.Doklad=TPP.Doklad and PrP.Alt=TPP.Alt and PrP.IDOdchylkyDo is null\r"
        "  inner join QTabObdobiPlanu OP on Op.ID=TPP.IDObdobi\r"
        "  group by CZ.ID, TPP.IDObdobi",
        .SELECT = "Cislo\rJmeno\rPrijmeni\rPrirazenoNH\rProcVytizeni",
        .ORDERBY = "Cislo",
        .DMAkceClass = TplgAkcePrehleduClass("TdmPlgPracovnici"),
        // Reached through the relation from a planning period, not from the drawer.
        .Soudek = sdNeniVidet,
    };
}

}  // namespace plg
