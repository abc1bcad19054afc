#pragma once

// The statements and texts of the run sequence that the Linux tests and the
// Wine tests through COM both expect, written once.

#include <string>

namespace plg::test {

inline const std::string kVerzeSQL =
    "IF EXISTS(SELECT*FROM TabPluginInfo WHERE NazevSys=N'PlugVorlenPlanPrace')\r"
    "SELECT VerzePluginu, CAST(ZmenyOK AS INT) FROM TabPluginInfo WHERE NazevSys=N'PlugVorlenPlanPrace'\r"
    "ELSE\r"
    "SELECT N'000000000000', CAST(0 AS INT)";
inline const std::string kJazykSQL = "SELECT Jazyk, Jazyk2 FROM TabUziv WHERE LoginName = SUSER_SNAME()";
inline const std::string kLegislativaSQL = "SELECT Legislativa FROM TabHGlob";
// An external command 77 whose GUID names a redirect procedure.
inline const std::string kGuid = "1E2B5C3A-0000-4000-8000-00000000ABCD";
inline const std::string kGuidSQL =
    "SELECT CAST(CAST(GUID AS UNIQUEIDENTIFIER) AS NVARCHAR(36))\rFROM TabExtKom WHERE ID=77";
inline const std::string kProcedura = "dbo.epx_PlugVorlenPlanPrace_1E2B5C3A00004000800000000000ABCD";
inline const std::string kProceduraSQL =
    "IF OBJECT_ID(N'dbo.epx_PlugVorlenPlanPrace_1E2B5C3A00004000800000000000ABCD', N'P') IS NULL SELECT 0 ELSE "
    "SELECT 1";
// Every version error begins with the public and the system name.
inline const char* const kHlava = "Tarvelo (PlugVorlenPlanPrace)\r\r";

}  // namespace plg::test
