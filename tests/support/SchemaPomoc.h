#pragma once

// Shared by the schema engine's tests (and the installer's): a synthetic
// definition set with every kind of object the engine handles, and a run of
// the wizard's checking steps over the catalogue model.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "definitions/pdtDefinice.h"
#include "definitions/plgPriprava.h"
#include "install/schema/plgSchemaKroky.h"
#include "tools/FakeHelios.h"
#include "tools/KatalogModel.h"

namespace plg::test {

// What a block collected, one "position|table|item|description|statement" line a record.
inline std::vector<std::string> Zaznamy(const Tx& tx) {
    std::vector<std::string> v;
    for (const Tx::TZaznam& z : tx.Zaznamy())
        v.push_back(Format("%d|%s|%s|%s|%s", {z.Pozice, z.Tabulka, z.Polozka, z.Popis, z.Prikaz}));
    return v;
}

// The plug-in's own tables and, after them, tables, routines and triggers of
// every kind: keys, a unique column, checks written as IN, BETWEEN and a
// whole condition, defaults, a foreign key, a computed column, NVARCHAR(MAX),
// a browse-only column, indexes (one clustered, on a table without a primary
// key), a table trigger, an external trigger on the host table TabHost, three
// procedures (one without its owner, one longer than a catalogue row) and a
// function.
inline TplgDefinice SyntetickeDefinice() {
    TplgDefinice d = plgNoveDefinicePluginu();
    auto pridej = [&](TplgTabulkaDef t) {
        t.SelfIdent = static_cast<TplgTabulka>(d.Tabulky.size());
        d.Tabulky.emplace_back(std::move(t));
    };
    pridej({.JmenoSys = "QTabMeny",
            .Jmeno = "Měny",
            .Atributy = {{.JmenoSys = "Kod", .Typ = taNVarChar, .Delka = 3, .NULL_ = nNOTNULL, .PK_UQ = puPrimaryKey},
                         {.JmenoSys = "Nazev", .Typ = taNVarChar, .Delka = 40, .NULL_ = nNULL}},
            .DalsiVlastnosti = dtBezID,
            .AfterCreateTable = "insert into QTabMeny (Kod, Nazev) values (N'CZK', N'Koruna')"});
    pridej({.JmenoSys = "QTabVse",
            .Jmeno = "Všechno",
            .Atributy =
                {
                    {.UTyp = plg_utaSystemoveCislo},
                    {.JmenoSys = "Kod", .Typ = taNVarChar, .Delka = 20, .NULL_ = nNOTNULL, .PK_UQ = puUnique},
                    {.JmenoSys = "Stav", .Typ = taInt, .NULL_ = nNOTNULL, .ServerDEFAULT = "1", .CHECK = "IN (1,2,3)"},
                    {.JmenoSys = "Cena", .Typ = taNumeric_19_6, .NULL_ = nNOTNULL, .ServerDEFAULT = "0.0",
                     .CHECK = "BETWEEN 0 AND 1000"},
                    {.JmenoSys = "Popis", .Typ = taNVarChar, .Delka = -1, .NULL_ = nNULL},
                    {.JmenoSys = "Celkem", .Typ = taNumeric_19_6, .NULL_ = nNULL, .Pocitany = "Cena*2"},
                    {.JmenoSys = "Mena", .Typ = taNVarChar, .Delka = 3, .NULL_ = nNULL, .ForeignKey = "QTabMeny(Kod)"},
                    {.JmenoSys = "Platnost", .Typ = taDateTime, .NULL_ = nNOTNULL, .ServerDEFAULT = "GETDATE()"},
                    {.JmenoSys = "Aktivni", .Typ = taBoolean, .NULL_ = nNOTNULL, .ServerDEFAULT = "1"},
                    {.JmenoSys = "Obrazek", .Typ = taImage, .NULL_ = nNULL},
                    {.JmenoSys = "Kratky", .Typ = taChar, .Delka = 2, .NULL_ = nNULL},
                    {.JmenoSys = "Velky", .Typ = taInt64, .NULL_ = nNULL},
                    {.JmenoSys = "Cas", .Typ = taTime, .Delka = 7, .NULL_ = nNULL},
                    {.JmenoSys = "Pomer", .Typ = taFloat, .NULL_ = nNULL},
                    {.JmenoSys = "Data", .Typ = taVarBinary, .Delka = -1, .NULL_ = nNULL},
                    {.JmenoSys = "JenVPrehledu", .Typ = taInt, .NULL_ = nNULL, .DalsiVlastnosti = daNeniVDB},
                    {.UTyp = plg_utaAutor},
                },
            .Constraints = {{.JmenoSys = "IX__QTabVse__Platnost", .Typ = coIndex, .Atributy = "Platnost"},
                            {.Typ = coIndex, .Atributy = "Stav,Kod"},
                            {.JmenoSys = "CK__QTabVse__Rozsah", .Typ = coCheck, .Vyraz = "Cena >= 0 AND Stav <> 0"}},
            .DefiniceTriggeru = "CREATE TRIGGER dbo.tr_QTabVse_Zmena ON QTabVse FOR UPDATE AS\rBEGIN\r  SET NOCOUNT ON\rEND"});
    pridej({.JmenoSys = "QTabBezKlice",
            .Jmeno = "Bez klíče",
            .Atributy = {{.JmenoSys = "Cislo", .Typ = taInt, .NULL_ = nNOTNULL},
                         {.JmenoSys = "A", .Typ = taInt, .NULL_ = nNULL},
                         {.JmenoSys = "B", .Typ = taNVarChar, .Delka = 10, .NULL_ = nNULL}},
            .Constraints = {{.Typ = coIndexClustered, .Atributy = "Cislo"}, {.Typ = coIndex, .Atributy = "A,B"}},
            .DalsiVlastnosti = dtBezID});
    std::string dlouha = "CREATE PROCEDURE dbo.QX_Dlouha\rAS\r";
    for (int i = 0; i < 300; ++i) dlouha += "SELECT 'radek " + std::to_string(i) + "' AS Sloupec\r";
    d.UlozeneProcedury = {{},
                          {.Text = "CREATE PROCEDURE dbo.QX_Soucet @a INT, @b INT\rAS\rSELECT @a + @b"},
                          {.Text = "CREATE PROCEDURE QX_BezVlastnika\rAS\rSELECT 1"},
                          {.Text = dlouha}};
    d.UzivatelskeFunkce = {
        {}, {.Text = "CREATE FUNCTION dbo.QX_Dvakrat(@x INT)\rRETURNS INT\rAS\rBEGIN\r  RETURN @x * 2\rEND"}};
    d.ExterniTriggery = {
        {}, {.JmenoTabulky = "TabHost", .TriggerSkript = "CREATE TRIGGER et_TabHost_QX ON TabHost FOR INSERT AS\rBEGIN\r  SET NOCOUNT ON\rEND"}};
    return d;
}

// A set of many plain tables for counting and timing: each has an identity
// key and `sloupcu` columns in turns of type (a NOT NULL integer with a
// default and a check, texts, numbers, dates), and an index. Fully written
// out, so that it needs no preparation beyond the constraint lists (a set
// this large does not fit the member enumeration the self-check verifies).
inline TplgDefinice GenerovaneDefinice(int tabulek, int sloupcu) {
    TplgDefinice d;
    d.PrefixTabulek = "QTab";
    d.Tabulky.resize(1);
    d.UlozeneProcedury = {{}};
    d.UzivatelskeFunkce = {{}};
    d.ExterniTriggery = {{}};
    for (int t = 1; t <= tabulek; ++t) {
        TplgTabulkaDef def{.SelfIdent = static_cast<TplgTabulka>(t % 256), .JmenoSys = "QTabGen" + std::to_string(t)};
        def.Atributy.push_back({.JmenoSys = "ID", .Typ = taIdentity, .NULL_ = nNOTNULL, .PK_UQ = puPrimaryKey});
        for (int c = 1; c < sloupcu; ++c) {
            TplgAtributTabulky a{.JmenoSys = "Sloupec" + std::to_string(c)};
            switch (c % 4) {
                case 0:
                    a.Typ = taInt;
                    a.NULL_ = nNOTNULL;
                    if (c % 20 == 0) {
                        a.ServerDEFAULT = "0";
                        a.CHECK = ">=0";
                    }
                    break;
                case 1: a.Typ = taNVarChar, a.Delka = 40, a.NULL_ = nNULL; break;
                case 2: a.Typ = taNumeric_19_6, a.NULL_ = nNULL; break;
                default: a.Typ = taDateTime, a.NULL_ = nNULL; break;
            }
            def.Atributy.push_back(std::move(a));
        }
        if (sloupcu > 1) def.Constraints.push_back({.Typ = coIndex, .Atributy = "Sloupec1"});
        d.Tabulky.emplace_back(std::move(def));
    }
    return d;
}

// The host tables the synthetic set builds on.
inline void HostitelskeTabulky(KatalogModel& db) {
    db.Proved("CREATE TABLE dbo.TabHost(\r\nID INT IDENTITY NOT NULL,\r\nKod NVARCHAR(10) NULL)");
}

// One wizard block run by hand over the model: a Tx for the connected
// database (or every listed one, in multi-database mode), steps 3 to 9 and
// 11 to 12 (the block of routines uses a Tx of its own), the missing tables
// created through their own dialog. The blocks' Tx objects are handed back
// closed but without Konec, so that a test reads what they collected.
struct BehSchematu {
    std::unique_ptr<Tx> Blok1;
    std::unique_ptr<Tx> Blok2;
    std::vector<std::string> XSL() const {
        std::vector<std::string> v = Blok1->XSL();
        v.insert(v.end(), Blok2->XSL().begin(), Blok2->XSL().end());
        return v;
    }
    bool Prazdny() const { return Blok1->Prazdny() && Blok2->Prazdny(); }
};

inline BehSchematu SpustKontrolu(FakeHelios& host, TplgDefinice& d, const std::string& aktDB = "Helios",
                                 const std::vector<std::string>& databaze = {}, int legislativa = 0) {
    const std::vector<std::string> cile = databaze.empty() ? std::vector<std::string>{aktDB} : databaze;
    const bool prepinat = !databaze.empty();
    BehSchematu beh;
    beh.Blok1 = std::make_unique<Tx>(host, prepinat, aktDB, d, legislativa);
    beh.Blok2 = std::make_unique<Tx>(host, prepinat, aktDB, d, legislativa);
    auto krok = [&](Tx& tx, bool (*akce)(Tx&)) {
        for (const std::string& db : cile) {
            if (prepinat) host.ExecSQL("USE [" + db + "]");
            tx.FTestDB = db;
            if (!akce(tx)) throw Error("krok selhal");
        }
        if (prepinat) host.ExecSQL("USE [" + aktDB + "]");
    };
    for (auto akce : {plgKrokTabulky, plgKrokAtributy, plgKrokKlice, plgKrokOmezeni, plgKrokCiziKlice, plgKrokTriggery,
                      plgKrokIndexy})
        krok(*beh.Blok1, akce);
    for (auto akce : {plgKrokProcedury, plgKrokFunkce}) krok(*beh.Blok2, akce);
    beh.Blok1->Uzavri();
    beh.Blok2->Uzavri();
    return beh;
}

// Runs what a block collected, as the review dialog would after OK.
inline void ProvedVse(FakeHelios& host, const std::vector<std::string>& xsl) {
    for (const std::string& s : xsl) host.ExecSQL(s);
}

// The server's error for the statement, or "" when the model ran it.
inline std::string ChybaPrikazu(KatalogModel& db, const std::string& prikaz) {
    try {
        db.Proved(prikaz);
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

}  // namespace plg::test
