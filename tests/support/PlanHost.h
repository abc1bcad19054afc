/*
 * Keeps the planning tables as in-memory rows and registers handlers on a FakeHelios that answer
 * or apply the planning SQL against them. A handler picks a statement up by its opening words,
 * reads the values out of it and, for most statements, rebuilds the whole text with the matching
 * Sql builder to compare the two. The rows live in PlanData, which several hosts can share, so a
 * change made through one is seen by the others. The save batch takes a longer path: the rows are
 * copied into the shared server model, this host's session runs the batch there, and the resulting
 * plan rows are merged back.
 */
#pragma once

// The host tables the planning statements work on, modelled in the fake
// host's rules. Each rule recognises one statement by its exact text (only
// the values in it vary) and answers or changes the rows as SQL Server
// would; a statement of the planning that the model does not know fails the
// test, so a changed text never passes unnoticed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/plgDateTime.h"
#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgText.h"
#include "tests/support/PlanServer.h"
#include "tests/support/UlozeniTexty.h"
#include "tools/FakeHelios.h"

namespace plg::test::plan {

// ---- the exact statements ----

inline std::string SqlObdobi(int id) {
    return Format("select datumOD, DatumDo, Norma from QTabObdobiPlanu where ID=%d", {id});
}

// The period condition sits in the join and not in the where clause, so an employee without
// figures for the period still comes back, with nulls in the last two columns. The bare \r line
// ends and the indentation belong to the compared text.
inline std::string SqlZamestnanci(int idObdobi) {
    return Format(
        "select Z.cislo,Z.prijmeni,Z.jmeno,P.PrirazenoNH,P.ProcVytizeni from tabCisZam Z \r"
        "       left outer join hvw_Pracovnici P on P.IDZam=Z.ID and P.IDObdobi=%d\r"
        "       where Z.stredisko is not null\r"
        "       order by Z.cislo",
        {idObdobi});
}

// Ends right after "barCode=", so whatever follows the prefix in a statement is the barcode
// literal. The look-up rule relies on this when it cuts the literal off by the prefix's length.
inline const std::string kSqlOperacePrefix =
    "Select PP.IDPrikaz, PP.operace, PP.nazev, PP.Kusy_pozadovane, PP.doklad, PP.alt, P.Prikaz from tabPrPostup PP \r"
    "       inner join TabPrikaz P on P.ID=PP.IDPrikaz and P.stavPrikazu in (30)\r"
    "       where PP.idOdchylkyDo is null and PP.typ<2 and PP.uzavreno=0 and PP.barCode=";

// The literal is appended as it stands, so the caller passes it complete, as N'...' with inner
// quotes doubled.
inline std::string SqlOperace(const std::string& literal) { return kSqlOperacePrefix + literal; }

// Neither the period, the employee nor the variant is in the condition, so the sum runs over all
// of them for the order and document.
inline std::string SqlNaplanovano(int idPrikaz, int doklad) {
    return Format("Select sum(mnozstvi) from QTabPlanPrace where IDPrikaz=%d and doklad=%d", {idPrikaz, doklad});
}

// The trailing space is part of the text: the rule compares whole strings, and without it the
// statement would match neither of the two employee look-ups.
inline std::string SqlPlatnyZamestnanec(int cislo) {
    return Format("select ID from tabCisZam where cislo=%d and stredisko is not null ", {cislo});
}

inline std::string SqlZamestnanec(int cislo) { return Format("select ID from tabCisZam where cislo=%d", {cislo}); }

// The datum argument is SQL text, either a quoted 'yyyymmdd' or the word NULL, and is inserted
// unchanged. The case expression saves the planned quantity only while PuvMnozstvi is null, so
// running the statement again refreshes mnozstvi but keeps the first plan.
inline std::string SqlPrepisPlanu(const std::string& datum) {
    return "update PP\r"
           "       set PuvMnozstvi=case when PP.PuvMnozstvi is null then PP.Mnozstvi\r"
           "                                                             else PP.PuvMnozstvi\r"
           "                           end,\r"
           "       mnozstvi=(select isnull(sum(PMZ.kusy_odv),0.0) from TabPrikazMzdyAZmetky PMZ\r"
           "                               where PMZ.IDPrikaz=PP.IDPrikaz and PMZ.DokladPrPostup=PP.Doklad and "
           "PMZ.AltPrPostup=PP.Alt\r"
           "                               and PMZ.Stav=1 and PMZ.Zamestnanec=PP.IDZam and PMZ.datum between "
           "OP.DatumOd and OP.DatumDo)\r"
           "       from QTabPlanPrace PP\r"
           "       inner join (select top 5 OP2.ID, OP2.DatumOd, OP2.DatumDo\r"
           "                 from QTabObdobiPlanu OP2\r"
           "                 where OP2.DatumDo<=" +
           datum +
           "\r"
           "                 order by OP2.DatumDo desc) OP on OP.ID=PP.IDObdobi";
}

// Takes the same SQL date text as the rewrite. Deliveries are summed per period, employee, order,
// document and variant, and the having clause drops the groups that already have a plan row.
// PuvMnozstvi is written as 0 and not null, so a later rewrite takes it as already saved and
// leaves it at 0.
inline std::string SqlDoplneniPlanu(const std::string& datum) {
    return "insert into QTabPlanPrace (IDObdobi,IDZam,IDPrikaz,Doklad,Alt,Mnozstvi,PuvMnozstvi)\r"
           " select OP.ID,PMZ.Zamestnanec,PMZ.IDPrikaz,PMZ.DokladPrPostup,PMZ.AltPrPostup,\r"
           "        isnull(sum(PMZ.kusy_odv),0.0) --mnozstvi\r"
           "        ,0\r"
           "   from TabPrikazMzdyAZmetky PMZ\r"
           "   inner join (select top 5 OP2.ID, OP2.DatumOd, OP2.DatumDo\r"
           "                 from QTabObdobiPlanu OP2\r"
           "                 where OP2.DatumDo<=" +
           datum +
           "\r"
           "                 order by OP2.DatumDo desc) OP on PMZ.datum between OP.DatumOd and OP.DatumDo\r"
           "   where PMZ.Stav=1 and PMZ.Zamestnanec is not null\r"
           "   group by OP.ID, PMZ.Zamestnanec,PMZ.IDPrikaz,PMZ.DokladPrPostup,PMZ.AltPrPostup\r"
           "   having not exists (select * from QTabPlanPrace PP2\r"
           "                       where PP2.IDObdobi=OP.ID and PP2.IDZam=PMZ.Zamestnanec and "
           "PP2.IDPrikaz=PMZ.IDPrikaz and PP2.Doklad=PMZ.DokladPrPostup and PP2.Alt=PMZ.AltPrPostup)";
}

inline std::string SqlCisloPrehledu(const std::string& view) {
    return "SELECT Cislo FROM TabObecnyPrehled WHERE NazevSys=N'" + view + "'";
}

// ---- the rows ----

// QTabObdobiPlanu
struct Obdobi {
    int ID;
    TDateTime DatumOd, DatumDo;
    // Divisor of the workload percentage, in hours.
    double Norma;
};
// TabCisZam; an employee without a cost centre is not planned for.
struct Zamestnanec {
    // Plan rows and deliveries refer to an employee by ID, while the look-up statements search by
    // Cislo. Tests should give the two different values, or a mix-up would not show.
    int ID, Cislo;
    std::string Prijmeni, Jmeno;
    bool MaStredisko = true;
};
// The current variant of a TabPrPostup row with its order (TabPrikaz).
// Planable = order in state 30, type below 2, not closed.
struct Operace {
    // IDPrikaz, Doklad and Alt together identify the operation for plan rows and deliveries.
    // Prikaz is only handed back by the barcode look-up and joins nothing.
    int IDPrikaz, Prikaz, Doklad;
    std::string Alt, Kod, Nazev, BarCode;
    double KusyPozadovane;
    // With the default of 3600 one piece is one hour, so planned pieces and PrirazenoNH come out
    // as the same number.
    double TAC_S = 3600;  // seconds per piece
    bool Planovatelna = true;
};
// QTabPlanPrace
struct PlanRadek {
    // ID is only a running number. The row's real key is IDObdobi, IDZam, IDPrikaz, Doklad and
    // Alt, and matching rows between model and server goes by those five.
    int ID, IDObdobi, IDZam, IDPrikaz, Doklad;
    std::string Alt;
    double Mnozstvi;
    // Empty means that no rewrite has touched the row yet, which differs from 0, the value given
    // to rows that the completion adds.
    std::optional<double> PuvMnozstvi;
};
// TabPrikazMzdyAZmetky: delivered pieces (Stav 1 = counted).
struct Odvedeni {
    int IDPrikaz, Doklad;
    std::string Alt;
    // Holds the employee's ID, not the Cislo, since it is compared with PlanRadek::IDZam.
    int Zamestnanec;
    TDateTime Datum;
    double Kusy;
    // Rows with any other value are skipped by both the rewrite and the completion.
    int Stav = 1;
};

// Reads the text of an N'...' literal; nullopt when the text is no single literal.
inline std::optional<std::string> CtiLiteral(const std::string& sql) {
    // The shortest text accepted is N'' with three characters, which yields an empty string and
    // not nullopt.
    if (sql.size() < 3 || sql.compare(0, 2, "N'") != 0 || sql.back() != '\'') return std::nullopt;
    std::string out;
    // Stops before the closing quote and turns each doubled quote into one. N'a''b' gives a'b,
    // while N'a'' is refused, because its last two quotes would be a pair with no closing quote
    // left.
    for (size_t i = 2; i + 1 < sql.size(); ++i) {
        if (sql[i] == '\'') {
            if (i + 2 >= sql.size() || sql[i + 1] != '\'') return std::nullopt;  // a lone quote ends the literal early
            ++i;
        }
        out += sql[i];
    }
    return out;
}

// The database itself: the planners' hosts of one test share it.
struct PlanData {
    std::vector<Obdobi> Obdobi_;
    std::vector<Zamestnanec> Zamestnanci;
    std::vector<Operace> Operace_;
    std::vector<PlanRadek> Plan;
    std::vector<Odvedeni> Odvedeno;
    std::map<std::string, int> Prehledy{{"hvw_Rozpis", 2}, {"hvw_Pracovnici", 3}};
    std::vector<std::string> Literaly;
    // Shared like the rows, so locks taken by one host's session are seen by the sessions of the
    // others.
    server::Server Server;
    // Counts the sessions opened on this data. Each host takes the next number, and the server
    // model tells lock owners apart by it.
    int Relaci = 0;
};

class PlanHost {
    // Declared first because the public references and the session below point into this data: it
    // must be set before them and released after them.
    std::shared_ptr<PlanData> d_;

public:
    std::vector<Obdobi>& Obdobi_;
    std::vector<Zamestnanec>& Zamestnanci;
    std::vector<Operace>& Operace_;
    std::vector<PlanRadek>& Plan;
    std::vector<Odvedeni>& Odvedeno;
    std::map<std::string, int>& Prehledy;
    // The barcode literals the operation look-ups sent, in order.
    std::vector<std::string>& Literaly;

