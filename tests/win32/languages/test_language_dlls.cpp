// Real language DLLs beside the plug-in, loaded through the Win32 services:
// each kind of export, code pages, the fallback to built-in Slovak, a DLL
// without exports, and unloading.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/plgHlasky.h"
#include "core/plgJazyky.h"
#include "platform/win32/plgWin32Services.h"
#include "tools/FakeHelios.h"
#include "tests/support/ProcessState.h"
#include "tests/win32/support/plgTestHost.h"

namespace plg::wintest {
namespace {

// The Win32 services, with the plug-in's DLL placed in the directory of the test's language DLLs.
class ServicesBesideLanguageDlls : public platform::Win32Services {
public:
    explicit ServicesBesideLanguageDlls(std::string directory) : directory_(std::move(directory)) {}
    // Shares the directory and base name with File(): PlugVorlenPlanPrace.dll here,
    // PlugVorlenPlanPraceLng2.DLL for language 2. The tests expect the loader to arrive at those
    // same names.
    std::string ModulePath() override { return directory_ + "\\PlugVorlenPlanPrace.dll"; }

private:
    std::string directory_;
};

class LanguageDlls : public ::testing::Test {
protected:
    LanguageDlls() : services_(Utf8(EnvPath("PLG_LANGUAGE_DIR"))), scope_(services_) {}
    test::ProcessStateFixture state;

    static std::string Directory() { return Utf8(EnvPath("PLG_LANGUAGE_DIR")); }
    static std::string File(int language) {
        return Directory() + "\\PlugVorlenPlanPraceLng" + std::to_string(language) + ".DLL";
    }
    // GetModuleHandleW does not raise the library's reference count, so asking does not keep a DLL
    // loaded and the unloading checks stay valid.
    static bool Loaded(int language) { return GetModuleHandleW(Wide(File(language)).c_str()) != nullptr; }

