// The prepared definitions as data: inherited and standard columns, and the
// table constraints made from column-level keys, checks and defaults.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definitions/pdtDefinice.h"
#include "definitions/plgPriprava.h"
#include "tests/support/DefPomoc.h"

namespace plg {
namespace {

using test::ChybaZ;

// One line per constraint: name, kind and the fields that kind uses.
std::vector<std::string> Omezeni(const TplgTabulkaDef& t) {
    // The lines keep the order of t.Constraints, so the comparisons below check the order of
    // constraints as well as their content.
    std::vector<std::string> radky;
    for (const auto& c : t.Constraints) {
        std::string r = c.JmenoSys + " " + plgPrefixConstraint(c.Typ);
        // Empty parts are left out. A primary key gives "PK__QTabObdobiPlanu__ID PK (ID)", while a
        // check has no column list and gives "CK__QTabObdobiPlanu__Norma CK [Norma >0]".
        if (!c.Atributy.empty()) r += " (" + c.Atributy + ")";
        if (!c.Vyraz.empty()) r += " [" + c.Vyraz + "]";
        if (c.Typ == coForeignKey) r += " " + c.VlastniAtributy + " -> " + c.CiziTabulka + "(" + c.CiziAtributy + ")";
        radky.push_back(r);
    }
    return radky;
}

// Runs both steps in the order they depend on: the constraints are made from column properties
// that preparation fills in, such as the key of a standard ID column. EXPECT is used because
// ASSERT cannot return from a function with a result.
TplgDefinice PripraveneDefinice() {
    TplgDefinice d = plgNoveDefinicePluginu();
    EXPECT_EQ(ChybaZ([&] {
                  plgPripravDefinice(d);
                  plgInitConstraintsVsechTabulek(d);
              }),
              "");
    return d;
}

TEST(PripravaDefinic, OmezeniTabulekPluginu) {
    TplgDefinice d = PripraveneDefinice();
    EXPECT_EQ(Omezeni(*d.Tabulka(tObdobiPlanu)),
              (std::vector<std::string>{"PK__QTabObdobiPlanu__ID PK (ID)", "CK__QTabObdobiPlanu__Norma CK [Norma >0]",
                                        "DF__QTabObdobiPlanu__Autor DF [SUSER_SNAME()]",
                                        "DF__QTabObdobiPlanu__DatPorizeni DF [GETDATE()]"}));
    // The unique key over five columns comes before the constraints made from single columns, and
    // its name joins all five column names with double underscores.
    EXPECT_EQ(Omezeni(*d.Tabulka(tPlanPrace)),
              (std::vector<std::string>{"UQ__QTabPlanPrace__IDObdobi__IDZam__IDPrikaz__Doklad__Alt UQ "
                                        "(IDObdobi,IDZam,IDPrikaz,Doklad,Alt)",
                                        "PK__QTabPlanPrace__ID PK (ID)", "DF__QTabPlanPrace__Autor DF [SUSER_SNAME()]",
                                        "DF__QTabPlanPrace__DatPorizeni DF [GETDATE()]"}));
    EXPECT_EQ(Omezeni(*d.Tabulka(tPlanPracConfig)),
              (std::vector<std::string>{"PK__QTabPlanPracConfig__ID PK (ID)",
                                        "CK__QTabPlanPracConfig__Norma CK [Norma >0]"}));
    // The completed condition is also the column's own.
    EXPECT_EQ(d.Tabulka(tObdobiPlanu)->Atributy[3].CHECK, "Norma >0");
}

TEST(PripravaDefinic, OmezeniSePrevadejiJenJednou) {
    TplgDefinice d = PripraveneDefinice();
    TplgTabulkaDef& t = *d.Tabulka(tObdobiPlanu);
    // The flag marks a table whose constraints are already made. The second call must then add
    // nothing: the four stay the primary key, the check and two defaults, and the condition does
    // not get the column name put before it again.
    ASSERT_TRUE(t.BylInitConstraints);
    plgInitConstraints(t);
    EXPECT_EQ(t.PocetConstraints(), 4);
    EXPECT_EQ(t.Constraints[1].Vyraz, "Norma >0");
}

TEST(PripravaDefinic, StandardniSloupceObdobiPlanu) {
    TplgDefinice d = PripraveneDefinice();
    const auto& a = d.Tabulka(tObdobiPlanu)->Atributy;
    // Fatal on purpose, as the indexes below go up to 10 and would run past the end of a shorter
    // list.
    ASSERT_EQ(a.size(), 11u);

    const TplgAtributTabulky& id = a[0];
    EXPECT_EQ(id.JmenoSys, "ID");
    EXPECT_EQ(id.Typ, taIdentity);
    EXPECT_EQ(id.PK_UQ, puPrimaryKey);
    EXPECT_EQ(id.NULL_, nNOTNULL);
    EXPECT_EQ(id.Vyzadovany, vTrue);
    EXPECT_EQ(id.Verejny, vTrue);  // the column's own value wins over the standard's false
    EXPECT_EQ(id.JmenoVerejneTxt, 73);
    EXPECT_EQ(id.JmenoVerejneZkrTxt, 74);
    EXPECT_EQ(id.UTyp, plg_utaZadny);

    // Nothing but the kind given: everything comes from the standard.
    const TplgAtributTabulky& autor = a[7];
    EXPECT_EQ(autor.JmenoSys, "Autor");
    EXPECT_EQ(autor.Typ, taNVarChar);
    EXPECT_EQ(autor.Delka, 128);
    EXPECT_EQ(autor.NULL_, nNOTNULL);
    EXPECT_EQ(autor.ServerDEFAULT, "SUSER_SNAME()");
    EXPECT_EQ(autor.JmenoVerejneTxt, 75);
    EXPECT_EQ(autor.Verejny, vTrue);
    EXPECT_EQ(autor.Vyzadovany, vFalse);
    EXPECT_EQ(autor.SirkaSloupce, 15);

    EXPECT_EQ(a[8].JmenoSys, "DatPorizeni");
    EXPECT_EQ(a[8].ServerDEFAULT, "GETDATE()");
    EXPECT_EQ(a[9].JmenoSys, "Zmenil");
    // The two change columns accept NULL and have no default, which is why the constraint list of
    // this table has DF entries only for Autor and DatPorizeni.
    EXPECT_EQ(a[9].NULL_, nNULL);
    EXPECT_EQ(a[10].JmenoSys, "DatZmeny");
    EXPECT_EQ(a[10].Typ, taDateTime);
    EXPECT_EQ(a[10].NULL_, nNULL);

    // Plain columns only get their unset flags resolved.
    EXPECT_EQ(a[1].Vyzadovany, vFalse);
    EXPECT_EQ(a[4].NULL_, nNULL);
}

TEST(PripravaDefinic, StandardCenySVlastnimJmenem) {
    TplgDefinice d = plgNoveDefinicePluginu();
    // Added before preparation, which is the step that fills in the standard. Only the name and
    // the kind are given, so the name must survive while type, default, mask and flags come from
    // the standard.
    d.Tabulka(tPlanPracConfig)->Atributy.push_back({.JmenoSys = "CenaCelkem", .UTyp = plg_utaCena});
    ASSERT_EQ(ChybaZ([&] { plgPripravDefinice(d); }), "");
    const TplgAtributTabulky& c = d.Tabulka(tPlanPracConfig)->Atributy.back();
    EXPECT_EQ(c.JmenoSys, "CenaCelkem");
    EXPECT_EQ(c.Typ, taNumeric_19_6);
    EXPECT_EQ(c.ServerDEFAULT, "0.0");
    EXPECT_EQ(c.MaskaDisplay, "#,##0.00");
    EXPECT_TRUE(c.Sumovat);
    EXPECT_EQ(c.Verejny, vTrue);
    EXPECT_EQ(c.NULL_, nNOTNULL);
}

// An ancestor with a key, a check, a foreign key and a computed column, and
// two heirs: one drops the ancestor's constraints, one keeps them.
TplgDefinice DedeniDefinice() {
    TplgDefinice d;
    d.Hlasky = GplgHlasky;
    d.PrefixTabulek = "QTab";
    d.VerzePluginu = kVerzePluginu;
    // Tables are looked up by their number, so slot 0 stays empty and the ancestor and its heirs
    // take slots 1 to 3.
    d.Tabulky.resize(4);
    // The computed column spells the table name in two letter cases, neither matching JmenoSys, so
    // that replacing it with the heir's name is tested regardless of case.
    d.Tabulky[1] = TplgTabulkaDef{
        .SelfIdent = static_cast<TplgTabulka>(1),
        .JmenoSys = "QTabZaklad",
        .Atributy = {{.UTyp = plg_utaSystemoveCislo},
                     {.JmenoSys = "Kod", .Typ = taNVarChar, .Delka = 10, .PK_UQ = puUnique, .CHECK = "<>''"},
                     {.JmenoSys = "IDZam", .Typ = taInt, .ForeignKey = "TabCisZam(ID)"},
                     {.JmenoSys = "Popis", .Typ = taNVarChar, .Delka = 30, .Pocitany = "qtabzaklad.Kod + QTABZAKLAD.Kod"},
                     {.UTyp = plg_utaBlokovaniEditoru}}};
    // Both heirs leave out the ancestor's ID and BlokovaniEditoru, listed with a carriage return
    // between them, and bring an ID of their own. That makes 1 + 5 - 2 = 4 columns. They differ
    // only in name and in the dtDedeneOmezeni flag, which table 3 alone has.
    for (int i : {2, 3})
        d.Tabulky[static_cast<size_t>(i)] = TplgTabulkaDef{
            .SelfIdent = static_cast<TplgTabulka>(i),
            .JmenoSys = i == 2 ? "QTabOdvozena" : "QTabOdvozenaOmezeni",
            .Predek = static_cast<TplgTabulka>(1),
            .VyjmuteAttrPredka = "ID\rBlokovaniEditoru",
            .Atributy = {{.UTyp = plg_utaSystemoveCislo}},
            .DalsiVlastnosti = static_cast<TplgDalsiVlastnostiTabulky>(i == 3 ? dtDedeneOmezeni : 0)};
    return d;
}

// Column names in table order, so that a comparison also shows where inherited columns were
// placed.
std::vector<std::string> Jmena(const TplgTabulkaDef& t) {
    std::vector<std::string> jmena;
    for (const auto& a : t.Atributy) jmena.push_back(a.JmenoSys);
    return jmena;
}

TEST(PripravaDefinic, DedeniSloupcuOdPredka) {
    TplgDefinice d = DedeniDefinice();
    ASSERT_EQ(ChybaZ([&] {
                  plgPripravDefinice(d);
                  plgInitConstraintsVsechTabulek(d);
              }),
              "");
    const TplgTabulkaDef& bez = *d.Tabulka(2);
    const TplgTabulkaDef& s = *d.Tabulka(3);
    // The heir's own ID comes first, followed by the inherited columns in the ancestor's order.
    EXPECT_EQ(Jmena(bez), (std::vector<std::string>{"ID", "Kod", "IDZam", "Popis"}));
    EXPECT_EQ(bez.Atributy[3].Pocitany, "QTabOdvozena.Kod + QTabOdvozena.Kod");
    EXPECT_EQ(bez.Atributy[1].Typ, taNVarChar);
    // Kod states no nullability of its own, yet it is NOT NULL in this heir too, although the
    // unique key itself is not carried over.
    EXPECT_EQ(bez.Atributy[1].NULL_, nNOTNULL);
    // Without the flag only the key of the heir's own ID remains; the ancestor's unique key, check
    // and foreign key are dropped.
    EXPECT_EQ(Omezeni(bez), (std::vector<std::string>{"PK__QTabOdvozena__ID PK (ID)"}));

    // With the flag the ancestor's constraints are made anew under the heir's table name, and the
    // check "<>''" on Kod is completed to "Kod <>''".
    EXPECT_EQ(Omezeni(s), (std::vector<std::string>{"PK__QTabOdvozenaOmezeni__ID PK (ID)",
                                                    "UQ__QTabOdvozenaOmezeni__Kod UQ (Kod)",
                                                    "CK__QTabOdvozenaOmezeni__Kod CK [Kod <>'']",
                                                    "FK__QTabOdvozenaOmezeni__IDZam FK IDZam -> TabCisZam(ID)"}));
    // The ancestor keeps its own columns.
    EXPECT_EQ(d.Tabulka(1)->PocetAtributu(), 5);

    // A second preparation of the same set inherits nothing twice.
    plgPripravDefinice(d);
    // Copying Kod, IDZam and Popis once more would give 7 columns.
    EXPECT_EQ(d.Tabulka(2)->PocetAtributu(), 4);
}

TEST(PripravaDefinic, DedenyBlokovaniEditoruMusiBytVyjmut) {
    TplgDefinice d = DedeniDefinice();
    // Now only ID is left out, so table 2 would inherit BlokovaniEditoru, and preparation must
    // stop with an error naming the column and the heir. Table 3 still leaves out both.
    d.Tabulka(2)->VyjmuteAttrPredka = "ID";
    EXPECT_EQ(ChybaZ([&] { plgPripravDefinice(d); }),
              "Nelze převzít atribut BlokovaniEditoru (dědící tabulka QTabOdvozena)!");
}

// A check as written on the column, and the condition expected in the constraint.
struct PripadCheck {
    const char* Check;
    const char* Podminka;
};

class PodminkaCheck : public ::testing::TestWithParam<PripadCheck> {};

TEST_P(PodminkaCheck, DoplniJmenoSloupceJenPredZbytekPodminky) {
    TplgDefinice d = plgNoveDefinicePluginu();
    // Column 1 is Norma. Its check is replaced before preparation so that the constraint is made
    // from the new text.
    d.Tabulka(tPlanPracConfig)->Atributy[1].CHECK = GetParam().Check;
    ASSERT_EQ(ChybaZ([&] {
                  plgPripravDefinice(d);
                  plgInitConstraints(*d.Tabulka(tPlanPracConfig));
              }),
              "");
    // Index 1 is the check, as the primary key of the ID column comes first.
    EXPECT_EQ(d.Tabulka(tPlanPracConfig)->Constraints[1].Vyraz, GetParam().Podminka);
}

// Text that starts with an operator, IN, BETWEEN or NOT IN, in either letter case, lacks its left
// side and gets "Norma " in front; " >= 0 " also loses its outer spaces. Text that starts with a
// name is already complete and stays unchanged, even when that name is another column, as with
// Intenzita.
INSTANTIATE_TEST_SUITE_P(Varianty, PodminkaCheck,
                         ::testing::Values(PripadCheck{" >= 0 ", "Norma >= 0"}, PripadCheck{"IN (1,2)", "Norma IN (1,2)"},
                                           PripadCheck{"between 1 and 168", "Norma between 1 and 168"},
                                           PripadCheck{"not in (0)", "Norma not in (0)"},
                                           PripadCheck{"Norma>0 AND Norma<168", "Norma>0 AND Norma<168"},
                                           PripadCheck{"Intenzita IS NULL", "Intenzita IS NULL"}));

}  // namespace
}  // namespace plg