    // A second host given the first one's data is another connection to the same database.
    explicit PlanHost(FakeHelios& h, std::shared_ptr<PlanData> d = std::make_shared<PlanData>())
        : d_(std::move(d)),
          Obdobi_(d_->Obdobi_),
          Zamestnanci(d_->Zamestnanci),
          Operace_(d_->Operace_),
          Plan(d_->Plan),
          Odvedeno(d_->Odvedeno),
          Prehledy(d_->Prehledy),
          Literaly(d_->Literaly),
          h_(h),
          relace_(d_->Server, ++d_->Relaci) {
        Pravidla();
    }
    // The registered rules capture this and the row members are references into the shared data,
    // so a copy would leave the rules working through the original object. For a second
    // connection, construct a new host with Data().
    PlanHost(const PlanHost&) = delete;
    PlanHost& operator=(const PlanHost&) = delete;
    std::shared_ptr<PlanData> Data() const { return d_; }

    // The model's rows as the server holds them, for the plan rows of this data.
    server::Databaze ProServer() const {
        // The server's plan row has no place for ID and PuvMnozstvi, so these two stay behind in
        // the model, and the way back must match rows by their key columns.
        server::Databaze db;
        for (const auto& o : Obdobi_) db.Obdobi.push_back(o.ID);
        // Employees without a cost centre go along too, because the batch's check only asks
        // whether the ID exists.
        for (const auto& z : Zamestnanci) db.Zamestnanci.push_back(z.ID);
        for (const auto& o : Operace_) db.Postupy.push_back({o.IDPrikaz, o.Doklad, o.Alt, o.KusyPozadovane});
        for (const auto& r : Plan) db.Plan.push_back({r.IDObdobi, r.IDZam, r.IDPrikaz, r.Doklad, r.Alt, r.Mnozstvi});
        return db;
    }
    // The plan rows back from the server: changed quantities, new rows with the next IDs.
    void ZeServeru(const server::Databaze& db) {
        // Rows are only updated or added, so a plan row missing from the server's copy stays in
        // the model. A new row starts with an empty PuvMnozstvi, which lets the first rewrite
        // record its planned quantity.
        for (const server::Radek& r : db.Plan) {
            auto it = std::find_if(Plan.begin(), Plan.end(), [&](const PlanRadek& p) {
                return p.IDObdobi == r.IDObdobi && p.IDZam == r.IDZam && p.IDPrikaz == r.IDPrikaz &&
                       p.Doklad == r.Doklad && p.Alt == r.Alt;
            });
            if (it != Plan.end()) it->Mnozstvi = r.Mnozstvi;
            else Plan.push_back({DalsiID(), r.IDObdobi, r.IDZam, r.IDPrikaz, r.Doklad, r.Alt, r.Mnozstvi, std::nullopt});
        }
    }

