/*
 * Checks the Registry class against a temporary UTF-16 store file, rewritten from kStore before
 * each fixture test. The tests cover root-name and path matching, typed reads, writes and how they
 * land in the file, refusal under missing keys, the mapping of the classes root to the machine's
 * Classes key, and failure on a remote computer. The fixture also forces the C locale and sets the
 * process-wide logger mask to 0, so diagnostic notes appear only where a test raises the mask.
 * LogCapture collects what is logged during a case, so tests can assert either exact messages or
 * silence.
 */
#include "Registry.h"

#include <gtest/gtest.h>

#include "DebugLog.h"
#include "TestSupport.h"

using testing_support::LogCapture;
using testing_support::readFile;
using testing_support::ScopedEnvironment;
using testing_support::TempRegistry;

namespace {

// Fixture store in registry export text with one section per root. The machine Software key holds
// one value per data kind the reads handle, plus short, unterminated, gapped and empty data, and a
// default value written as @. The Classes key under the machine root backs the HKCR cases.
const char* const kStore =
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Kendry]\n"
    "\"Name\"=\"machine\"\n"
    "\"Expand\"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,5c,00,78,00,00,00\n"
    "\"Max\"=dword:ffffffff\n"
    "\"List\"=hex(7):61,00,00,00,62,00,00,00,63,00,00,00,00,00\n"
    "\"Gaps\"=hex(7):00,00,61,00,00,00,00,00,62,00,00,00,00,00\n"
    "\"Blob\"=hex:01,02,03\n"
    "\"Empty\"=hex:\n"
    "\"Short\"=hex(4):07\n"
    "\"Unterminated\"=hex(1):41,00,42,00\n"
    "@=\"default\"\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Classes\\.txt]\n"
    "@=\"txtfile\"\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Kendry]\n"
    "\"Name\"=\"user\"\n"
    "\n"
    "[HKEY_USERS\\.DEFAULT\\Software\\Kendry]\n"
    "\"Name\"=\"users\"\n"
    "\n"
    "[HKEY_CURRENT_CONFIG\\Software\\Kendry]\n"
    "\"Name\"=\"config\"\n";

// Swaps the process-wide logger for one with the given mask.
class LoggerMask {
public:
    // Copies the current logger before replacing it, so the destructor can put the same object
    // back when the scope ends.
    explicit LoggerMask(std::uint32_t mask) : m_saved(theDebugLogger) {
        theDebugLogger = DebugLogger(mask);
    }
    ~LoggerMask() { theDebugLogger = m_saved; }
    // Copying is deleted so the saved logger is restored exactly once.
    LoggerMask(const LoggerMask&) = delete;
    LoggerMask& operator=(const LoggerMask&) = delete;

private:
    DebugLogger m_saved;
};

// The UTF-16 store file as text (each unit's low byte; the fixtures are ASCII).
std::string storeText(const TempRegistry& store) {
    // Skips the first two-byte unit and then takes every second byte, dropping the high bytes. For
    // example, two leading bytes followed by 'A',0,'B',0 give "AB". A trailing odd byte is never
    // read.
    const std::string bytes = readFile(store.path());
    std::string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += bytes[i];
    return text;
}

class RegistryTest : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so the locale and the logger mask are already
    // in place when the store is written. Rewriting the store for each test keeps writes from
    // leaking between tests.
    RegistryTest() { m_store.writeUtf16(kStore); }

    // Fixes the locale for the length of each test, so results don't depend on the caller's
    // environment.
    ScopedEnvironment m_locale{"LC_ALL", "C"};
    // Mask 0 hides diagnostic notes, but errors such as an invalid root key are still logged, as
    // the first test shows.
    LoggerMask m_mask{0};
    TempRegistry m_store;
};

// Sets only type, number and text and leaves list empty. Tests use the result both as write input
// and as a pre-filled record, to see which fields a read overwrites.
RegValue valueOfType(int type, std::uint32_t number = 0, const char* text = "") {
    RegValue value;
    value.type = type;
    value.number = number;
    value.text = text;
    return value;
}

} // namespace

