// The engine's registry access on the system's registry: values written and
// read through Registry, checked against what the system stores.
#include "Registry.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/WinError.h"

using testing_support::LogCapture;

namespace {

// A key of the test's own below HKCU and HKLM, removed with everything in it.
class RegistryTest : public ::testing::Test {
protected:
    // Joining the process id and tick count gives each run its own key; the key is created under
    // both roots, so HKLM needs write rights, and an ASSERT failing inside createKey only leaves
    // that helper, not the constructor.
    RegistryTest()
        : m_path("Software\\Kendry tests\\" + std::to_string(::GetCurrentProcessId()) + "-" +
                 std::to_string(::GetTickCount())) {
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
            createKey(root, m_path);
    }
    // The whole tree is deleted under both roots, together with any subkeys the tests made; the
    // results of the deletes are not checked.
    ~RegistryTest() override {
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
            ::RegDeleteTreeA(root, m_path.c_str());
    }

    static void createKey(HKEY root, const std::string& path) {
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                    &key, nullptr),
                  ERROR_SUCCESS)
            << path;
        ::RegCloseKey(key);
    }

    // What the system stores under the test's key: type and bytes.
    struct Stored {
        DWORD type = REG_NONE;
        std::string bytes;
    };
    // Uses the two-call size protocol: the first call with no buffer learns the size, the second
    // fills the buffer, and the resize keeps only what was actually returned. A missing value
    // gives REG_NONE with empty bytes, and RRF_NOEXPAND keeps REG_EXPAND_SZ text unexpanded.
    Stored stored(HKEY root, const char* name) const {
        Stored value;
        DWORD size = 0;
        if (::RegGetValueA(root, m_path.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &value.type,
                           nullptr, &size) != ERROR_SUCCESS)
            return Stored{};
        value.bytes.assign(size, '\0');
        ::RegGetValueA(root, m_path.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &value.type,
                       &value.bytes[0], &size);
        value.bytes.resize(size);
        return value;
    }
    // Reads through the wide API, so the text is seen without any code-page conversion; names are
    // widened one char per char, which only works for ASCII. The zeroed buffer makes a failed read
    // return an empty string, and the result ends at the first null.
    std::u16string storedWide(HKEY root, const char* name) const {
        wchar_t text[64] = {};
        DWORD size = sizeof text;
        const std::wstring wideName(name, name + std::string(name).size());
        const std::wstring path(m_path.begin(), m_path.end());
        ::RegGetValueW(root, path.c_str(), wideName.c_str(), RRF_RT_REG_SZ, nullptr, text, &size);
        return std::u16string(reinterpret_cast<const char16_t*>(text));
    }
    // Writes raw bytes with a system type, so reads can be tested on values the engine did not
    // write.
    void setRaw(HKEY root, const char* name, DWORD type, const std::string& bytes) const {
        ASSERT_EQ(::RegSetKeyValueA(root, m_path.c_str(), name, type, bytes.data(),
                                    static_cast<DWORD>(bytes.size())),
                  ERROR_SUCCESS);
    }

    // Path relative to each root; used by every test and by the destructor.
    const std::string m_path;
};

// Builds a DWORD value for WriteValue.
RegValue numberValue(std::uint32_t number) {
    RegValue value;
    value.type = VALUE_DWORD;
    value.number = number;
    return value;
}

// Builds a text-carried value; for VALUE_BINARY the text holds hex digits.
RegValue textValue(int type, const char* text) {
    RegValue value;
    value.type = type;
    value.text = text;
    return value;
}