    // Returns nullptr when no row has the key. The pointer goes into the Plan vector and is valid
    // only until rows are added or removed.
    const PlanRadek* Radek(int idObdobi, int idZam, int idPrikaz, int doklad, const std::string& alt) const {
        for (const auto& r : Plan)
            if (r.IDObdobi == idObdobi && r.IDZam == idZam && r.IDPrikaz == idPrikaz && r.Doklad == doklad &&
                r.Alt == alt)
                return &r;
        return nullptr;
    }

private:
    const Obdobi* NajdiObdobi(int id) const {
        for (const auto& o : Obdobi_)
            if (o.ID == id) return &o;
        return nullptr;
    }
    const Operace* NajdiOperaci(int idPrikaz, int doklad, const std::string& alt) const {
        for (const auto& o : Operace_)
            if (o.IDPrikaz == idPrikaz && o.Doklad == doklad && o.Alt == alt) return &o;
        return nullptr;
    }

    // The five periods ending on or before the date, latest first.
    std::vector<Obdobi> PetObdobi(TDateTime datum) const {
        // Works on copies, so sorting leaves the order of the test's own rows alone. With seven
        // periods ended by the date the two oldest fall out; with three, all three are returned.
        std::vector<Obdobi> v;
        for (const auto& o : Obdobi_)
            if (o.DatumDo <= datum) v.push_back(o);
        std::sort(v.begin(), v.end(), [](const Obdobi& a, const Obdobi& b) { return a.DatumDo > b.DatumDo; });
        if (v.size() > 5) v.resize(5);
        return v;
    }

