// The catalogue model's rules, each as SQL Server has it: a statement the
// server refuses is refused with the server's words, one it accepts goes
// through, and the rows of a small table come out as the server leaves them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/plgError.h"
#include "base/plgText.h"
#include "tests/support/SchemaPomoc.h"
#include "tools/KatalogModel.h"

namespace plg::test {
namespace {

// T with an identity key, a column with a default, one with a check and
// one under an index; R referencing T's key; two rows in T, one in R.
KatalogModel Zaklad() {
    KatalogModel db("Helios");
    for (const char* s : {
             "CREATE TABLE dbo.T(\r\nID INT IDENTITY NOT NULL,\r\nKod NVARCHAR(10) NOT NULL CONSTRAINT DF_T_Kod DEFAULT N'x',\r\n"
             "Cislo INT NULL,\r\nJmeno NVARCHAR(20) NULL,\r\nCena NUMERIC(9,2) NULL,\r\nDvakrat AS Cislo*2,\r\n"
             "CONSTRAINT PK_T PRIMARY KEY(ID),\r\nCONSTRAINT UQ_T_Kod UNIQUE(Kod),\r\nCONSTRAINT CK_T_Cena CHECK(Cena >= 0))",
             "CREATE NONCLUSTERED INDEX IX_T_Jmeno ON T (Jmeno)",
             "CREATE TABLE dbo.R(\r\nIDT INT NOT NULL,\r\nPoznamka NVARCHAR(5) NULL)",
             "ALTER TABLE R ADD CONSTRAINT FK_R_IDT FOREIGN KEY (IDT) REFERENCES T (ID)",
             "INSERT INTO T (Kod, Cislo, Jmeno, Cena) VALUES (N'a', 1, N'první', 10.5)",
             "INSERT INTO T (Cislo) VALUES (NULL)",
             "INSERT INTO R (IDT, Poznamka) VALUES (1, N'abc')",
         })
        db.Proved(s);
    return db;
}

std::string Zavisly(const char* objekt, const char* sloupec, const char* co) {
    return std::string("The object '") + objekt + "' is dependent on column '" + sloupec + "'.\rALTER TABLE " + co + " " +
           sloupec + " failed because one or more objects access this column.";
}

// Each row: a statement and the server's answer ("" for accepted).
struct Pripad {
    const char* Prikaz;
    std::string Chyba;
};

TEST(KatalogModelPravidla, AlterADropColumnKolemZavislychObjektu) {
    const std::vector<Pripad> pripady = {
        // A default: the data type may not change, its length may.
        {"ALTER TABLE T ALTER COLUMN Kod NCHAR(10) NOT NULL", Zavisly("DF_T_Kod", "Kod", "ALTER COLUMN")},
        {"ALTER TABLE R ALTER COLUMN Poznamka NVARCHAR(8) NULL", ""},
        // A unique key and a check: a variable-length column may change its length only.
        {"ALTER TABLE T ALTER COLUMN Kod NVARCHAR(12) NOT NULL", ""},
        {"ALTER TABLE T ALTER COLUMN Kod NVARCHAR(10) NULL", Zavisly("UQ_T_Kod", "Kod", "ALTER COLUMN")},
        {"ALTER TABLE T ALTER COLUMN Cena NUMERIC(12,2) NULL", Zavisly("CK_T_Cena", "Cena", "ALTER COLUMN")},
        // A non-unique index: a varchar column may grow, not shrink nor become MAX.
        {"ALTER TABLE T ALTER COLUMN Jmeno NVARCHAR(40) NULL", ""},
        {"ALTER TABLE T ALTER COLUMN Jmeno NVARCHAR(15) NULL", Zavisly("IX_T_Jmeno", "Jmeno", "ALTER COLUMN")},
        {"ALTER TABLE T ALTER COLUMN Jmeno NVARCHAR(MAX) NULL", Zavisly("IX_T_Jmeno", "Jmeno", "ALTER COLUMN")},
        // A primary key, a foreign key at either end, a computed column: nothing may change.
        {"ALTER TABLE T ALTER COLUMN ID BIGINT NOT NULL", Zavisly("PK_T", "ID", "ALTER COLUMN")},
        {"ALTER TABLE R ALTER COLUMN IDT BIGINT NOT NULL", Zavisly("FK_R_IDT", "IDT", "ALTER COLUMN")},
        {"ALTER TABLE T ALTER COLUMN Cislo BIGINT NULL", Zavisly("Dvakrat", "Cislo", "ALTER COLUMN")},
        // DROP COLUMN: anything that uses the column.
        {"ALTER TABLE T DROP COLUMN Kod", Zavisly("DF_T_Kod", "Kod", "DROP COLUMN")},
        {"ALTER TABLE T DROP COLUMN Jmeno", Zavisly("IX_T_Jmeno", "Jmeno", "DROP COLUMN")},
        {"ALTER TABLE T DROP COLUMN Cena", Zavisly("CK_T_Cena", "Cena", "DROP COLUMN")},
        {"ALTER TABLE T DROP COLUMN Cislo", Zavisly("Dvakrat", "Cislo", "DROP COLUMN")},
        {"ALTER TABLE R DROP COLUMN IDT", Zavisly("FK_R_IDT", "IDT", "DROP COLUMN")},
        {"ALTER TABLE R DROP COLUMN Poznamka", ""},
        // The ends of a foreign key agree in type (Msg 1778), length and scale (Msg 1753).
        {"ALTER TABLE R ADD CONSTRAINT FK_R_Poznamka FOREIGN KEY (Poznamka) REFERENCES T (Kod)",
         "Column 'T.Kod' is not the same length or scale as referencing column 'R.Poznamka' in foreign key "
         "'FK_R_Poznamka'. Columns participating in a foreign key relationship must be defined with the same length and "
         "scale."},
        {"ALTER TABLE R ADD CONSTRAINT FK_R_Poznamka FOREIGN KEY (IDT) REFERENCES T (Kod)",
         "Column 'T.Kod' is not the same data type as referencing column 'R.IDT' in foreign key 'FK_R_Poznamka'."},
        // DROP TABLE while another table's foreign key references it (Msg 3726).
        {"DROP TABLE dbo.T", "Could not drop object 'dbo.T' because it is referenced by a FOREIGN KEY constraint."},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.Prikaz);
        KatalogModel db = Zaklad();
        const std::string pred = db.Snimek();
        EXPECT_EQ(ChybaPrikazu(db, p.Prikaz), p.Chyba);
        if (!p.Chyba.empty()) {
            EXPECT_EQ(db.Snimek(), pred);
        }
    }
}

TEST(KatalogModelPravidla, IdentitaANullyVAlterColumn) {
    const std::vector<Pripad> pripady = {
        // ALTER COLUMN has no IDENTITY clause.
        {"ALTER TABLE R ALTER COLUMN IDT INT IDENTITY(1,1) NOT NULL", "Incorrect syntax near the keyword 'IDENTITY'."},
        // The identity stays through a change of its integer type, and the column stays NOT NULL (Msg 2749).
        {"ALTER TABLE dbo.T DROP CONSTRAINT PK_T", ""},
        {"ALTER TABLE T ALTER COLUMN ID INT NULL",
         "Identity column 'ID' must be of data type int, bigint, smallint, tinyint, or decimal or numeric with a scale "
         "of 0, and constrained to be nonnullable."},
        // One identity column per table (Msg 2744).
        {"ALTER TABLE T ADD Druhe INT IDENTITY NOT NULL",
         "Multiple identity columns specified for table 'T'. Only one identity column per table is allowed."},
    };
    KatalogModel db = Zaklad();
    db.Proved("ALTER TABLE R DROP CONSTRAINT FK_R_IDT");
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.Prikaz);
        EXPECT_EQ(ChybaPrikazu(db, p.Prikaz), p.Chyba);
    }
    EXPECT_EQ(ChybaPrikazu(db, "ALTER TABLE T ALTER COLUMN ID BIGINT NOT NULL"), "");
    EXPECT_TRUE(db.Aktualni().Tabulka("T")->Sloupec("ID")->Identita);
}