// Each write is checked against what the system stores, then read back through the engine, under
// both HKCU and HKLM.
TEST_F(RegistryTest, ValuesWrittenThroughTheEngineAreStoredByTheirType) {
    const struct {
        const char* rootName;
        HKEY root;
    } roots[] = {{"HKCU", HKEY_CURRENT_USER}, {"HKLM", HKEY_LOCAL_MACHINE}};
    for (const auto& root : roots) {
        SCOPED_TRACE(root.rootName);
        Registry registry;
        // 0xFFFFFFFF is stored as four 0xFF bytes, reads as text "-1" and as number 0xFFFFFFFF.
        EXPECT_TRUE(registry.WriteValue(root.rootName, m_path, "Minus", numberValue(0xFFFFFFFF)));
        EXPECT_TRUE(registry.WriteValue(root.rootName, m_path, "Path",
                                        textValue(VALUE_STRING, "C:\\Program Files\\Pellam")));
        EXPECT_TRUE(registry.WriteValue(root.rootName, m_path, "Temp",
                                        textValue(VALUE_EXPAND_STRING, "%TEMP%\\x")));
        // The hex text "01ff0" has an odd digit count: "01" gives 0x01, "ff" gives 0xFF and the
        // single trailing "0" gives 0x00, three bytes in all.
        EXPECT_TRUE(
            registry.WriteValue(root.rootName, m_path, "Blob", textValue(VALUE_BINARY, "01ff0")));
        // An empty name writes the key's default value.
        EXPECT_TRUE(
            registry.WriteValue(root.rootName, m_path, "", textValue(VALUE_STRING, "dflt")));

        const Stored minus = stored(root.root, "Minus");
        EXPECT_EQ(minus.type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(minus.bytes, std::string(4, '\xFF'));
        const Stored temp = stored(root.root, "Temp");
        EXPECT_EQ(temp.type, static_cast<DWORD>(REG_EXPAND_SZ));
        // Nine bytes: the eight characters plus the terminating null that the ANSI API returns.
        EXPECT_EQ(temp.bytes, std::string("%TEMP%\\x", 9));
        const Stored blob = stored(root.root, "Blob");
        EXPECT_EQ(blob.type, static_cast<DWORD>(REG_BINARY));
        EXPECT_EQ(blob.bytes, std::string("\x01\xFF\x00", 3));

        EXPECT_EQ(registry.readValueText(root.rootName, m_path, "Minus"), "-1");
        RegValue number;
        // Looked up as "minus", and below as "PATH", so value names match regardless of case.
        ASSERT_TRUE(registry.ReadValue(root.rootName, m_path, "minus", number));
        EXPECT_EQ(number.number, 0xFFFFFFFFu);
        EXPECT_EQ(registry.readValueText(root.rootName, m_path, "PATH"),
                  "C:\\Program Files\\Pellam");
        RegValue expandable;
        ASSERT_TRUE(registry.ReadValue(root.rootName, m_path, "Temp", expandable));
        EXPECT_EQ(expandable.type, VALUE_EXPAND_STRING);
        EXPECT_EQ(expandable.text, "%TEMP%\\x") << "read as stored, not expanded";
        EXPECT_EQ(registry.readValueText(root.rootName, m_path, ""), "dflt");
    }
}

// Texts are ANSI on the engine's side and UTF-16 in the registry.
TEST_F(RegistryTest, TextsCrossTheCodePageBothWays) {
    // The ANSI bytes in this test are the western code page's, so on any other code page they
    // would convert to different characters.
    ASSERT_EQ(::GetACP(), 1252u) << "the test's texts are in the western code page";
    Registry registry;
    EXPECT_TRUE(registry.WriteValue("HKCU", m_path, "Greeting",
                                    textValue(VALUE_STRING, "Gr\xFC\xDF"
                                                            "e \x80")));
    // Read with the wide API, so this checks the conversion on the way in; the read below checks
    // the way back.
    EXPECT_EQ(storedWide(HKEY_CURRENT_USER, "Greeting"), u"Gr\u00FC\u00DFe \u20AC");
    EXPECT_EQ(registry.readValueText("HKCU", m_path, "Greeting"), "Gr\xFC\xDF"
                                                                  "e \x80");
}

TEST_F(RegistryTest, MultiStringsAreReadAndNeitherTheyNorBinariesAreTakenFurther) {
    // Seven bytes: "a", "bc" and surplus terminators, which the read must not turn into empty list
    // entries.
    setRaw(HKEY_LOCAL_MACHINE, "Drivers", REG_MULTI_SZ, std::string("a\0bc\0\0\0", 7));
    setRaw(HKEY_LOCAL_MACHINE, "Blob", REG_BINARY, "\x01\x02");
    Registry registry;
    RegValue list;
    ASSERT_TRUE(registry.ReadValue("HKLM", m_path, "Drivers", list));
    EXPECT_EQ(list.type, VALUE_MULTI_STRING);
    EXPECT_EQ(list.list, (std::vector<CStdStr>{"a", "bc"}));
    // As text, each entry is preceded by '|', so two entries give "|a|bc".
    EXPECT_EQ(registry.readValueText("HKLM", m_path, "Drivers"), "|a|bc");

    RegValue binary;
    // Binary values are refused on reading and leave the type VALUE_NONE.
    EXPECT_FALSE(registry.ReadValue("HKLM", m_path, "Blob", binary));
    EXPECT_EQ(binary.type, VALUE_NONE);

    LogCapture log;
    RegValue multi;
    multi.type = VALUE_MULTI_STRING;
    multi.list = {"x"};
    // Writing a multi-string is refused with a log line, and nothing is stored under the name.
    EXPECT_FALSE(registry.WriteValue("HKLM", m_path, "Written", multi));
    EXPECT_TRUE(log.contains("unsupported registry type Reg_Multi_String"));
    EXPECT_EQ(stored(HKEY_LOCAL_MACHINE, "Written").type, static_cast<DWORD>(REG_NONE));
}

TEST_F(RegistryTest, AMissingKeyIsNeitherFoundNorCreated) {
    const std::string missing = m_path + "\\missing";
    LogCapture log;
    Registry registry;
    // The failed write must not create the missing key, which the direct open below confirms.
    EXPECT_FALSE(registry.keyExists("HKCU", missing));
    EXPECT_FALSE(registry.WriteValue("HKCU", missing, "x", numberValue(1)));
    EXPECT_EQ(registry.readValueText("HKCU", missing, "x"), "");
    HKEY key = nullptr;
    EXPECT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, missing.c_str(), 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    // No log line at all is expected for a missing key.
    EXPECT_EQ(log.text(), "") << "a missing key is no error";
    // The root name is accepted in lower case as well.
    EXPECT_TRUE(registry.keyExists("hkcu", m_path));
}

TEST_F(RegistryTest, ClassesRootIsTheMachineClassesKey) {
    // The name reuses the last part of m_path, so it is unique per run; the key lies outside
    // m_path, so it is deleted by hand at the end.
    const std::string name = "Kendry test " + m_path.substr(m_path.rfind('\\') + 1);
    const std::string classes = "Software\\Classes\\" + name;
    createKey(HKEY_LOCAL_MACHINE, classes);
    // Four bytes: "cls" and its terminating null.
    ASSERT_EQ(::RegSetKeyValueA(HKEY_LOCAL_MACHINE, classes.c_str(), "Kind", REG_SZ, "cls", 4),
              ERROR_SUCCESS);
    EXPECT_EQ(Registry().readValueText("HKCR", name, "Kind"), "cls");
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, classes.c_str());
}