    void Pravidla() {
        h_.StrictQueries = true;
        // The period row.
        h_.OnQueryMatch([](const std::string& s) { return StartsText("select datumOD, DatumDo, Norma from", s); },
                        [this](const std::string& s) {
                            // A missing number reads as -1, and the rebuilt text then differs from
                            // the statement and fails the expectation. EXPECT_EQ does not stop the
                            // handler, so an answer is still given after a mismatch.
                            const int id = CisloZa(s, "where ID=");
                            EXPECT_EQ(s, SqlObdobi(id));
                            FakeTable t;
                            if (const Obdobi* o = NajdiObdobi(id))
                                t.Rows.push_back(
                                    {Variant::FromDateTime(o->DatumOd), Variant::FromDateTime(o->DatumDo), o->Norma});
                            return t;
                        });
        // Employees with a cost centre by number, with hvw_Pracovnici's figures for the period:
        // PrirazenoNH = sum of TAC_S x quantity / 3600, ProcVytizeni = the same sum / (36 x norm);
        // Null for an employee without plan rows in the period.
        h_.OnQueryMatch([](const std::string& s) { return StartsText("select Z.cislo,Z.prijmeni", s); },
                        [this](const std::string& s) {
                            const int idObdobi = CisloZa(s, "P.IDObdobi=");
                            EXPECT_EQ(s, SqlZamestnanci(idObdobi));
                            const Obdobi* obdobi = NajdiObdobi(idObdobi);
                            std::vector<Zamestnanec> z;
                            for (const auto& e : Zamestnanci)
                                if (e.MaStredisko) z.push_back(e);
                            std::sort(z.begin(), z.end(), [](auto& a, auto& b) { return a.Cislo < b.Cislo; });
                            FakeTable t;
                            for (const auto& e : z) {
                                // Tells an employee with no plan rows, who gets Null, from one
                                // whose rows add up to 0.
                                bool ma = false;
                                double sekundy = 0;
                                for (const auto& r : Plan) {
                                    if (r.IDObdobi != idObdobi || r.IDZam != e.ID) continue;
                                    ma = true;
                                    const Operace* o = NajdiOperaci(r.IDPrikaz, r.Doklad, r.Alt);
                                    // A plan row whose operation is not in the model adds no time
                                    // but still counts as a row, so the figures become 0 and not
                                    // Null.
                                    sekundy += (o ? o->TAC_S : 0) * r.Mnozstvi;
                                }
                                Variant nh = ma ? Variant(sekundy / 3600) : Variant::Null();
                                // Seconds / 3600 are hours, and hours / norm x 100 is the
                                // percentage, which shortens to seconds / (36 x norm). 20 pieces
                                // of 3600 s against a norm of 40 are 72000 s, so 20 hours and
                                // 72000 / 1440 = 50 percent.
                                Variant proc = ma && obdobi ? Variant(sekundy / (36 * obdobi->Norma)) : Variant::Null();
                                t.Rows.push_back({e.Cislo, e.Prijmeni, e.Jmeno, nh, proc});
                            }
                            return t;
                        });
        // Planable operations by barcode.
        h_.OnQueryMatch([](const std::string& s) { return StartsText("Select PP.IDPrikaz, PP.operace", s); },
                        [this](const std::string& s) {
                            FakeTable t;
                            // The rule is chosen by a short opening only, so a change further on
                            // in the statement ends up here and fails the test.
                            if (!StartsText(kSqlOperacePrefix, s)) {
                                ADD_FAILURE() << "unknown operation statement: " << s;
                                return t;
                            }
                            // Recorded before it is parsed, so a test can also look at a literal
                            // that is then refused.
                            Literaly.push_back(s.substr(kSqlOperacePrefix.size()));
                            const auto kod = CtiLiteral(Literaly.back());
                            if (!kod) {
                                ADD_FAILURE() << "the barcode is not one literal: " << Literaly.back();
                                return t;
                            }
                            for (const auto& o : Operace_)
                                if (o.Planovatelna && o.BarCode == *kod)
                                    t.Rows.push_back({o.IDPrikaz, o.Kod, o.Nazev, o.KusyPozadovane, o.Doklad, o.Alt,
                                                      o.Prikaz});
                            return t;
                        });
        // Everything planned for the order operation in any period (Null when nothing).
        h_.OnQueryMatch([](const std::string& s) { return StartsText("Select sum(mnozstvi) from QTabPlanPrace", s); },
                        [this](const std::string& s) {
                            const int idPrikaz = CisloZa(s, "IDPrikaz=");
                            const int doklad = CisloZa(s, "doklad=");
                            EXPECT_EQ(s, SqlNaplanovano(idPrikaz, doklad));
                            bool ma = false;
                            double suma = 0;
                            // The variant is not compared, so pieces planned on different variants
                            // of the same document add up, as in the statement.
                            for (const auto& r : Plan)
                                if (r.IDPrikaz == idPrikaz && r.Doklad == doklad) {
                                    ma = true;
                                    suma += r.Mnozstvi;
                                }
                            return FakeTable::Scalar(ma ? Variant(suma) : Variant::Null());
                        });
        // Employee IDs by number, with or without the cost-centre condition.
        h_.OnQueryMatch([](const std::string& s) { return StartsText("select ID from tabCisZam where cislo=", s); },
                        [this](const std::string& s) {
                            const int cislo = CisloZa(s, "cislo=");
                            // The text with the cost-centre condition is tried first; anything
                            // else has to equal the plain look-up. Only the first form hides
                            // employees without a cost centre.
                            const bool jenPlatni = s == SqlPlatnyZamestnanec(cislo);
                            if (!jenPlatni) {
                                EXPECT_EQ(s, SqlZamestnanec(cislo));
                            }
                            FakeTable t;
                            for (const auto& e : Zamestnanci)
                                if (e.Cislo == cislo && (e.MaStredisko || !jenPlatni)) t.Rows.push_back({e.ID});
                            return t;
                        });
        // Finds the number of a view by rebuilding the statement for each known name. A name that
        // is not in Prehledy gives an empty result.
        h_.OnQueryMatch([](const std::string& s) { return StartsText("SELECT Cislo FROM TabObecnyPrehled", s); },
                        [this](const std::string& s) {
                            for (const auto& [view, cislo] : Prehledy)
                                if (s == SqlCisloPrehledu(view)) return FakeTable::Scalar(cislo);
                            return FakeTable{};
                        });

        // The save batch, run by the server model on this connection.
        h_.OnQueryMatch([](const std::string& s) { return StartsText("declare @IDObdobi int", s); },
                        [this](const std::string& s) {
                            // The variant is captured with its N'...' quoting and the quantity as
                            // text, because the batch is rebuilt from them below and must match to
                            // the character; a number converted and formatted again might not.
                            static const std::regex hodnoty(
                                "select @IDObdobi =(-?\\d+),@IDZam =(-?\\d+),@IDPrikaz =(-?\\d+),@doklad =(-?\\d+),"
                                "@alt =(N'(?:[^']|'')*'),@mnozstvi =(-?[0-9.]+)\r");
                            std::smatch m;
                            if (!std::regex_search(s, m, hodnoty)) throw Error("unknown save batch: " + s);
                            if (s != SqlUlozeni(std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), m[5],
                                                m[6]))
                                throw Error("the save batch differs: " + s);
                            // The server's rows are replaced before each batch, so changes that
                            // tests or the other rules made to the model count. Locks are kept
                            // apart from Db and stay as they are.
                            d_->Server.Db = ProServer();
                            // Throws when the batch fails or has to wait for another session's
                            // lock. The merge on the next line is then skipped and the model's
                            // plan rows stay unchanged.
                            relace_.SpustCele(s);
                            ZeServeru(d_->Server.Db);
                            // One row with the check's code and the pieces that were free before
                            // the write. Code 0 means saved, 1 no such period, 2 no such employee,
                            // 3 no such operation, 4 too many pieces. With 100 required, 70
                            // planned and 40 asked for, the row is 4 and 30.
                            return FakeTable({{relace_.Kod(), relace_.Zbyva() ? Variant(*relace_.Zbyva())
                                                                               : Variant::Null()}});
                        });
        // The plan rows of the five periods become what was delivered; the first rewrite keeps the plan.
        h_.OnExec([](const std::string& s) { return StartsText("update PP\r", s); },
                  [this](const std::string& s) {
                      // The date selects the periods, while the literal's own text goes back into
                      // the builder for the comparison.
                      const auto [datum, text] = DatumPrepisu(s);
                      if (s != SqlPrepisPlanu(text)) throw Error("the rewrite differs: " + s);
                      for (const Obdobi& o : PetObdobi(datum))
                          for (auto& r : Plan) {
                              if (r.IDObdobi != o.ID) continue;
                              // Must come before Mnozstvi is overwritten below. A plan of 10 with
                              // 6 delivered becomes PuvMnozstvi 10 and Mnozstvi 6; once 8 are
                              // delivered, the next run gives 10 and 8.
                              if (!r.PuvMnozstvi) r.PuvMnozstvi = r.Mnozstvi;
                              // Stays 0 when nothing was delivered, like isnull(sum(...),0.0) in
                              // the statement. Both ends of the period count as inside, as with
                              // between.
                              double kusy = 0;
                              for (const auto& d : Odvedeno)
                                  if (d.IDPrikaz == r.IDPrikaz && d.Doklad == r.Doklad && d.Alt == r.Alt &&
                                      d.Stav == 1 && d.Zamestnanec == r.IDZam && d.Datum >= o.DatumOd &&
                                      d.Datum <= o.DatumDo)
                                      kusy += d.Kusy;
                              r.Mnozstvi = kusy;
                          }
                  });
        // Delivered work without a plan row gets one, with PuvMnozstvi 0.
        h_.OnExec([](const std::string& s) { return StartsText("insert into QTabPlanPrace (IDObdobi", s); },
                  [this](const std::string& s) {
                      const auto [datum, text] = DatumPrepisu(s);
                      if (s != SqlDoplneniPlanu(text)) throw Error("the completion differs: " + s);
                      // New rows are collected apart so that the test for an existing row sees
                      // only the plan as it was before the statement. Added to Plan at once, a
                      // group's second delivery would find the first one's row and be dropped.
                      std::vector<PlanRadek> nove;
                      for (const Obdobi& o : PetObdobi(datum))
                          for (const auto& d : Odvedeno) {
                              if (d.Stav != 1 || d.Datum < o.DatumOd || d.Datum > o.DatumDo) continue;
                              if (Radek(o.ID, d.Zamestnanec, d.IDPrikaz, d.Doklad, d.Alt)) continue;
                              auto it = std::find_if(nove.begin(), nove.end(), [&](const PlanRadek& r) {
                                  return r.IDObdobi == o.ID && r.IDZam == d.Zamestnanec && r.IDPrikaz == d.IDPrikaz &&
                                         r.Doklad == d.Doklad && r.Alt == d.Alt;
                              });
                              // Deliveries with the same key are summed as the group by does: 3
                              // and 4 pieces make one new row of 7.
                              if (it != nove.end()) it->Mnozstvi += d.Kusy;
                              else nove.push_back({0, o.ID, d.Zamestnanec, d.IDPrikaz, d.Doklad, d.Alt, d.Kusy, 0.0});
                          }
                      // Each row is stored before the next ID is drawn, because DalsiID looks only
                      // at Plan and would otherwise hand out the same number again.
                      for (auto& r : nove) {
                          r.ID = DalsiID();
                          Plan.push_back(r);
                      }
                  });
    }