// Short root names match in any case, and paths and value names ignore case and a trailing
// backslash. The long name HKEY_LOCAL_MACHINE is rejected and logs one error that names
// getRootKey. Missing keys and values read as empty and log nothing.
TEST_F(RegistryTest, RootNamesAndPathsIgnoreCaseAndUnknownRootsAreLogged) {
    struct Case {
        const char* root;
        const char* path;
        const char* name;
        const char* text;
        const char* logged; // empty: nothing
    };
    const Case cases[] = {
        {"HKLM", "Software\\Kendry", "Name", "machine", ""},
        {"hklm", "SOFTWARE\\kendry\\", "NAME", "machine", ""},
        {"HKCU", "Software\\Kendry", "Name", "user", ""},
        {"HKU", ".DEFAULT\\Software\\Kendry", "Name", "users", ""},
        {"HKCR", ".txt", "", "txtfile", ""},
        {"HKCC", "Software\\Kendry", "Name", "config", ""},
        {"HKLM", "Software\\Missing", "Name", "", ""},
        {"HKLM", "Software\\Kendry", "Missing", "", ""},
        {"HKEY_LOCAL_MACHINE", "Software\\Kendry", "Name", "",
         "Registry.cpp:Registry::getRootKey("},
    };
    for (const Case& c : cases) {
        // A fresh capture and Registry for each case ensure that any log line comes from this case
        // alone.
        LogCapture capture;
        Registry registry;
        EXPECT_EQ(registry.readValueText(c.root, c.path, c.name), c.text) << c.root << c.path;
        // An empty logged string marks a case that must log nothing at all.
        if (*c.logged) {
            EXPECT_TRUE(capture.contains(c.logged)) << capture.text();
            EXPECT_TRUE(capture.contains(std::string("): invalid root key ") + c.root + "\n"))
                << capture.text();
        } else {
            EXPECT_EQ(capture.text(), "") << c.root << " " << c.path;
        }
    }
    Registry registry;
    // keyExists matches whole path components: an empty path names the root itself, and "Soft", a
    // prefix of "Software", is not a key.
    EXPECT_TRUE(registry.keyExists("HKLM", "Software"));
    EXPECT_TRUE(registry.keyExists("HKLM", ""));
    EXPECT_FALSE(registry.keyExists("HKLM", "Soft"));
}

TEST_F(RegistryTest, ValuesReadByTheirStoredType) {
    struct Case {
        const char* name;
        bool read;
        int type;
        std::uint32_t number;
        const char* text;
        std::vector<CStdStr> list;
        const char* asText;
    };
    // Blob fails but resets the type to VALUE_NONE, while Empty fails without touching the record.
    // readValueText prints a dword as signed, so ffffffff reads as -1, and it prints a
    // multi-string as each entry preceded by '|'.
    const Case cases[] = {
        {"Name", true, VALUE_STRING, 0, "machine", {}, "machine"},
        {"", true, VALUE_STRING, 0, "default", {}, "default"},
        {"Expand", true, VALUE_EXPAND_STRING, 0, "%TEMP%\\x", {}, "%TEMP%\\x"},
        {"Max", true, VALUE_DWORD, 4294967295u, "", {}, "-1"},
        {"Short", true, VALUE_DWORD, 7, "", {}, "7"},
        {"Unterminated", true, VALUE_STRING, 0, "AB", {}, "AB"},
        {"List", true, VALUE_MULTI_STRING, 0, "", {"a", "b", "c"}, "|a|b|c"},
        {"Gaps", true, VALUE_MULTI_STRING, 0, "", {"a", "b"}, "|a|b"},
        {"Blob", false, VALUE_NONE, 0, "", {}, ""},
        // No data at all: the caller's record is left alone.
        {"Empty", false, VALUE_BINARY, 0, "", {}, ""},
    };
    Registry registry;
    for (const Case& c : cases) {
        // Pre-setting VALUE_BINARY lets the test tell a read that writes VALUE_NONE apart from one
        // that leaves the record alone.
        RegValue value = valueOfType(VALUE_BINARY);
        EXPECT_EQ(registry.ReadValue("HKLM", "Software\\Kendry", c.name, value), c.read) << c.name;
        EXPECT_EQ(value.type, c.type) << c.name;
        EXPECT_EQ(value.number, c.number) << c.name;
        EXPECT_EQ(value.text, c.text) << c.name;
        EXPECT_EQ(value.list, c.list) << c.name;
        EXPECT_EQ(registry.readValueText("HKLM", "Software\\Kendry", c.name), c.asText) << c.name;
    }
}