TEST_F(RegistryTest, AnotherComputerIsReachedByNameOrReportedUnreachable) {
    setRaw(HKEY_LOCAL_MACHINE, "Here", REG_SZ, std::string("yes", 4));
    char computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof computer;
    ASSERT_TRUE(::GetComputerNameA(computer, &size));
    // The local computer is reached both by its bare name and with a leading double backslash.
    for (const std::string& name : {std::string(computer), "\\\\" + std::string(computer)}) {
        Registry byName(name);
        EXPECT_EQ(byName.readValueText("HKLM", m_path, "Here"), "yes") << name;
        // A remote registry gives no HKCU root at all.
        EXPECT_EQ(byName.getRootKey("HKCU"), nullptr) << "only HKLM and HKU are remote";
    }

    LogCapture log;
    Registry unreachable("kendry-no-such-computer");
    EXPECT_EQ(unreachable.readValueText("HKLM", m_path, "Here"), "");
    // An unknown computer reads as empty text, and the log names the computer and the error code.
    EXPECT_TRUE(log.contains("could not access computer kendry-no-such-computer (error 53)"))
        << log.text();
}

// The calls below Registry keep the sizes' protocol of RegQueryValueExA.
TEST_F(RegistryTest, QueriesReportTheSizeAndRefuseASmallBuffer) {
    // Thirteen bytes: twelve characters and a terminating null.
    setRaw(HKEY_CURRENT_USER, "Text", REG_SZ, std::string("twelve chars", 13));
    platform::RegKey key = nullptr;
    ASSERT_EQ(platform::regOpenKey(platform::kCurrentUserKey, m_path, platform::kKeyRead, key), 0);
    unsigned type = 0;
    unsigned size = 0;
    // A null data buffer with a size pointer asks only for the type and the size.
    EXPECT_EQ(platform::regQueryValue(key, "Text", &type, nullptr, &size), 0);
    EXPECT_EQ(type, platform::kRegString);
    EXPECT_GE(size, 13u);
    char small[4] = {};
    size = sizeof small;
    // A buffer that is too small is refused with MORE_DATA, and size is updated to the size
    // needed.
    EXPECT_EQ(platform::regQueryValue(key, "Text", nullptr, small, &size), winerr::MORE_DATA);
    EXPECT_GE(size, 13u);
    // A buffer given without a size pointer is refused outright.
    EXPECT_EQ(platform::regQueryValue(key, "Text", nullptr, small, nullptr),
              winerr::INVALID_PARAMETER);
    EXPECT_EQ(platform::regQueryValue(key, "none", nullptr, nullptr, &size),
              winerr::FILE_NOT_FOUND);
    EXPECT_EQ(platform::regCloseKey(key), 0);
    EXPECT_EQ(platform::regCloseKey(platform::kLocalMachineKey), 0) << "a root closes harmlessly";
    // A root key can be closed without harm, but a null key is refused.
    EXPECT_EQ(platform::regCloseKey(nullptr), winerr::INVALID_HANDLE);

    platform::RegKey readOnly = nullptr;
    // Opened with query rights only, so the write below must be denied.
    ASSERT_EQ(
        platform::regOpenKey(platform::kCurrentUserKey, m_path, platform::kKeyQueryValue, readOnly),
        0);
    EXPECT_EQ(platform::regSetValue(readOnly, "x", platform::kRegString, "x", 2),
              winerr::ACCESS_DENIED);
    platform::regCloseKey(readOnly);
}

} // namespace