TEST(KatalogModelPravidla, NotNullPresNullOdmitnuto) {
    KatalogModel db = Zaklad();
    db.Proved("ALTER TABLE T DROP COLUMN Dvakrat");
    EXPECT_EQ(ChybaPrikazu(db, "ALTER TABLE T ALTER COLUMN Cislo INT NOT NULL"),
              "Cannot insert the value NULL into column 'Cislo', table 'Helios.dbo.T'; column does not allow nulls. "
              "UPDATE fails.\rThe statement has been terminated.");
    EXPECT_TRUE(db.Aktualni().Tabulka("T")->Sloupec("Cislo")->Nullable);
    db.Proved("UPDATE T SET Cislo=0 WHERE Cislo IS NULL");
    EXPECT_EQ(ChybaPrikazu(db, "ALTER TABLE T ALTER COLUMN Cislo INT NOT NULL"), "");
    // Rows the test only counts are taken to hold values.
    db.Aktualni().Tabulka("R")->PocetRadku = 7;
    EXPECT_EQ(ChybaPrikazu(db, "ALTER TABLE R ALTER COLUMN Poznamka NVARCHAR(5) NOT NULL"), "");
}

// The values of one column of T, row by row.
std::vector<std::string> Hodnoty(KatalogModel& db, const char* tabulka, const char* sloupec) {
    ModelTabulka& t = *db.Aktualni().Tabulka(tabulka);
    const size_t k = static_cast<size_t>(t.Sloupec(sloupec) - t.Sloupce.data());
    std::vector<std::string> v;
    for (const auto& r : t.Radky) v.push_back(r[k] ? *r[k] : "NULL");
    return v;
}

