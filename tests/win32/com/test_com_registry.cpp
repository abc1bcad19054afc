// Self-registration keys, written under a scratch root of the test's own so
// that the real classes root stays untouched.

#include <gtest/gtest.h>

#include <optional>

#include "com/plgComRegistry.h"
#include "tests/win32/support/plgTestHost.h"

namespace plg::wintest {
namespace {

// Writes and removes the registration of one COM class under a private key of the current user and
// reads back the default values to see what was left. The root is passed to both calls, so the
// code that registers a real class runs here without touching the real one. The tests share no
// state beyond that key, which is deleted after each of them, so each starts from an empty root.
const std::wstring kRoot = L"Software\\PlgRegistryTest\\Classes";
const std::wstring kClsid = L"CLSID\\{11AB9BAC-F3A9-4744-832A-52B9B72E365E}";
const std::wstring kProgId = L"PlugVorlenPlanPrace.PlugVorlenPlanPraceRun";

// Tells three cases apart: no such key gives nullopt, a key without a default value gives the
// marker text, and otherwise the value itself is returned. The path is relative to kRoot.
std::optional<std::wstring> DefaultValue(const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, (kRoot + L"\\" + path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    wchar_t buffer[512] = {};
    // One character is held back from the size. The buffer starts zeroed, so the text stays
    // terminated even if the stored value has no zero of its own.
    DWORD size = sizeof buffer - sizeof(wchar_t);
    const LONG rc = RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? std::wstring(buffer) : std::wstring(L"<no value>");
}

class ComRegistryTest : public ::testing::Test {
protected:
    // Deletes the parent of kRoot, so the Classes level goes too, also after a test that stopped
    // at a failed assertion.
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\PlgRegistryTest"); }

    // ClassId must be the same GUID as the tail of kClsid, since the checks build their paths from
    // that constant and not from this structure.
    const com::ComRegistration registration{
        .ClassId = L"{11AB9BAC-F3A9-4744-832A-52B9B72E365E}",
        .ProgId = kProgId,
        .ServerPath = L"C:\\Helios\\Plugins\\PlugVorlenPlanPrace.dll",
    };
};

TEST_F(ComRegistryTest, WritesExactlyTheServerKeys) {
    ASSERT_EQ(com::WriteRegistration(HKEY_CURRENT_USER, kRoot, registration), ERROR_SUCCESS);
    EXPECT_EQ(DefaultValue(kClsid + L"\\InprocServer32"), L"C:\\Helios\\Plugins\\PlugVorlenPlanPrace.dll");
    EXPECT_EQ(DefaultValue(kClsid + L"\\ProgID"), kProgId);
    EXPECT_EQ(DefaultValue(kProgId + L"\\CLSID"), L"{11AB9BAC-F3A9-4744-832A-52B9B72E365E}");
    // The parents carry no value of their own.
    EXPECT_EQ(DefaultValue(kClsid), L"<no value>");
    EXPECT_EQ(DefaultValue(kProgId), L"<no value>");

    ASSERT_EQ(com::RemoveRegistration(HKEY_CURRENT_USER, kRoot, registration), ERROR_SUCCESS);
    EXPECT_EQ(DefaultValue(kClsid), std::nullopt);
    EXPECT_EQ(DefaultValue(kProgId), std::nullopt);
    // CLSID itself is shared with every other class.
    EXPECT_EQ(DefaultValue(L"CLSID"), L"<no value>");
}

TEST_F(ComRegistryTest, RemovalKeepsWhatOthersWroteUnderTheClass) {
    ASSERT_EQ(com::WriteRegistration(HKEY_CURRENT_USER, kRoot, registration), ERROR_SUCCESS);
    // Stands for a subkey added by someone else. It is created empty, so reading it later gives
    // the marker for a key without a value.
    HKEY foreign = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (kRoot + L"\\" + kClsid + L"\\Implemented Categories").c_str(), 0,
                              nullptr, 0, KEY_WRITE, nullptr, &foreign, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(foreign);

    ASSERT_EQ(com::RemoveRegistration(HKEY_CURRENT_USER, kRoot, registration), ERROR_SUCCESS);
    EXPECT_EQ(DefaultValue(kClsid + L"\\InprocServer32"), std::nullopt);
    EXPECT_EQ(DefaultValue(kClsid + L"\\ProgID"), std::nullopt);
    // The foreign subkey survives, and with it the class key above it, while both keys written by
    // the registration are gone.
    EXPECT_EQ(DefaultValue(kClsid + L"\\Implemented Categories"), L"<no value>");
    EXPECT_EQ(DefaultValue(kProgId), std::nullopt);
}

TEST_F(ComRegistryTest, RemovingWhatIsNotThereSucceeds) {
    // Nothing was written before this call, so missing keys have to count as success; that lets
    // removal be repeated.
    EXPECT_EQ(com::RemoveRegistration(HKEY_CURRENT_USER, kRoot, registration), ERROR_SUCCESS);
}

}  // namespace
}  // namespace plg::wintest
