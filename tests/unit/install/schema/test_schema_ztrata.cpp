/*
 * Checks the classifier that decides whether a schema change can lose data. One table pairs a
 * change's description and its T-SQL text with the expected verdict, and a loop passes each pair
 * to sqMuzeZtratitData. The verdict rests on the statement text for drops and on the described old
 * and new type for ALTER COLUMN, and unknown input counts as a loss.
 */
#include <gtest/gtest.h>

#include "install/schema/plgZtrataDat.h"

namespace plg {
namespace {

TEST(AlterDataLoss, StatementsThatCanLoseDataAreRecognised) {
    struct Case {
        // Filled for most ALTER COLUMN cases in the form "old type -> new type". The statement
        // names just the new type, so a narrowing can't be seen without this.
        const char* popis;
        const char* prikaz;
        bool ztrata;
    };
    // Order inside a script matters: a default added and then dropped by the same script is
    // harmless, but dropping it first is a loss even if it is added again. Text in comments and
    // plain literals doesn't count, while the string given to EXEC does. NUMERIC(19,2) to
    // NUMERIC(19,6) is a loss because the integer digits shrink from 17 to 13; NUMERIC(20,6)
    // raises them from 13 to 14.
    const Case cases[] = {
        {"", "ALTER TABLE QTabA DROP COLUMN Stary", true},
        {"", "alter table QTabA drop column [Stary]", true},
        {"", "DROP TABLE dbo.QTabStara", true},
        {"", "IF OBJECT_ID('tempdb..#t') IS NOT NULL DROP TABLE #t", false},
        {"", "DROP TRIGGER et_QTabA", true},
        {"", "ALTER TABLE QTabA DROP CONSTRAINT DF__QTabA__Norma", true},
        {"", "ALTER TABLE QTabA DROP CONSTRAINT ck__QTabA__Norma", true},
        {"", "ALTER TABLE QTabA DROP CONSTRAINT FK__QTabA__IDB__QTabB", false},
        {"", "ALTER TABLE QTabA DROP CONSTRAINT PK__QTabA__ID", false},
        {"", "ALTER TABLE QTabA DROP CONSTRAINT UQ__QTabA__Kod", false},
        {"", "ALTER TABLE QTabA DROP CONSTRAINT Neznamy", true},
        {"", "ALTER TABLE QTabA DROP DF__QTabA__Norma", true},
        {"", "ALTER TABLE QTabA DROP CONSTRAINT DF__QTabA__Norma \rALTER TABLE QTabA ADD CONSTRAINT DF__QTabA__Norma DEFAULT 1 FOR Norma", true},
        {"", "ALTER TABLE QTabA ADD Pocet INT NOT NULL CONSTRAINT DF__QTabA____HeliosPom DEFAULT 0\rALTER TABLE QTabA DROP CONSTRAINT DF__QTabA____HeliosPom", false},
        {"", "ALTER TABLE [QTabA] ADD [Pocet] INT NOT NULL CONSTRAINT [DF__QTabA____HeliosPom] DEFAULT 0\rALTER TABLE [QTabA] DROP CONSTRAINT [df__qtaba____heliospom]", false},
        {"", "ALTER TABLE QTabA DROP CONSTRAINT DF__QTabA__X\rALTER TABLE QTabA ADD CONSTRAINT DF__QTabA__X DEFAULT 1 FOR X\rALTER TABLE QTabA DROP CONSTRAINT DF__QTabA__X", true},
        {"", "USE [Druha]\rEXEC(N'ALTER TABLE QTabA DROP COLUMN Stary')", true},
        {"", "USE [Druha]\rEXEC(N'ALTER TABLE QTabA ADD Nova INT NULL')", false},
        {"", "/* ALTER TABLE QTabA DROP COLUMN Stary */", false},
        {"", "-- DROP TABLE QTabA\rSELECT 1", false},
        {"", "SELECT 'DROP TABLE QTabA'", false},
        {"", "ALTER TABLE QTabA ADD Nova INT NULL", false},
        {"", "DROP INDEX QTabA.IX__QTabA__X", false},
        {"", "ALTER TABLE QTabA WITH CHECK CHECK CONSTRAINT FK__QTabA__B", false},
        {"", "", false},
        {"NVARCHAR(20) NULL -> NVARCHAR(20) NOT NULL",
         "UPDATE QTabA SET Jmeno=N'?' WHERE Jmeno IS NULL\rALTER TABLE QTabA ALTER COLUMN Jmeno NVARCHAR(20) NOT NULL", true},
        {"", "CREATE TRIGGER tr_QTabA ON QTabA FOR UPDATE AS\rSET NOCOUNT ON", false},
        {"", "UPDATE TabPluginInfo SET ZmenyOK=1 WHERE NazevSys=N'X'", false},
        {"NVARCHAR(20) NULL -> NVARCHAR(20) NOT NULL", "ALTER TABLE QTabA ALTER COLUMN Jmeno NVARCHAR(20) NOT NULL", false},
        {"NVARCHAR(20) NOT NULL -> NVARCHAR(40) NOT NULL", "ALTER TABLE QTabA ALTER COLUMN Jmeno NVARCHAR(40) NOT NULL", false},
        {"NVARCHAR(40) NOT NULL -> NVARCHAR(20) NOT NULL", "ALTER TABLE QTabA ALTER COLUMN Jmeno NVARCHAR(20) NOT NULL", true},
        {"NVARCHAR(MAX) NULL -> NVARCHAR(4000) NULL", "ALTER TABLE QTabA ALTER COLUMN Jmeno NVARCHAR(4000) NULL", true},
        {"VARCHAR(200) NULL -> VARCHAR(MAX) NULL", "ALTER TABLE QTabA ALTER COLUMN Jmeno VARCHAR(MAX) NULL", false},
        {"VARCHAR(20) NULL -> NVARCHAR(20) NULL", "ALTER TABLE QTabA ALTER COLUMN Jmeno NVARCHAR(20) NULL", true},
        {"INT NULL -> BIGINT NULL", "ALTER TABLE QTabA ALTER COLUMN C BIGINT NULL", true},
        {"NUMERIC(19,6) NULL -> NUMERIC(20,6) NULL", "ALTER TABLE QTabA ALTER COLUMN C NUMERIC(20,6) NULL", false},
        {"NUMERIC(19,6) NULL -> NUMERIC(19,2) NULL", "ALTER TABLE QTabA ALTER COLUMN C NUMERIC(19,2) NULL", true},
        {"NUMERIC(19,2) NULL -> NUMERIC(19,6) NULL", "ALTER TABLE QTabA ALTER COLUMN C NUMERIC(19,6) NULL", true},
        {"Něco jiného", "ALTER TABLE QTabA ALTER COLUMN C INT NULL", true},
    };
    // The failure message needs both texts, because the same ALTER COLUMN statement occurs with
    // different descriptions and opposite verdicts.
    for (const Case& c : cases)
        EXPECT_EQ(sqMuzeZtratitData({c.popis, c.prikaz}), c.ztrata) << c.prikaz << " / " << c.popis;
}

}  // namespace
}  // namespace plg