    // Reads the number after the first occurrence of the marker, case-sensitively, and stops at
    // the first character that is no digit. Answers -1 when the marker is absent.
    static int CisloZa(const std::string& s, const std::string& za) {
        const size_t p = s.find(za);
        if (p == std::string::npos) return -1;
        return std::atoi(s.c_str() + p + za.size());
    }

    // The 'yyyymmdd' literal of the rewrite statements, read back as a date.
    static std::pair<TDateTime, std::string> DatumPrepisu(const std::string& s) {
        // Group 1 is the whole SQL text with its quotes, which the builders need back unchanged;
        // groups 2 to 4 are the parts of the date. '20240531' gives 2024, 5 and 31.
        static const std::regex datum("OP2\\.DatumDo<=('(\\d{4})(\\d{2})(\\d{2})'|NULL)\r");
        std::smatch m;
        if (!std::regex_search(s, m, datum)) throw Error("no period end in: " + s);
        if (m[1] == "NULL") return {-1e9, "NULL"};  // "<= NULL" holds for no row
        return {EncodeDate(std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])), m[1]};
    }

    // One above the highest ID in use, so gaps are not filled: IDs 1 and 7 give 8. An empty plan
    // starts at 1.
    int DalsiID() {
        int id = 0;
        for (const auto& r : Plan) id = std::max(id, r.ID);
        return id + 1;
    }

    // Held by reference, so the fake host must outlive this object while it is in use. Its rules
    // in turn point back here, so no statement may reach them once this object is gone.
    FakeHelios& h_;
    // This host's connection to the shared server model. It is used for the save batch only; the
    // other rules work on the rows directly and take no locks.
    server::Relace relace_;
};

}  // namespace plg::test::plan