// Runs with mask 0 and then mask 1. The note about Blob's unsupported type appears only under mask
// 1.
TEST_F(RegistryTest, UnsupportedTypeIsReportedOnlyAsADiagnosticNote) {
    const char* const note = "): registry entry Blob had unsupported data type 3\n";
    for (std::uint32_t mask : {0u, 1u}) {
        LoggerMask logger(mask);
        LogCapture capture;
        Registry registry;
        RegValue value;
        EXPECT_FALSE(registry.ReadValue("HKLM", "Software\\Kendry", "Blob", value));
        if (mask == 0) {
            EXPECT_EQ(capture.text(), "");
        } else {
            EXPECT_TRUE(capture.contains(note)) << capture.text();
            // The only newline is the last character, so the note is exactly one line.
            EXPECT_EQ(capture.text().find('\n'), capture.text().size() - 1) << capture.text();
        }
    }
}

// A successful write goes right after the default value line with CRLF endings. Strings escape
// backslashes and quotes, expand strings are stored as hex(2) units with a terminator, and binary
// text is read as hex digits with an odd final digit padded, so "A0F" becomes a0,f0. Multi-strings
// and unknown types are refused, logged, and leave no W entry.
TEST_F(RegistryTest, WritesStoreEachKindAndRefuseTheOthers) {
    struct Case {
        RegValue value;
        const char* line; // as stored; empty: the write fails
        const char* readBack;
        const char* logged;
    };
    const Case cases[] = {
        {valueOfType(VALUE_DWORD, 4294967295u), "\"W\"=dword:ffffffff", "-1", ""},
        {valueOfType(VALUE_STRING, 0, "C:\\a \"b\""), "\"W\"=\"C:\\\\a \\\"b\\\"\"", "C:\\a \"b\"",
         ""},
        {valueOfType(VALUE_EXPAND_STRING, 0, "%T%"), "\"W\"=hex(2):25,00,54,00,25,00,00,00", "%T%",
         ""},
        {valueOfType(VALUE_BINARY, 0, "A0F"), "\"W\"=hex:a0,f0", "", ""},
        {valueOfType(VALUE_BINARY, 0, ""), "\"W\"=hex:", "", ""},
        {valueOfType(VALUE_MULTI_STRING), "", "",
         "): unsupported registry type Reg_Multi_String\n"},
        {valueOfType(9), "", "", "): unsupported registry type 9\n"},
    };
    for (const Case& c : cases) {
        // Restoring the store first means the file and the read-back reflect only this case's
        // write.
        m_store.writeUtf16(kStore);
        LogCapture capture;
        Registry registry;
        const bool written = registry.WriteValue("HKLM", "Software\\Kendry", "W", c.value);
        // An empty expected line is how a case says the write must fail.
        EXPECT_EQ(written, *c.line != '\0') << c.line;
        if (written) {
            EXPECT_NE(storeText(m_store).find(std::string("@=\"default\"\r\n") + c.line + "\r\n"),
                      std::string::npos)
                << storeText(m_store);
            EXPECT_EQ(capture.text(), "");
        } else {
            EXPECT_EQ(storeText(m_store).find("\"W\""), std::string::npos);
            EXPECT_TRUE(capture.contains(c.logged)) << capture.text();
        }
        EXPECT_EQ(registry.readValueText("HKLM", "Software\\Kendry", "W"), c.readBack);
    }
}

// No root creates missing intermediate keys: the file stays byte-for-byte the same and nothing is
// logged.
TEST_F(RegistryTest, WritingUnderAMissingKeyFailsSilentlyAndCreatesNothing) {
    const std::string before = readFile(m_store.path());
    LogCapture capture;
    Registry registry;
    for (const char* root : {"HKLM", "HKCU", "HKCR"}) {
        EXPECT_FALSE(registry.WriteValue(root, "Software\\Kendry\\Missing", "W",
                                         valueOfType(VALUE_DWORD, 1)));
        EXPECT_FALSE(registry.keyExists(root, "Software\\Kendry\\Missing"));
    }
    EXPECT_EQ(readFile(m_store.path()), before);
    EXPECT_EQ(capture.text(), "");
}

