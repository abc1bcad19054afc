/*
 * Builds SQL batches as plain strings: three functions fill in the values and two constants need
 * none. Nothing here runs a statement or keeps state. Lines end in a bare \r, mostly after a
 * space, and both are part of the text, so tidying the spacing changes the statement.
 */
#pragma once

// The statements of work assignment from the host's browse of order
// operations (external command 52 on browse 11051, operation 900 under the
// cursor, period 7 containing today), written once for the Linux tests and
// the Wine test through the DLL.

#include <string>

#include "base/plgFormat.h"
#include "tests/support/UlozeniTexty.h"

namespace plg::test::prirazeni {

// ---- the exact statements ----

inline std::string SqlKontrola(int id) {
    // The first SELECT only assigns variables, so the batch answers with one row whatever it
    // finds. With 10 pieces wanted and 4 planned, @Zbyva is 6; without a matching operation it
    // stays NULL and comes back as -1, with @ExistOp 0.
    return Format(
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
        {id});
}

// Filters by the same conditions as SqlKontrola, so it finds a row exactly when that batch sets
// @ExistOp to 1.
inline std::string SqlOperace(int id) {
    return Format(
        "Select PP.barCode, PP.IDPrikaz, PP.operace, PP.nazev, PP.Kusy_pozadovane, PP.doklad, PP.alt, P.Prikaz \r"
        "from tabPrPostup PP \r"
        "  inner join TabPrikaz P on P.ID=PP.IDPrikaz and P.stavPrikazu in (30) \r"
        "where PP.idOdchylkyDo is null and PP.typ<2 and PP.uzavreno=0 and PP.ID=%d ",
        {id});
}

inline std::string SqlUlozeni(int obdobi, int zam, int prikaz, int doklad, const std::string& alt, const std::string& mn) {
    return plan::SqlUlozeni(obdobi, zam, prikaz, doklad, alt, mn, " \r");
}

inline const std::string kGuidSQL = "SELECT CAST(CAST(GUID AS UNIQUEIDENTIFIER) AS NVARCHAR(36))\rFROM TabExtKom WHERE ID=52";
// OBJECT_ID gives NULL for a missing object or one that is not a procedure, so the answer is 0 or
// 1.
inline const std::string kProceduraSQL =
    "IF OBJECT_ID(N'dbo.epx_PlugVorlenPlanPrace_02E833056654468A8A2722852A58BEA9', N'P') IS NULL SELECT 0 ELSE "
    "SELECT 1";


}  // namespace plg::test::prirazeni
