/*
 * Builds the T-SQL batch that checks and books one planned quantity, and picks such batches out of
 * the texts a simulated host was given. A test can set what SqlUlozeni builds beside what Davky
 * returns. Davky knows a batch by the opening words SqlUlozeni writes, so the two change together.
 */
#pragma once

// The save batch of one assignment as the planning form ("\r" ending its
// lines) and the work assignment (" \r") send it, written out once for the
// Linux tests and the Wine tests.

#include <string>
#include <vector>

#include "base/plgText.h"
#include "tools/FakeHelios.h"

namespace plg::test::plan {

// altLiteral and mnozstvi are pasted in as SQL source: the caller passes a finished literal and a
// number with a decimal point. e goes between the lines; the last one has none.
inline std::string SqlUlozeni(int idObdobi, int idZam, int idPrikaz, int doklad, const std::string& altLiteral,
                              const std::string& mnozstvi, const std::string& e = "\r") {
    // The locks last until the commit, so two saves cannot both use the same remainder. With 10
    // pieces required and 7 planned, @Zbyva is 3: a quantity of 3 gives @Chyba 0, a quantity of 4
    // gives 4. The else belongs to the inner if, so a nonzero @Chyba writes nothing but still
    // reaches the final select.
    return "declare @IDObdobi int,@IDZam int,@IDPrikaz int,@doklad int,@alt nchar(1),@mnozstvi numeric(16,9)" + e +
           "select @IDObdobi =" + std::to_string(idObdobi) + ",@IDZam =" + std::to_string(idZam) +
           ",@IDPrikaz =" + std::to_string(idPrikaz) + ",@doklad =" + std::to_string(doklad) + ",@alt =" + altLiteral +
           ",@mnozstvi =" + mnozstvi + e + "set nocount on" + e + "set xact_abort on" + e + "begin tran" + e +
           "declare @Zbyva numeric(19,6),@Chyba int" + e +
           "select @Zbyva=PP.Kusy_pozadovane-isnull((select sum(plp.mnozstvi) from QTabPlanPrace plp with "
           "(updlock,holdlock)" +
           e + "                                        where plp.IDPrikaz=PP.IDPrikaz and plp.doklad=PP.doklad),0.0)" +
           e + "  from tabPrPostup PP with (holdlock)" + e +
           "  where PP.IDPrikaz=@IDPrikaz and PP.doklad=@doklad and PP.alt=@alt and PP.idOdchylkyDo is null" + e +
           "select @Chyba=case when not exists(select * from QTabObdobiPlanu with (holdlock) where ID=@IDObdobi) then 1" +
           e + "                   when not exists(select * from TabCisZam with (holdlock) where ID=@IDZam) then 2" + e +
           "                   when @Zbyva is null then 3" + e + "                   when @mnozstvi>@Zbyva then 4" + e +
           "                   else 0 end" + e + "if @Chyba=0" + e +
           "if not exists(select * from QtabPlanPrace with (updlock,holdlock) " + e +
           "                     where IDObdobi=@IDObdobi and IDZam=@IDZam and IDPrikaz=@IDPrikaz and doklad=@doklad "
           "and alt=@alt)" +
           e + "       begin" + e + "            insert into QTabPlanPrace (IDObdobi,IDZam,IDPrikaz,doklad,alt,mnozstvi) " +
           e + "                   values (@IDObdobi,@IDZam,@IDPrikaz,@doklad,@alt,@mnozstvi)" + e + "       end" + e +
           "     else" + e + "       begin" + e + "            update QTabPlanPrace" + e +
           "                 set mnozstvi=mnozstvi+@mnozstvi" + e +
           "                 where IDObdobi=@IDObdobi and IDZam=@IDZam and IDPrikaz=@IDPrikaz and doklad=@doklad "
           "and alt=@alt" +
           e + "       end" + e + "commit" + e + "select @Chyba, @Zbyva";
}

// The save batches the host was sent, in order.
inline std::vector<std::string> Davky(const FakeHelios& h) {
    std::vector<std::string> v;
    for (const std::string& s : h.OpenTexts())
        if (StartsText("declare @IDObdobi int", s)) v.push_back(s);
    return v;
}

}  // namespace plg::test::plan
