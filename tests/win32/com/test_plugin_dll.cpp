// The built plug-in DLL, loaded by path and driven as the host drives it.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "run/plgKonfig.h"
#include "tests/win32/support/plgTestHost.h"

namespace plg::wintest {
namespace {

using com::Bstr;
using com::ComPtr;

// Loads the built library once and calls its exports, class factory and plug-in object through
// their binary interfaces. Most tests get an object from the factory, call it and compare the
// HRESULT together with what was written to the output. Failures of a run are read from the COM
// error info of the thread. The library counts its live objects and locks for all tests together,
// so each test has to release what it obtained. The registration test goes further and lets COM
// itself find and create the object.
constexpr char kSysAndClassName[] = "PlugVorlenPlanPrace.PlugVorlenPlanPraceRun";
// Has to be the text form of kPluginClassId, because the registration test looks for keys by this
// text and creates objects by that GUID.
constexpr wchar_t kClassIdText[] = L"{11AB9BAC-F3A9-4744-832A-52B9B72E365E}";
constexpr wchar_t kProgId[] = L"PlugVorlenPlanPrace.PlugVorlenPlanPraceRun";

class PluginDllTest : public ::testing::Test {
protected:
    // One load serves the whole suite, so state inside the library carries over from test to test.
    static void SetUpTestSuite() { dll = new PluginDll(); }
    static void TearDownTestSuite() {
        delete dll;
        dll = nullptr;
    }
    static PluginDll* dll;
};
PluginDll* PluginDllTest::dll = nullptr;

TEST_F(PluginDllTest, SysAndClassNameAnswersLengthForNullThenWritesTheText) {
    // The length leaves out the terminating zero: 19 characters, a dot and 22 more make 42, so a
    // caller needs 43 bytes.
    EXPECT_EQ(dll->SysAndClassName(nullptr), 42);

    char buffer[64];
    // Filling the buffer with a visible character makes a write past the end detectable: the text
    // takes indexes 0 to 41, its zero is at 42, and 43 must still hold x.
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(dll->SysAndClassName(buffer), 42);
    EXPECT_STREQ(buffer, kSysAndClassName);
    // The caller sized the buffer for the text and its zero; nothing beyond.
    EXPECT_EQ(buffer[43], 'x');
}

TEST_F(PluginDllTest, ClassFactoryCreatesThePluginObject) {
    ComPtr<IClassFactory> factory = dll->Factory();
    ASSERT_TRUE(factory);
    ComPtr<com::IHePlugin3> plugin;
    ASSERT_EQ(factory->CreateInstance(nullptr, com::IID_IHePlugin3, reinterpret_cast<void**>(plugin.Put())), S_OK);
    EXPECT_TRUE(plugin);

    // Multi-instance: a second object is a different one.
    ComPtr<com::IHePlugin3> second;
    ASSERT_EQ(factory->CreateInstance(nullptr, com::IID_IHePlugin3, reinterpret_cast<void**>(second.Put())), S_OK);
    EXPECT_NE(plugin.Get(), second.Get());
}

TEST_F(PluginDllTest, GetClassObjectRejectsBadArgumentsWithStandardCodes) {
    // The output starts with a non-null dummy, so the later check proves that the call cleared it
    // and that it was not null to begin with.
    void* out = reinterpret_cast<void*>(1);
    const GUID other = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_EQ(dll->GetClassObject(&other, &IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
    // With no place for the result, the call must report an error and not write through the null
    // pointer.
    EXPECT_EQ(dll->GetClassObject(&kPluginClassId, &IID_IClassFactory, nullptr), E_POINTER);
    out = reinterpret_cast<void*>(1);
    EXPECT_EQ(dll->GetClassObject(nullptr, &IID_IClassFactory, &out), E_POINTER);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(dll->GetClassObject(&kPluginClassId, nullptr, &out), E_POINTER);
    // The class is known but the interface is not, which needs a different code from an unknown
    // class.
    EXPECT_EQ(dll->GetClassObject(&kPluginClassId, &other, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
}

TEST_F(PluginDllTest, FactoryRefusesAggregation) {
    ComPtr<IClassFactory> factory = dll->Factory();
    ASSERT_TRUE(factory);
    // Any COM object would do as the outer one; it only has to be non-null to ask for aggregation.
    ComPtr<TestHelios> outer = TestHelios::Create();
    void* out = reinterpret_cast<void*>(1);
    // COM allows aggregation only when IUnknown is requested, so asking for it leaves aggregation
    // itself as the sole reason to refuse.
    EXPECT_EQ(factory->CreateInstance(static_cast<com::IHelios*>(outer.Get()), IID_IUnknown, &out),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
}

TEST_F(PluginDllTest, PluginObjectAnswersOnlyItsInterfaces) {
    ComPtr<com::IHePlugin3> plugin = dll->CreatePlugin();
    ASSERT_TRUE(plugin);
    const GUID unknown = {0xDEADBEEF, 0x0001, 0x0002, {3, 4, 5, 6, 7, 8, 9, 10}};
    struct Case {
        const char* name;
        const GUID* iid;
        HRESULT expected;
    };
    // IHePlugin2 is refused although IHePlugin3 is supported, and so is IDispatch: the object
    // cannot be driven by late binding.
    const Case cases[] = {
        {"IUnknown", &IID_IUnknown, S_OK},
        {"ISupportErrorInfo", &IID_ISupportErrorInfo, S_OK},
        {"IHePlugin3", &com::IID_IHePlugin3, S_OK},
        {"IHePlugin2", &com::IID_IHePlugin2, E_NOINTERFACE},
        {"IDispatch", &IID_IDispatch, E_NOINTERFACE},
        {"unknown", &unknown, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(plugin->QueryInterface(*c.iid, &out), c.expected) << c.name;
        if (c.expected == S_OK) {
            ASSERT_NE(out, nullptr) << c.name;
            // A successful query adds a reference. Without this release the object would stay
            // alive and the unload check would find it.
            static_cast<IUnknown*>(out)->Release();
        } else {
            EXPECT_EQ(out, nullptr) << c.name;
        }
    }
}

TEST_F(PluginDllTest, PluginObjectKeepsOneComIdentity) {
    ComPtr<com::IHePlugin3> plugin = dll->CreatePlugin();
    ASSERT_TRUE(plugin);
    ComPtr<ISupportErrorInfo> errorInfo;
    ASSERT_EQ(plugin.As(errorInfo), S_OK);
    ComPtr<IUnknown> fromPlugin, fromErrorInfo;
    ASSERT_EQ(plugin.As(fromPlugin), S_OK);
    ASSERT_EQ(errorInfo.As(fromErrorInfo), S_OK);
    // COM's identity rule: asking for IUnknown gives the same pointer whichever interface of the
    // object is asked. Callers compare these pointers to tell whether two interfaces belong to one
    // object.
    EXPECT_EQ(fromPlugin.Get(), fromErrorInfo.Get());
    EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(com::IID_IHePlugin3), S_OK);
    // S_FALSE is the regular answer for an interface without error info, not a failure.
    EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
}

TEST_F(PluginDllTest, PluginConstantIs33AsFloat) {
    ComPtr<com::IHePlugin3> plugin = dll->CreatePlugin();
    ASSERT_TRUE(plugin);
    LONG value = 0;
    ASSERT_EQ(plugin->GetPluginConstant(&value), S_OK);
    // The bits of 33.0 as a 32-bit float: exponent field 0x84 is 132, less the bias of 127 gives
    // 5, and 1.03125 times 32 is 33.
    EXPECT_EQ(static_cast<uint32_t>(value), 0x42040000u);
    float asFloat = 0;
    // Copies the bits as they are; a cast would convert the integer to a huge number instead.
    std::memcpy(&asFloat, &value, sizeof asFloat);
    EXPECT_EQ(asFloat, 33.0f);
    EXPECT_EQ(plugin->GetPluginConstant(nullptr), E_POINTER);
}

TEST_F(PluginDllTest, PartnerIdentificationIsTheCzechCopyrightText) {
    ComPtr<com::IHePlugin3> plugin = dll->CreatePlugin();
    ASSERT_TRUE(plugin);
    Bstr text;
    ASSERT_EQ(plugin->GetPartnerIdentification(text.Put()), S_OK);
    EXPECT_EQ(text.Wide(), Wide(kCopyrightVyrobce));
    // Checked against a literal as well, so the Czech letters are compared with something that has
    // not passed through Wide.
    EXPECT_NE(text.Wide().find(L"Všechna práva vyhrazena"), std::wstring::npos);
}

TEST_F(PluginDllTest, CanUnloadOnlyWithoutObjectsAndLocks) {
    // Holds only if the tests before this one have released all their objects and locks.
    EXPECT_EQ(dll->CanUnloadNow(), S_OK);
    {
        ComPtr<com::IHePlugin3> plugin = dll->CreatePlugin();
        ASSERT_TRUE(plugin);
        // The one live plug-in object is enough to keep the library loaded.
        EXPECT_EQ(dll->CanUnloadNow(), S_FALSE);
    }
    EXPECT_EQ(dll->CanUnloadNow(), S_OK);

    ComPtr<IClassFactory> factory = dll->Factory();
    ASSERT_TRUE(factory);
    ASSERT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(dll->CanUnloadNow(), S_FALSE);
    ASSERT_EQ(factory->LockServer(FALSE), S_OK);
    // The factory pointer is still held at this point, so a factory by itself does not block
    // unloading; plug-in objects and LockServer do.
    EXPECT_EQ(dll->CanUnloadNow(), S_OK);
}

TEST_F(PluginDllTest, FailingRunReturnsTheMessageAsErrorInfo) {
    ComPtr<com::IHePlugin3> plugin = dll->CreatePlugin();
    ASSERT_TRUE(plugin);
    ComPtr<TestHelios> host = TestHelios::Create();
    const std::string message = "Plánování – Žluťoučký kůň: hostitel odmítl volání";
    // The very first call the plug-in makes to the host will fail with this text.
    host->Fake().FailCall(1, message);

    // No exception may cross the COM boundary, so a failure inside the run comes back as a code,
    // with its text in the thread's error info.
    EXPECT_EQ(plugin->Run(host.Get()), E_FAIL);
    EXPECT_EQ(TakeErrorDescription(), message);
    // A single call means that the run stopped at the failure and did not turn to the host again.
    EXPECT_EQ(host->Fake().CallCount(), 1u);
}

TEST_F(PluginDllTest, RunWithoutHostInterfaceFailsWithMessage) {
    ComPtr<com::IHePlugin3> plugin = dll->CreatePlugin();
    ASSERT_TRUE(plugin);
    EXPECT_EQ(plugin->Run(nullptr), E_FAIL);
    EXPECT_EQ(TakeErrorDescription(), "Plugin byl spuštěn bez rozhraní hostitele (IHelios).");
}

TEST_F(PluginDllTest, PluginKeepsTheHostOfItsLatestRunUntilReleased) {
    ComPtr<TestHelios> first = TestHelios::Create();
    ComPtr<TestHelios> second = TestHelios::Create();
    // Both runs are made to fail at their first host call, which keeps them short; the reference
    // to the host is kept even so.
    first->Fake().FailCall(1, "stop");
    second->Fake().FailCall(1, "stop");
    {
        ComPtr<com::IHePlugin3> plugin = dll->CreatePlugin();
        ASSERT_TRUE(plugin);
        plugin->Run(first.Get());
        // One reference is the test's own and the other the plug-in's, still held after Run has
        // returned.
        EXPECT_EQ(first->RefCount(), 2u);
        plugin->Run(second.Get());
        // The second run replaces the stored host and must release the first one in doing so.
        EXPECT_EQ(first->RefCount(), 1u);
        EXPECT_EQ(second->RefCount(), 2u);
        // Takes the error info that the failed runs left on this thread, so a later test does not
        // read it as its own.
        TakeErrorDescription();
    }
    EXPECT_EQ(second->RefCount(), 1u);
}

// Registry default value of a key, or nullopt when the key is absent.
std::optional<std::wstring> DefaultValue(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    wchar_t buffer[1024] = {};
    // Holds back one character of the zeroed buffer, so the text ends with a zero even if the
    // stored value lacks one.
    DWORD size = sizeof buffer - sizeof(wchar_t);
    DWORD type = 0;
    const LONG rc = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    // An existing key without a default value gives an empty text, which keeps it distinct from
    // the nullopt of an absent key.
    if (rc != ERROR_SUCCESS) return std::wstring();
    return std::wstring(buffer);
}

// Passes no buffers, so only the existence of the value is asked, whatever its type or size. An
// absent key counts as not having it.
bool HasValue(HKEY root, const std::wstring& path, const wchar_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    const LONG rc = RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

bool KeyExists(HKEY root, const std::wstring& path) { return DefaultValue(root, path).has_value(); }

TEST_F(PluginDllTest, RegistrationWritesTheKeysAndUnregistrationRemovesThem) {
    const std::wstring clsidKey = std::wstring(L"CLSID\\") + kClassIdText;
    // Expects S_OK exactly: S_FALSE would mean that COM was already initialized on this thread.
    // CoUninitialize at the end pairs with this call.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);

    ASSERT_EQ(dll->RegisterServer(), S_OK);
    EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, clsidKey + L"\\InprocServer32"), PluginDllPath());
    // Without this value COM treats the class as single-threaded and creates its objects in the
    // main apartment of the process.
    EXPECT_FALSE(HasValue(HKEY_CLASSES_ROOT, clsidKey + L"\\InprocServer32", L"ThreadingModel"));
    EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, clsidKey + L"\\ProgID"), std::wstring(kProgId));
    EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, std::wstring(kProgId) + L"\\CLSID"), std::wstring(kClassIdText));

    CLSID fromProgId{};
    // From here on the keys are used and not just read: COM turns the ProgID into the class ID and
    // loads the library from the registered path.
    ASSERT_EQ(CLSIDFromProgID(kProgId, &fromProgId), S_OK);
    EXPECT_TRUE(IsEqualGUID(fromProgId, kPluginClassId));
    {
        // The inner block releases the object before the registration is removed.
        ComPtr<com::IHePlugin3> plugin;
        ASSERT_EQ(CoCreateInstance(fromProgId, nullptr, CLSCTX_INPROC_SERVER, com::IID_IHePlugin3,
                                   reinterpret_cast<void**>(plugin.Put())),
                  S_OK);
        LONG value = 0;
        ASSERT_EQ(plugin->GetPluginConstant(&value), S_OK);
        EXPECT_EQ(value, 0x42040000);
    }

    ASSERT_EQ(dll->UnregisterServer(), S_OK);
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, clsidKey));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kProgId));
    // HKEY_CLASSES_ROOT is a merged view of the machine's and the user's classes, so the user's
    // branch is also checked directly.
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, std::wstring(L"Software\\Classes\\") + clsidKey));
    ComPtr<com::IHePlugin3> gone;
    // Created by class ID and without the ProgID, so the error shows that the class key itself is
    // no longer found.
    EXPECT_EQ(CoCreateInstance(kPluginClassId, nullptr, CLSCTX_INPROC_SERVER, com::IID_IHePlugin3,
                               reinterpret_cast<void**>(gone.Put())),
              REGDB_E_CLASSNOTREG);
    // Unregistering again finds nothing to remove and is still fine.
    EXPECT_EQ(dll->UnregisterServer(), S_OK);
    CoUninitialize();
}

}  // namespace
}  // namespace plg::wintest