    // Must stay ahead of scope_, which is built from it in the constructor's initializer list.
    ServicesBesideLanguageDlls services_;
    platform::ScopedWin32Services scope_;
    test::FakeHelios helios;
};

TEST_F(LanguageDlls, EachDllIsLoadedByItsFileNameAndAnswersItsRows) {
    struct Case {
        int language;
        const char* row3;
    };
    // Row 3 is requested from the DLL as number 5000003. For language 2 the byte 0xE6 in the
    // answer becomes ć only when read as code page 1250, so the expected texts check the
    // conversion too.
    const std::vector<Case> cases = {
        {2, "Zapisać zmiany ?"},                          // CtiOznamID, code page 1250
        {6, "¿Guardar los cambios del año ?"},            // TranslateCP reporting 1252
        {7, "Сохранить изменения ?"},                     // CtiOznamIDW
    };
    for (const auto& c : cases) {
        // Holds on each pass because no earlier one has loaded this language.
        EXPECT_FALSE(Loaded(c.language)) << c.language;
        EXPECT_TRUE(plgNactiJazyky(helios, c.language, -1)) << c.language;
        EXPECT_TRUE(Loaded(c.language)) << c.language;
        EXPECT_EQ(plgNacteneJazyky(), std::vector<std::string>{std::to_string(c.language)});
        EXPECT_EQ(plgHlaska(3), c.row3) << c.language;
        // A null answer and an empty one both mean "no text": Czech.
        EXPECT_EQ(plgHlaska(13), "Zrušit") << c.language;
        // No DLL text for row 5 either, so the built-in Czech column H is expected.
        EXPECT_EQ(plgHlaska(5), GplgHlasky[5].H) << c.language;
    }
    EXPECT_EQ(plgNactiJazyky(helios, 2, -1), true);
    EXPECT_EQ(plgHlaska(15), "Zamknąć");
    EXPECT_TRUE(helios.Errors.empty());
}

TEST_F(LanguageDlls, PrimaryDllFirstThenBuiltInSlovak) {
    // Precondition: with no file for language 4, its texts can come only from the built-in table.
    ASSERT_EQ(GetFileAttributesW(Wide(File(4)).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(plgNactiJazyky(helios, 2, 4));
    EXPECT_EQ(plgNacteneJazyky(), (std::vector<std::string>{"2", "4"}));
    EXPECT_EQ(plgHlaska(3), "Zapisać zmiany ?");
    // Language 2 answers row 13 with null, so the second language supplies the text before Czech
    // is considered.
    EXPECT_EQ(plgHlaska(13), "Zrušiť");
    EXPECT_EQ(plgHlaska(5), "Naozaj si prajete zmazať aktuálny záznam ?");
    for (int i = 1; i < kPocetHlasek; ++i) {
        // Rows 3 and 15 have their own texts in the language 2 DLL, so they do not show the Slovak
        // fallback.
        if (i == 3 || i == 15 || i == 113) continue;
        EXPECT_EQ(plgHlaska(static_cast<TplgTxt>(i)), GplgHlasky[i].SK) << "row " << i;
    }
}

TEST_F(LanguageDlls, DllWithoutAnyExportIsReportedAndUnloaded) {
    EXPECT_FALSE(plgNactiJazyky(helios, 8, -1));
    // The last part is the system's message for a missing export, compared here in its English
    // wording.
    EXPECT_EQ(helios.Errors, std::vector<std::string>{"\001Chyba při načítání jazykového DLL\001\r" + File(8) +
                                                      "\r\rThe specified procedure could not be found."});
    EXPECT_TRUE(plgNacteneJazyky().empty());
    EXPECT_FALSE(Loaded(8));
    EXPECT_EQ(plgHlaska(3), "Uložit změny ?");

    // The run goes on with the languages that did load.
    EXPECT_TRUE(plgNactiJazyky(helios, 8, 2));
    EXPECT_EQ(plgNacteneJazyky(), std::vector<std::string>{"2"});
    // The second attempt with language 8 adds its own report to the first one.
    EXPECT_EQ(helios.Errors.size(), 2u);
}

TEST_F(LanguageDlls, FileThatIsNoLibraryIsReported) {
    const std::string file = File(9);
    const std::wstring wide = Wide(file);
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, "not a library", 13, &written, nullptr);
    // The file was opened without sharing, so it has to be closed before the loader can try it.
    CloseHandle(h);

    EXPECT_FALSE(plgNactiJazyky(helios, 9, -1));
    // Deleted before the assertions, so a failing one does not leave the file among the language
    // DLLs.
    DeleteFileW(wide.c_str());
    ASSERT_EQ(helios.Errors.size(), 1u);
    const std::string expectedStart =
        "\001Chyba při načítání jazykového DLL\001\r" + file + "\r\rKnihovnu " + file + " nelze načíst: ";
    // Only the beginning is compared, since the system's reason follows it; the next check just
    // requires that some reason is there.
    EXPECT_EQ(helios.Errors[0].substr(0, expectedStart.size()), expectedStart);
    EXPECT_GT(helios.Errors[0].size(), expectedStart.size());
    EXPECT_TRUE(plgNacteneJazyky().empty());
}

TEST_F(LanguageDlls, EmptyingTheListUnloadsTheDlls) {
    EXPECT_TRUE(plgNactiJazyky(helios, 2, 7));
    EXPECT_TRUE(Loaded(2));
    EXPECT_TRUE(Loaded(7));
    // Language 1 needs no DLL here, so the call succeeds, releases both libraries and brings back
    // the Czech texts.
    EXPECT_TRUE(plgNactiJazyky(helios, 1, -1));
    EXPECT_FALSE(Loaded(2));
    EXPECT_FALSE(Loaded(7));
    EXPECT_EQ(plgHlaska(3), "Uložit změny ?");

    // Switching to another language unloads the previous one too.
    EXPECT_TRUE(plgNactiJazyky(helios, 6, -1));
    EXPECT_TRUE(plgNactiJazyky(helios, 7, -1));
    EXPECT_FALSE(Loaded(6));
    EXPECT_TRUE(Loaded(7));
}

}  // namespace
}  // namespace plg::wintest