// A write through HKCR lands in the machine's Software Classes key, where it can be read back with
// a name in another case. In the file it follows the key's existing default value.
TEST_F(RegistryTest, ClassesRootIsTheMachineClassesKey) {
    Registry registry;
    EXPECT_TRUE(registry.WriteValue("HKCR", ".txt", "Content Type",
                                    valueOfType(VALUE_STRING, 0, "text/plain")));
    EXPECT_EQ(registry.readValueText("HKLM", "Software\\Classes\\.txt", "content type"),
              "text/plain");
    EXPECT_NE(storeText(m_store).find("@=\"txtfile\"\r\n\"Content Type\"=\"text/plain\"\r\n"),
              std::string::npos);
}

// With a computer name set, getRootKey returns null without logging. Each later read or key test
// then logs one access error from getRemoteKey, three in total here. Only setting an empty name
// brings local reads back.
TEST_F(RegistryTest, AnotherComputerCannotBeReachedAndEachAttemptSaysSo) {
    LogCapture capture;
    Registry registry("FARAWAY");
    EXPECT_EQ(registry.getRootKey("HKCU"), nullptr);
    EXPECT_EQ(registry.getRootKey("HKCC"), nullptr);
    EXPECT_EQ(capture.text(), "");

    const std::string message = "): could not access computer FARAWAY (error 53)\n";
    EXPECT_EQ(registry.readValueText("HKLM", "Software\\Kendry", "Name"), "");
    EXPECT_FALSE(registry.keyExists("HKU", ".DEFAULT"));
    EXPECT_FALSE(registry.keyExists("HKCR", ".txt"));
    const std::string text = capture.text();
    size_t count = 0;
    // Counts occurrences by searching again one character past each hit.
    for (size_t at = text.find(message); at != std::string::npos; at = text.find(message, at + 1))
        ++count;
    EXPECT_EQ(count, 3u) << text;
    EXPECT_NE(text.find("Registry.cpp:Registry::getRemoteKey("), std::string::npos);

    registry.setMachine("faraway"); // the same computer: nothing changes
    EXPECT_EQ(registry.getRootKey("HKCU"), nullptr);
    registry.setMachine("");
    EXPECT_EQ(registry.readValueText("HKLM", "Software\\Kendry", "Name"), "machine");
    EXPECT_EQ(registry.readValueText("HKCU", "Software\\Kendry", "Name"), "user");
}

// Builds a fresh DebugLogger for each case against a store holding only the given lines. A dword
// Log value, with its name matched in any case, becomes the mask; another name, a string value or
// no store file leaves 0. Only mask 1 prints the info note, and its prefix is the file's base
// name, so ".\Registry.cpp" shows as "Registry.cpp", followed by the function and the number given
// to setLocation.
TEST(DebugLoggerMaskTest, TheLogValueInTheStoreGatesDiagnosticNotes) {
    struct Case {
        const char* values; // lines under HKLM\Software\Pellam; null: no store file
        std::uint32_t mask;
    };
    const Case cases[] = {
        {"\"Log\"=dword:00000001\n", 1},
        {"\"log\"=dword:80000000\n", 0x80000000u},
        {"\"Other\"=dword:00000001\n", 0},
        {"\"Log\"=\"1\"\n", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases) {
        TempRegistry store;
        if (c.values)
            store.writeUtf16(std::string("Windows Registry Editor Version 5.00\n\n"
                                         "[HKEY_LOCAL_MACHINE\\Software\\Pellam]\n") +
                             c.values);
        DebugLogger logger;
        EXPECT_EQ(logger.mask(), c.mask) << (c.values ? c.values : "no store");
        LogCapture capture;
        logger.setLocation(1, ".\\Registry.cpp", "Registry::ReadValue");
        logger.write(LOG_INFO, "note");
        EXPECT_EQ(capture.contains("Registry.cpp:Registry::ReadValue(1): note\n"), c.mask == 1);
    }
}
