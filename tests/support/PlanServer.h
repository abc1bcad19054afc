#pragma once

// What SQL Server does with the save batch of a plan assignment when two
// sessions run it side by side: the batch is split into the statements it
// is made of, each statement takes the locks its table hints ask for, a
// statement whose lock another session holds in an incompatible mode waits,
// and the unique key of the plan rows refuses a second row. A session's
// batch advances one statement per Step, so a test can interleave two
// sessions in every order. Every rule below names the server's own.

#include <algorithm>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "base/plgError.h"
#include "base/plgText.h"

namespace plg::test::server {

// The rows the batch reads and writes.
struct Radek {
    int IDObdobi, IDZam, IDPrikaz, Doklad;
    std::string Alt;
    double Mnozstvi;
};
struct Postup {
    int IDPrikaz, Doklad;
    std::string Alt;
    double KusyPozadovane;
};
struct Databaze {
    std::vector<int> Obdobi;       // QTabObdobiPlanu.ID
    std::vector<int> Zamestnanci;  // TabCisZam.ID
    std::vector<Postup> Postupy;   // the current variants in tabPrPostup
    std::vector<Radek> Plan;       // QTabPlanPrace
};

// Lock modes of the lock compatibility matrix: shared, update, exclusive.
// S is compatible with S and U; U with S only (a second U waits, which is
// what makes a read "for update" one at a time); X with nothing.
enum class Rezim { S, U, X };
inline bool Slucitelne(Rezim a, Rezim b) {
    if (a == Rezim::X || b == Rezim::X) return false;
    return !(a == Rezim::U && b == Rezim::U);
}

// A lock on one key of a table, or (no key) on the whole range a scan read
// under SERIALIZABLE: key-range locks cover the keys read and the gaps
// between them, so no other session can insert into the range either.
struct Zamek {
    int Relace;
    std::string Tabulka;
    std::optional<std::string> Klic;
    Rezim Mod;
};

// Table hints of one table reference: "with (updlock,holdlock)".
struct Napovedy {
    bool UpdLock = false;
    bool HoldLock = false;
};
inline Napovedy CtiNapovedy(const std::string& text) {
    Napovedy n;
    for (const std::string& h : Split(text, ",")) {
        const std::string t = LowerCase(Trim(h));
        if (t == "updlock") n.UpdLock = true;
        else if (t == "holdlock" || t == "serializable") n.HoldLock = true;
        else if (!t.empty()) throw Error("unknown table hint: " + t);
    }
    return n;
}

enum class Stav { Bezi, Ceka, Hotovo, Chyba };

class Server;

class Relace {
public:
    Relace(Server& server, int id) : server_(server), id_(id) {}

    // Splits the batch into its statements; Step runs them one by one.
    void Spust(const std::string& batch);
    Stav Krok();
    // The whole batch, for a session that nobody else holds up.
    void SpustCele(const std::string& batch);
    // The planner's own read of what is planned for the order operation, a plain
    // SELECT under READ COMMITTED: it waits while another session holds a row of
    // the table exclusively (nullopt), and keeps no lock.
    std::optional<double> CtiNaplanovano(int idPrikaz, int doklad);
    Stav StavRelace() const { return stav_; }
    // The row of the batch's closing select: the check that refused and the live pieces.
    int Kod() const { return kod_; }
    std::optional<double> Zbyva() const { return zbyva_; }
    const std::string& Chyba() const { return chyba_; }
    int Id() const { return id_; }

private:
    friend class Server;
    enum class Druh { XactAbort, Begin, Zive, Obdobi, Zamestnanec, Existuje, Zapis, Commit, Vysledek };
    struct Prikaz {
        Druh druh;
        Napovedy napovedy;   // Zive: the plan rows; others: their own table
        Napovedy napovedy2;  // Zive: the operation row
    };
    bool Proved(const Prikaz& p);  // false: waits for a lock
    void Zacni();
    void Selhani(const std::string& text);
    void KonecPrikazu();
    void KonecTransakce(bool commit);
    bool Zamkni(const std::string& tabulka, const std::optional<std::string>& klic, Rezim mod, bool drzet);
    std::string Klic() const;