TEST(KatalogModelPravidla, RadkyMaleTabulky) {
    KatalogModel db = Zaklad();
    // Defaults, identity and NULL for what the INSERT leaves out.
    EXPECT_EQ(Hodnoty(db, "T", "ID"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Hodnoty(db, "T", "Kod"), (std::vector<std::string>{"a", "x"}));
    EXPECT_EQ(Hodnoty(db, "T", "Cena"), (std::vector<std::string>{"10.5", "NULL"}));
    EXPECT_EQ(db.Aktualni().Tabulka("T")->PocetRadku, 2);
    // A new NOT NULL column takes its default, a NULL one keeps NULL (no WITH VALUES).
    db.Proved("ALTER TABLE T ADD Stav INT NOT NULL CONSTRAINT DF_T_Stav DEFAULT 3");
    db.Proved("ALTER TABLE T ADD Jine INT NULL CONSTRAINT DF_T_Jine DEFAULT 4");
    EXPECT_EQ(Hodnoty(db, "T", "Stav"), (std::vector<std::string>{"3", "3"}));
    EXPECT_EQ(Hodnoty(db, "T", "Jine"), (std::vector<std::string>{"NULL", "NULL"}));
    // ALTER COLUMN converts every value: numbers to integers truncated,
    // numerics rounded to their scale; what does not fit fails the statement.
    db.Proved("ALTER TABLE T DROP CONSTRAINT CK_T_Cena");
    db.Proved("ALTER TABLE T ALTER COLUMN Cena NUMERIC(9,0) NULL");
    EXPECT_EQ(Hodnoty(db, "T", "Cena"), (std::vector<std::string>{"11", "NULL"}));
    db.Proved("ALTER TABLE T ALTER COLUMN Cena FLOAT NULL");
    db.Proved("UPDATE T SET Cena=2.75");
    db.Proved("ALTER TABLE T ALTER COLUMN Cena INT NULL");
    EXPECT_EQ(Hodnoty(db, "T", "Cena"), (std::vector<std::string>{"2", "2"}));
    EXPECT_EQ(ChybaPrikazu(db, "ALTER TABLE R ALTER COLUMN Poznamka NVARCHAR(2) NULL"), "String or binary data would be truncated.");
    EXPECT_EQ(ChybaPrikazu(db, "ALTER TABLE R ALTER COLUMN Poznamka INT NULL"),
              "Conversion failed when converting the nvarchar value 'abc' to data type int.");
    EXPECT_EQ(ChybaPrikazu(db, "ALTER TABLE T ALTER COLUMN Stav TINYINT NOT NULL"), Zavisly("DF_T_Stav", "Stav", "ALTER COLUMN"));
    db.Proved("UPDATE T SET Stav=300");
    db.Proved("ALTER TABLE T DROP CONSTRAINT DF_T_Stav");
    EXPECT_EQ(ChybaPrikazu(db, "ALTER TABLE T ALTER COLUMN Stav TINYINT NOT NULL"),
              "Arithmetic overflow error converting expression to data type tinyint.");
    EXPECT_EQ(Hodnoty(db, "T", "Stav"), (std::vector<std::string>{"300", "300"}));
    // A dropped column takes its values with it.
    db.Proved("ALTER TABLE T DROP CONSTRAINT DF_T_Jine");
    db.Proved("ALTER TABLE T DROP COLUMN Jine");
    EXPECT_EQ(db.Aktualni().Tabulka("T")->Radky[0].size(), db.Aktualni().Tabulka("T")->Sloupce.size());
}

TEST(KatalogModelPravidla, IdentityInsertAKopieRadku) {
    KatalogModel db = Zaklad();
    db.Proved("CREATE TABLE dbo.K(\r\nID INT IDENTITY NOT NULL,\r\nKod NVARCHAR(10) NOT NULL)");
    const std::vector<Pripad> pripady = {
        {"INSERT INTO K (ID, Kod) SELECT ID, Kod FROM T",
         "Cannot insert explicit value for identity column in table 'K' when IDENTITY_INSERT is set to OFF."},
        {"SET IDENTITY_INSERT R ON", "Table 'R' does not have the identity property. Cannot perform SET operation."},
        {"SET IDENTITY_INSERT T ON", ""},
        {"SET IDENTITY_INSERT K ON",
         "IDENTITY_INSERT is already ON for table 'Helios.dbo.T'. Cannot perform SET operation for table 'K'."},
        {"SET IDENTITY_INSERT T OFF", ""},
        {"SET IDENTITY_INSERT K ON", ""},
        {"INSERT INTO K (Kod) VALUES (N'z')",
         "Explicit value must be specified for identity column in table 'K' either when IDENTITY_INSERT is set to ON or "
         "when a replication user is inserting into a NOT FOR REPLICATION identity column."},
        {"INSERT INTO K (ID, Kod) SELECT ID, Kod FROM T", ""},
        {"SET IDENTITY_INSERT K OFF", ""},
        {"INSERT INTO K (Kod) VALUES (NULL)",
         "Cannot insert the value NULL into column 'Kod', table 'Helios.dbo.K'; column does not allow nulls. INSERT "
         "fails.\rThe statement has been terminated."},
        {"INSERT INTO K (Kod) VALUES (N'z')", ""},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.Prikaz);
        EXPECT_EQ(ChybaPrikazu(db, p.Prikaz), p.Chyba);
    }
    // The copied identity values stay, and the next one follows them.
    EXPECT_EQ(Hodnoty(db, "K", "ID"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Hodnoty(db, "K", "Kod"), (std::vector<std::string>{"a", "x", "z"}));
}

TEST(KatalogModelPravidla, PrejmenovanaTabulkaSiNeseSveObjektyAPrava) {
    KatalogModel db = Zaklad();
    db.Proved("GRANT SELECT, UPDATE ON T TO [Účetní]");
    db.Proved("DENY DELETE ON T TO public");
    db.Proved("ALTER TABLE R DROP CONSTRAINT FK_R_IDT");
    db.Proved("EXEC sp_rename N'dbo.T', N'T2', 'OBJECT'");
    ModelDatabaze& d = db.Aktualni();
    EXPECT_EQ(d.Tabulka("T"), nullptr);
    ASSERT_NE(d.Tabulka("T2"), nullptr);
    EXPECT_EQ(d.Tabulka("T2")->Radky.size(), 2u);
    EXPECT_EQ(d.NajdiOmezeni("PK_T")->Tabulka, "T2");
    EXPECT_EQ(d.Index("T2", "IX_T_Jmeno")->Tabulka, "T2");
    const FakeTable prava = db.Dotaz(
        "SELECT CASE protecttype WHEN 204 THEN 'GRANT_WITH_GRANT_OPTION' WHEN 205 THEN 'GRANT' ELSE 'DENY' END,\r"
        "CASE action WHEN 26 THEN 'REFERENCES' WHEN 193 THEN 'SELECT' WHEN 195 THEN 'INSERT' WHEN 196 THEN 'DELETE' ELSE "
        "'UPDATE' END,\rUSER_NAME(uid)\rFROM sysprotects\rWHERE id=OBJECT_ID(N'dbo.T2') AND action IN(26,193,195,196,197)");
    ASSERT_EQ(prava.Rows.size(), 3u);
    EXPECT_EQ(prava.Rows[0][0].AsString() + " " + prava.Rows[0][1].AsString() + " " + prava.Rows[0][2].AsString(),
              "GRANT SELECT Účetní");
    EXPECT_EQ(prava.Rows[2][0].AsString() + " " + prava.Rows[2][1].AsString() + " " + prava.Rows[2][2].AsString(),
              "DENY DELETE public");
    // The new name must be free.
    EXPECT_EQ(ChybaPrikazu(db, "EXEC sp_rename N'dbo.T2', N'R', 'OBJECT'"), "There is already an object named 'R' in the database.");
    EXPECT_EQ(db.Dotaz("SELECT COUNT(*) FROM T2 WHERE Cena IS NULL").Rows[0][0].AsInteger(), 1);
}

}  // namespace
}  // namespace plg::test
