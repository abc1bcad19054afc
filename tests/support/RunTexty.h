/*
 * Gives the expected SQL and messages for a run: reading the version record, the language and the
 * legislation, resolving an external command's GUID to a redirect procedure, and writing the
 * version record. The texts depend on one another, as a procedure name is its GUID without hyphens
 * and the rule table repeats the plug-in's own version inside its messages. A change to a GUID or
 * version therefore has to be made in all the literals that carry it.
 */
#pragma once

// The statements and texts of the run sequence that the Linux tests and the
// Wine tests through COM both expect, written once.

#include <cstdint>
#include <string>
#include <vector>

namespace plg::test {

// The ELSE branch makes the query return a row even without a version record: twelve zeros and 0,
// the same pair the "not installed" rule below uses.
inline const std::string kVerzeSQL =
    "IF EXISTS(SELECT*FROM TabPluginInfo WHERE NazevSys=N'PlugVorlenPlanPrace')\r"
    "SELECT VerzePluginu, CAST(ZmenyOK AS INT) FROM TabPluginInfo WHERE NazevSys=N'PlugVorlenPlanPrace'\r"
    "ELSE\r"
    "SELECT N'000000000000', CAST(0 AS INT)";
// SUSER_SNAME() is the login of the current connection, so the languages are those of the
// signed-in user.
inline const std::string kJazykSQL = "SELECT Jazyk, Jazyk2 FROM TabUziv WHERE LoginName = SUSER_SNAME()";
inline const std::string kLegislativaSQL = "SELECT Legislativa FROM TabHGlob";
// An external command 77 whose GUID names a redirect procedure.
inline const std::string kGuid = "1E2B5C3A-0000-4000-8000-00000000ABCD";
// The double CAST yields the 36-character form with hyphens and without braces, the form kGuid
// has.
inline const std::string kGuidSQL =
    "SELECT CAST(CAST(GUID AS UNIQUEIDENTIFIER) AS NVARCHAR(36))\rFROM TabExtKom WHERE ID=77";
// The prefix is followed by kGuid with its four hyphens dropped, which leaves 32 hexadecimal
// digits.
inline const std::string kProcedura = "dbo.epx_PlugVorlenPlanPrace_1E2B5C3A00004000800000000000ABCD";
inline const std::string kProceduraSQL =
    "IF OBJECT_ID(N'dbo.epx_PlugVorlenPlanPrace_1E2B5C3A00004000800000000000ABCD', N'P') IS NULL SELECT 0 ELSE "
    "SELECT 1";
// The installer's write of the version record (ZmenyOK 0 or 1).
inline std::string ZapisVerze(const std::string& verze, int ok) {
    // IF EXISTS chooses UPDATE or INSERT, so a repeated write keeps one row for the plug-in. The
    // date goes through EXEC because a batch naming a missing column directly would not compile;
    // COLUMNPROPERTY is NULL when DatumInstalace does not exist, and the step is then skipped.
    return "DECLARE @VerzePluginu NVARCHAR(12), @NazevSys NVARCHAR(100)\r"
           "SET @VerzePluginu = N'" + verze + "'\r"
           "SET @NazevSys = N'PlugVorlenPlanPrace'\r"
           "IF EXISTS(SELECT*FROM TabPluginInfo WHERE NazevSys=@NazevSys)\r"
           "UPDATE TabPluginInfo SET\r"
           "VerzePluginu=@VerzePluginu,\r"
           "NazevObjektu=N'PlugVorlenPlanPraceRun',\r"
           "NazevVerejny=N'Tarvelo',\r"
           "ZmenyOK=" + std::to_string(ok) + "\r"
           "WHERE NazevSys=@NazevSys\r"
           "ELSE\r"
           "INSERT TabPluginInfo(VerzePluginu,NazevSys,NazevObjektu,NazevVerejny,ZmenyOK)\r"
           "VALUES(@VerzePluginu,@NazevSys,N'PlugVorlenPlanPraceRun',N'Tarvelo'," + std::to_string(ok) + ")\r"
           "IF COLUMNPROPERTY(OBJECT_ID(N'dbo.TabPluginInfo',N'U'),N'DatumInstalace',N'AllowsNull')IS NOT NULL\r"
           "BEGIN\r"
           "DECLARE @Skript NVARCHAR(500)\r"
           "SET @Skript = N'UPDATE TabPluginInfo SET DatumInstalace = GETDATE() WHERE NazevSys=' + ''''+@NazevSys+'''' \r"
           "EXEC(@Skript)\r"
           "END";
}

// Every version error begins with the public and the system name.
inline const char* const kHlava = "Tarvelo (PlugVorlenPlanPrace)\r\r";

// "Plánování..." of the periods browse is external command 41.
inline const std::string kPlanGuidSQL =
    "SELECT CAST(CAST(GUID AS UNIQUEIDENTIFIER) AS NVARCHAR(36))\rFROM TabExtKom WHERE ID=41";
// The GUID behind this name is 5D554877-3F93-454A-828C-B36ABE50E3E8. The batch answers 0 when the
// procedure is missing and 1 when it exists.
inline const std::string kPlanProceduraSQL =
    "IF OBJECT_ID(N'dbo.epx_PlugVorlenPlanPrace_5D5548773F93454A828CB36ABE50E3E8', N'P') IS NULL SELECT 0 ELSE "
    "SELECT 1";

// The version rules of a run: the server's and the host's versions, the version record, and the error
// that refuses the request (empty: the request goes on).
struct TVersionRule {
    const char* name;
    // Major version in the top byte, minor in the next, build in the low 16 bits: 0x0A0009E3 is
    // 10.0.2531.
    int32_t sql;
    // The hexadecimal digits are read as decimal ones: 0x0000020020150300 is 2.0.2015.0300.
    uint64_t host;
    // The version held by the database's record, not the plug-in's own.
    const char* verze;
    int zmenyOK;
    std::string chyba;
};

// Limits are tested in pairs, one step below and exactly at the minimum, as with builds 2530 and
// 2531. The plug-in's version is 020020210212 throughout, so 020020210213 counts as a newer
// database. An octal escape takes at most three digits, so "\0012.0" is the character 1 followed
// by "2.0".
inline const std::vector<TVersionRule> kVersionRules = {
    {"all good", 0x0D0013F4, 0x0000030020210101ULL, "020020210212", 1, ""},
    {"SQL Server below the minimum", 0x0A0009E2, 0x0000030020210101ULL, "020020210212", 1,
     std::string(kHlava) + "Plugin vyžaduje MS SQL Server verze minimálně \001MS SQL Server 2008 SP1\001!"},
    {"SQL Server at the minimum", 0x0A0009E3, 0x0000030020210101ULL, "020020210212", 1, ""},
    {"host 2.0 below the floor", 0x0D0013F4, 0x0000020020150299ULL, "020020210212", 1,
     std::string(kHlava) + "Plugin vyžaduje minimální verzi Heliosu \0012.0.2015.0300\001 !"},
    {"host 2.0 at the floor", 0x0D0013F4, 0x0000020020150300ULL, "020020210212", 1, ""},
    {"host 3.0 below its floor", 0x0D0013F4, 0x0000030020170299ULL, "020020210212", 1,
     std::string(kHlava) + "Plugin vyžaduje minimální verzi Heliosu \0013.0.2017.0300\001 !"},
    {"database newer", 0x0D0013F4, 0x0000030020210101ULL, "020020210213", 1,
     std::string(kHlava) +
         "Verze pluginu je nižší než verze v databázi!\r\rVerze v DB: 020020210213\rVerze pluginu: 020020210212"},
    {"not installed", 0x0D0013F4, 0x0000030020210101ULL, "000000000000", 0,
     std::string(kHlava) +
         "Verze pluginu je vyšší než verze v databázi!\r\001Je třeba spustit instalaci pluginu!\001\r\r"
         "Verze v DB: 000000000000\rVerze pluginu: 020020210212"},
    {"last installation incomplete", 0x0D0013F4, 0x0000030020210101ULL, "020020210212", 0,
     std::string(kHlava) +
         "Při minulé instalaci nebyly korektně provedeny všechny změny!\r\001Je třeba spustit instalaci pluginu!\001"},
    {"versions equal ignoring case", 0x0D0013F4, 0x0000030020210101ULL, "020020210212", 1, ""},
};

}  // namespace plg::test