    Server& server_;
    int id_;
    std::vector<Prikaz> program_;
    size_t dalsi_ = 0;
    Stav stav_ = Stav::Hotovo;
    bool xactAbort_ = false;
    bool transakce_ = false;
    // The batch's variables.
    int idObdobi_ = 0, idZam_ = 0, idPrikaz_ = 0, doklad_ = 0;
    std::string alt_;
    double mnozstvi_ = 0;
    std::optional<double> zbyva_;
    int chybaKontroly_ = 0;
    bool existuje_ = false;
    int kod_ = -1;
    std::string chyba_;
    // What a rollback undoes.
    std::vector<Radek> zaloha_;
};

class Server {
public:
    Databaze Db;
    std::vector<Zamek> Zamky;
    std::map<int, int> Ceka;  // session -> the session whose lock it waits behind

    // A lock is granted unless another session holds an incompatible one on
    // an overlapping resource: the same key, or a range that holds it.
    const Zamek* Konflikt(int relace, const std::string& tabulka, const std::optional<std::string>& klic,
                          Rezim mod) const {
        for (const Zamek& z : Zamky) {
            if (z.Relace == relace || z.Tabulka != tabulka) continue;
            if (z.Klic && klic && *z.Klic != *klic) continue;
            if (!Slucitelne(z.Mod, mod)) return &z;
        }
        return nullptr;
    }
    void Uvolni(int relace) {
        std::erase_if(Zamky, [&](const Zamek& z) { return z.Relace == relace; });
    }
};

inline std::string Relace::Klic() const {
    return std::to_string(idObdobi_) + "," + std::to_string(idZam_) + "," + std::to_string(idPrikaz_) + "," +
           std::to_string(doklad_) + "," + alt_;
}

inline void Relace::Spust(const std::string& batch) {
    // A test runs the same batches many times over: each is read once.
    struct Rozbor {
        int idObdobi, idZam, idPrikaz, doklad;
        std::string alt;
        double mnozstvi;
        std::vector<Prikaz> program;
    };
    static std::map<std::string, Rozbor> rozbory;
    if (auto it = rozbory.find(batch); it != rozbory.end()) {
        const Rozbor& r = it->second;
        idObdobi_ = r.idObdobi;
        idZam_ = r.idZam;
        idPrikaz_ = r.idPrikaz;
        doklad_ = r.doklad;
        alt_ = r.alt;
        mnozstvi_ = r.mnozstvi;
        program_ = r.program;
        Zacni();
        return;
    }
    static const std::regex hodnoty(
        "select @IDObdobi =(-?\\d+),@IDZam =(-?\\d+),@IDPrikaz =(-?\\d+),@doklad =(-?\\d+),"
        "@alt =N'((?:[^']|'')*)',@mnozstvi =(-?[0-9.]+)");
    std::smatch m;
    if (!std::regex_search(batch, m, hodnoty)) throw Error("not a save batch: " + batch);
    idObdobi_ = std::stoi(m[1]);
    idZam_ = std::stoi(m[2]);
    idPrikaz_ = std::stoi(m[3]);
    doklad_ = std::stoi(m[4]);
    alt_ = StringReplaceAll(m[5].str(), "''", "'");
    mnozstvi_ = std::stod(m[6]);

    // The statements in the order the batch has them, each with the hints of its tables.
    struct Vzor {
        Druh druh;
        std::regex re;
    };
    static const std::vector<Vzor> vzory = {
        {Druh::XactAbort, std::regex("set xact_abort on")},
        {Druh::Begin, std::regex("begin tran\\b")},
        {Druh::Zive, std::regex("select @Zbyva=PP\\.Kusy_pozadovane-isnull\\(\\(select sum\\(plp\\.mnozstvi\\) from "
                                "QTabPlanPrace plp(?: with \\(([a-z,]*)\\))?[^]*?from tabPrPostup PP(?: with "
                                "\\(([a-z,]*)\\))?")},
        {Druh::Obdobi, std::regex("not exists\\(select \\* from QTabObdobiPlanu(?: with \\(([a-z,]*)\\))? where "
                                  "ID=@IDObdobi\\)")},
        {Druh::Zamestnanec,
         std::regex("not exists\\(select \\* from TabCisZam(?: with \\(([a-z,]*)\\))? where ID=@IDZam\\)")},
        {Druh::Existuje, std::regex("if not exists\\(select \\* from QtabPlanPrace(?: with \\(([a-z,]*)\\))?")},
        {Druh::Commit, std::regex("\\rcommit\\b")},
        {Druh::Vysledek, std::regex("select @Chyba, @Zbyva$")},
    };
    struct Nalez {
        size_t pozice;
        Prikaz prikaz;
    };
    std::vector<Nalez> nalezy;
    for (const Vzor& v : vzory)
        for (auto it = std::sregex_iterator(batch.begin(), batch.end(), v.re); it != std::sregex_iterator(); ++it) {
            const std::smatch& n = *it;
            Prikaz p{v.druh, {}, {}};
            if (n.size() > 1 && n[1].matched) p.napovedy = CtiNapovedy(n[1]);
            if (n.size() > 2 && n[2].matched) p.napovedy2 = CtiNapovedy(n[2]);
            nalezy.push_back({static_cast<size_t>(n.position(0)), p});
            if (v.druh == Druh::Existuje) nalezy.push_back({static_cast<size_t>(n.position(0)) + 1, {Druh::Zapis}});
        }
    std::sort(nalezy.begin(), nalezy.end(), [](const Nalez& a, const Nalez& b) { return a.pozice < b.pozice; });
    program_.clear();
    for (const Nalez& n : nalezy) program_.push_back(n.prikaz);
    if (std::count_if(program_.begin(), program_.end(), [](const Prikaz& p) { return p.druh == Druh::Existuje; }) != 1)
        throw Error("the batch does not write one plan row: " + batch);
    rozbory[batch] = {idObdobi_, idZam_, idPrikaz_, doklad_, alt_, mnozstvi_, program_};
    Zacni();
}

inline void Relace::Zacni() {
    dalsi_ = 0;
    stav_ = Stav::Bezi;
    xactAbort_ = transakce_ = existuje_ = false;
    zbyva_.reset();
    chybaKontroly_ = 0;
    kod_ = -1;
    chyba_.clear();
}

inline Stav Relace::Krok() {
    if (stav_ != Stav::Bezi && stav_ != Stav::Ceka) return stav_;
    if (dalsi_ >= program_.size()) {
        // The end of the batch does not end a transaction it opened: the server
        // keeps it (and its locks) open on the connection.
        if (transakce_) Selhani("the batch left its transaction open");
        else stav_ = Stav::Hotovo;
        return stav_;
    }
    if (!Proved(program_[dalsi_])) {
        // Waiting behind another session's lock. A wait that closes a circle is a
        // deadlock: the server ends one of the sessions (error 1205) and rolls it back.
        auto druha = server_.Ceka.find(server_.Ceka[id_]);
        if (druha != server_.Ceka.end() && druha->second == id_) {
            server_.Ceka.erase(id_);
            Selhani("Transaction was deadlocked on lock resources with another process and has been chosen as the "
                    "deadlock victim. Rerun the transaction.");
            return stav_;
        }
        stav_ = Stav::Ceka;
        return stav_;
    }
    server_.Ceka.erase(id_);
    if (stav_ == Stav::Chyba) return stav_;
    stav_ = Stav::Bezi;
    ++dalsi_;
    if (stav_ == Stav::Bezi && dalsi_ >= program_.size()) return Krok();
    return stav_;
}

inline void Relace::SpustCele(const std::string& batch) {
    Spust(batch);
    while (Krok() == Stav::Bezi) {
    }
    if (stav_ == Stav::Ceka) throw Error("a session waits while no other one runs");
    if (stav_ == Stav::Chyba) throw Error(chyba_);
}

inline std::optional<double> Relace::CtiNaplanovano(int idPrikaz, int doklad) {
    if (!Zamkni("QTabPlanPrace", std::nullopt, Rezim::S, false)) return std::nullopt;
    server_.Ceka.erase(id_);
    double suma = 0;
    for (const Radek& r : server_.Db.Plan)
        if (r.IDPrikaz == idPrikaz && r.Doklad == doklad) suma += r.Mnozstvi;
    return suma;
}

// Takes a lock, or answers false while another session holds an incompatible
// one. Without HOLDLOCK a shared lock lasts only while the row is read (READ
// COMMITTED); a lock the statement keeps lasts to the end of the transaction,
// which without BEGIN TRAN is the end of the statement (autocommit).
inline bool Relace::Zamkni(const std::string& tabulka, const std::optional<std::string>& klic, Rezim mod, bool drzet) {
    if (const Zamek* z = server_.Konflikt(id_, tabulka, klic, mod)) {
        server_.Ceka[id_] = z->Relace;
        return false;
    }
    if (drzet) server_.Zamky.push_back({id_, tabulka, klic, mod});
    return true;
}

inline bool Relace::Proved(const Prikaz& p) {
    Databaze& db = server_.Db;
    switch (p.druh) {
        case Druh::XactAbort: xactAbort_ = true; return true;
        case Druh::Begin:
            transakce_ = true;
            zaloha_ = db.Plan;
            return true;
        case Druh::Zive: {
            // UPDLOCK reads with U locks held to the end of the transaction; HOLDLOCK
            // (SERIALIZABLE) locks the range read. The plan rows have no index on the
            // order and document, so that range is the whole table; without HOLDLOCK only
            // the rows that exist now are locked, and a row inserted meanwhile is not.
            const Napovedy& n = p.napovedy;
            const Rezim mod = n.UpdLock ? Rezim::U : Rezim::S;
            const bool drzet = n.UpdLock || n.HoldLock;
            if (n.HoldLock) {
                if (!Zamkni("QTabPlanPrace", std::nullopt, mod, drzet)) return false;
            } else {
                std::vector<std::string> klice;
                for (const Radek& r : db.Plan)
                    if (r.IDPrikaz == idPrikaz_ && r.Doklad == doklad_)
                        klice.push_back(std::to_string(r.IDObdobi) + "," + std::to_string(r.IDZam) + "," +
                                        std::to_string(r.IDPrikaz) + "," + std::to_string(r.Doklad) + "," + r.Alt);
                for (const std::string& k : klice)
                    if (const Zamek* z = server_.Konflikt(id_, "QTabPlanPrace", k, mod)) {
                        server_.Ceka[id_] = z->Relace;
                        return false;
                    }
                for (const std::string& k : klice) Zamkni("QTabPlanPrace", k, mod, drzet);
            }
            const std::string op = std::to_string(idPrikaz_) + "," + std::to_string(doklad_) + "," + alt_;
            if (!Zamkni("tabPrPostup", op, p.napovedy2.UpdLock ? Rezim::U : Rezim::S,
                        p.napovedy2.UpdLock || p.napovedy2.HoldLock))
                return false;
            double suma = 0;
            for (const Radek& r : db.Plan)
                if (r.IDPrikaz == idPrikaz_ && r.Doklad == doklad_) suma += r.Mnozstvi;
            zbyva_.reset();
            for (const Postup& o : db.Postupy)
                if (o.IDPrikaz == idPrikaz_ && o.Doklad == doklad_ && o.Alt == alt_) zbyva_ = o.KusyPozadovane - suma;
            KonecPrikazu();
            return true;
        }
        case Druh::Obdobi:
        case Druh::Zamestnanec: {
            const bool obdobi = p.druh == Druh::Obdobi;
            const int id = obdobi ? idObdobi_ : idZam_;
            if (!Zamkni(obdobi ? "QTabObdobiPlanu" : "TabCisZam", std::to_string(id),
                        p.napovedy.UpdLock ? Rezim::U : Rezim::S, p.napovedy.UpdLock || p.napovedy.HoldLock))
                return false;
            const auto& v = obdobi ? db.Obdobi : db.Zamestnanci;
            // The checks of one CASE: the first that holds answers.
            if (chybaKontroly_ == 0 && std::find(v.begin(), v.end(), id) == v.end()) chybaKontroly_ = obdobi ? 1 : 2;
            if (!obdobi && chybaKontroly_ == 0) {
                if (!zbyva_) chybaKontroly_ = 3;
                else if (mnozstvi_ > *zbyva_ + 1e-9) chybaKontroly_ = 4;
            }
            KonecPrikazu();
            return true;
        }
        case Druh::Existuje: {
            if (chybaKontroly_ != 0) {
                ++dalsi_;  // "if @Chyba=0": neither the test nor the write runs
                return true;
            }
            const Napovedy& n = p.napovedy;
            if (!Zamkni("QTabPlanPrace", Klic(), n.UpdLock ? Rezim::U : Rezim::S, n.UpdLock || n.HoldLock))
                return false;
            existuje_ = std::any_of(db.Plan.begin(), db.Plan.end(), [&](const Radek& r) {
                return r.IDObdobi == idObdobi_ && r.IDZam == idZam_ && r.IDPrikaz == idPrikaz_ &&
                       r.Doklad == doklad_ && r.Alt == alt_;
            });
            return true;
        }
        case Druh::Zapis: {
            // Writing takes an exclusive lock on the row; an insert also needs the gap
            // it goes into, which a range lock of another session holds.
            if (!Zamkni("QTabPlanPrace", Klic(), Rezim::X, true)) return false;
            auto it = std::find_if(db.Plan.begin(), db.Plan.end(), [&](const Radek& r) {
                return r.IDObdobi == idObdobi_ && r.IDZam == idZam_ && r.IDPrikaz == idPrikaz_ &&
                       r.Doklad == doklad_ && r.Alt == alt_;
            });
            if (existuje_) {
                // The update's WHERE finds the row, or nothing when it went meanwhile.
                if (it != db.Plan.end()) it->Mnozstvi += mnozstvi_;
            } else if (it != db.Plan.end()) {
                // Error 2627: the unique key refuses a second row of the same five columns.
                Selhani("Violation of UNIQUE KEY constraint. Cannot insert duplicate key in object "
                        "'dbo.QTabPlanPrace'.");
                return true;
            } else {
                db.Plan.push_back({idObdobi_, idZam_, idPrikaz_, doklad_, alt_, mnozstvi_});
            }
            KonecPrikazu();
            return true;
        }
        case Druh::Commit: KonecTransakce(true); return true;
        case Druh::Vysledek: kod_ = chybaKontroly_; return true;
    }
    return true;
}

inline void Relace::KonecPrikazu() {
    if (!transakce_) server_.Uvolni(id_);
}

inline void Relace::KonecTransakce(bool commit) {
    if (!commit && transakce_) server_.Db.Plan = zaloha_;
    transakce_ = false;
    server_.Uvolni(id_);
}

// A failing statement ends the batch. Under XACT_ABORT the transaction is
// rolled back; without it the server rolls back only the statement and the
// transaction stays open with its locks, which the host's error leaves so;
// the model rolls back either way and reports the error.
inline void Relace::Selhani(const std::string& text) {
    chyba_ = text;
    stav_ = Stav::Chyba;
    if (transakce_ && !xactAbort_) chyba_ += " (the transaction stays open)";
    KonecTransakce(false);
}

}  // namespace plg::test::server
