/*
 * Adds one quantity of work to the plan in a single SQL batch and turns the batch's answer into a
 * typed result. SkriptUlozeni composes the text; ZapisPrirazeni runs it and decodes the row it
 * returns. The codes 0 to 4 in the SQL must stay equal to the values of TVysledekUlozeni.
 */
#include "planning/plgUlozeniPlanu.h"

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgSql.h"
#include "base/plgText.h"
#include "bindings/PomFunk.h"
#include "ui/plgUiNumbers.h"

namespace plg {

// Adding 0.0 turns a negative zero, which rounding -0.0000001 can give, into a plain zero.
double NaPresnostMnozstvi(double x) { return ui::RoundDecimals(x, 6) + 0.0; }

std::string NeplatneCislo(const ui::TRxCalcEdit& edit, const std::string& pole) {
    if (edit.TextIsNumber()) return "";
    // A caption's accelerator and colon are not part of the field's name.
    std::string jmeno = Trim(StringReplaceAll(pole, "&", ""));
    // A caption such as "&Kusy:" ends up as "Kusy". The emptiness test comes first because back()
    // must not be called on an empty string.
    if (!jmeno.empty() && jmeno.back() == ':') jmeno.pop_back();
    return Format("%s: \"%s\" není platné číslo.", {jmeno, Trim(edit.Text())});
}

// The first failing check decides the code. @Zbyva stays null when no operation row matches, which
// gives 3. With 100 pieces required and 70 planned, @Zbyva is 30: a quantity of 31 gives 4, while
// 30 gives 0 and is written.
std::string SkriptUlozeni(const TPrirazeni& p, const std::string& konec) {
    const std::string& e = konec;
    // With xact_abort a run-time error rolls the whole transaction back. A refusal still reaches
    // the commit, with nothing changed. The @Zbyva returned was read before the write, so it does
    // not yet count this quantity.
    return Format("declare @IDObdobi int,@IDZam int,@IDPrikaz int,@doklad int,@alt nchar(1),@mnozstvi numeric(16,9)%s"
                  "select @IDObdobi =%d,@IDZam =%d,@IDPrikaz =%d,@doklad =%d,@alt =%s,@mnozstvi =%s%s",
                  {e, p.IDObdobi, p.IDZam, p.IDPrikaz, p.Doklad, plgQuotedStrN(p.Alt),
                   FloatToSqlStr(NaPresnostMnozstvi(p.Mnozstvi)), e}) +
           // One transaction: the live pieces are read with update and range locks, so a
           // second planner's batch waits here until this one has written, and then
           // sees what it wrote. The answer is the only row the host is given.
           "set nocount on" + e + "set xact_abort on" + e + "begin tran" + e +
           "declare @Zbyva numeric(19,6),@Chyba int" + e +
           "select @Zbyva=PP.Kusy_pozadovane-isnull((select sum(plp.mnozstvi) from QTabPlanPrace plp with "
           "(updlock,holdlock)" + e +
           "                                        where plp.IDPrikaz=PP.IDPrikaz and plp.doklad=PP.doklad),0.0)" + e +
           "  from tabPrPostup PP with (holdlock)" + e +
           "  where PP.IDPrikaz=@IDPrikaz and PP.doklad=@doklad and PP.alt=@alt and PP.idOdchylkyDo is null" + e +
           "select @Chyba=case when not exists(select * from QTabObdobiPlanu with (holdlock) where ID=@IDObdobi) then 1" +
           e + "                   when not exists(select * from TabCisZam with (holdlock) where ID=@IDZam) then 2" + e +
           "                   when @Zbyva is null then 3" + e + "                   when @mnozstvi>@Zbyva then 4" + e +
           "                   else 0 end" + e + "if @Chyba=0" + e +
           "if not exists(select * from QtabPlanPrace with (updlock,holdlock) " + e +
           "                     where IDObdobi=@IDObdobi and IDZam=@IDZam and IDPrikaz=@IDPrikaz and doklad=@doklad and "
           "alt=@alt)" + e +
           "       begin" + e + "            insert into QTabPlanPrace (IDObdobi,IDZam,IDPrikaz,doklad,alt,mnozstvi) " + e +
           "                   values (@IDObdobi,@IDZam,@IDPrikaz,@doklad,@alt,@mnozstvi)" + e + "       end" + e +
           "     else" + e + "       begin" + e + "            update QTabPlanPrace" + e +
           "                 set mnozstvi=mnozstvi+@mnozstvi" + e +
           "                 where IDObdobi=@IDObdobi and IDZam=@IDZam and IDPrikaz=@IDPrikaz and doklad=@doklad and "
           "alt=@alt" + e + "       end" + e + "commit" + e + "select @Chyba, @Zbyva";
}

TOdpovedUlozeni ZapisPrirazeni(IHelios& helios, const TPrirazeni& p, const std::string& konec) {
    HeQueryPtr q = helios.OpenSQL(SkriptUlozeni(p, konec));
    if (q->Eof()) throw Error("Uložení plánu nevrátilo výsledek.");
    const Variant kod = q->GetFieldValue(0);
    // A code that is not numeric becomes -1 and fails the range test below, so the cast sees only
    // values the enum has. MaloKusu must remain its highest value.
    const int cislo = kod.IsNumeric() ? kod.AsInteger() : -1;
    if (cislo < 0 || cislo > static_cast<int>(TVysledekUlozeni::MaloKusu))
        throw Error("Uložení plánu vrátilo neznámý výsledek " + kod.AsString() + ".");
    TOdpovedUlozeni o;
    o.Vysledek = static_cast<TVysledekUlozeni>(cislo);
    const Variant zbyva = q->GetFieldValue(1);
    // Without a numeric answer KusyZive stays empty, which keeps a missing operation apart from
    // one with zero pieces left.
    if (zbyva.IsNumeric()) o.KusyZive = zbyva.AsFloat();
    return o;
}

}  // namespace plg
