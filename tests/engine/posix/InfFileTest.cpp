/*
 * Checks how InfFile reads .inf files and resolves their paths. String tables are layered by the
 * IS_LANG text from a Texts fixture, a missing file gives an empty model, and the first run of
 * ".." steps is collapsed. A file can also be located under a driver folder named by a registry
 * value, and that value's key comes from the texts. Each test writes its inputs into temporary
 * folders, a temporary registry and Texts objects, then builds an InfFile or calls its static
 * helpers and compares the results.
 */
#include "InfFile.h"

#include <gtest/gtest.h>

#include <string>

#include "NlsFile.h"
#include "SystemPath.h"
#include "TestSupport.h"
#include "TextsFixture.h"

using testing_support::LogCapture;
using testing_support::TempDir;
using testing_support::TempRegistry;
using testing_support::writeFile;
using texts_fixture::Texts;

namespace {

// A .reg value text: backslashes doubled.
std::string regText(CStdStr text) {
    // Doubling lets a path sit inside a quoted .reg string value, so D:\Drv is written as D:\\Drv.
    text.Replace("\\", "\\\\");
    return text;
}

// Flattens the table into "key=value;" pairs in the container's iteration order, so one comparison
// checks keys, values and their order; the expected texts show keys lower-cased, so MixedCase
// comes back as mixedcase.
std::string table(const InfFile& inf) {
    std::string text;
    for (const auto& entry : inf.GetStrings())
        text += entry.first + "=" + entry.second + ";";
    return text;
}

// Section suffixes are hexadecimal language numbers. IS_LANG 1031 is 0x407: its low byte 07 picks
// [Strings.0007] for b, and the full 0407 section wins for c. IS_LANG 74565 is 0x12345: its low
// byte picks 0045 for B, and the five-digit 12345 section gives C=wide.
const char* const kLayeredStrings = "[Strings]\nA=neutral\nB=neutral\nC=neutral\nMixedCase=m\n"
                                    "[Strings.0007]\nb=primary\nC=primary\n"
                                    "[Strings.0407]\nc=full\n"
                                    "[Strings.0009]\nB=english\n"
                                    "[Strings.0409]\nC=us\n"
                                    "[Strings.0045]\nB=low byte\n"
                                    "[Strings.12345]\nC=wide\n";

} // namespace

TEST(InfFileTest, StringTablesLayerTheTextsLanguageOverTheNeutralOne) {
    struct Case {
        const char* isLang;
        const char* strings;
    };
    // Values that are not a plain decimal number give only the neutral table: a word, trailing
    // letters, a minus sign, or 99999999999, which does not fit in 32 bits.
    const Case cases[] = {
        {"1031", "a=neutral;b=primary;c=full;mixedcase=m;"},
        {"1033", "a=neutral;b=english;c=us;mixedcase=m;"},
        {"74565", "a=neutral;b=low byte;c=wide;mixedcase=m;"},
        {nullptr, "a=neutral;b=neutral;c=neutral;mixedcase=m;"},
        {"German", "a=neutral;b=neutral;c=neutral;mixedcase=m;"},
        {"1031x", "a=neutral;b=neutral;c=neutral;mixedcase=m;"},
        {"-1031", "a=neutral;b=neutral;c=neutral;mixedcase=m;"},
        {"99999999999", "a=neutral;b=neutral;c=neutral;mixedcase=m;"},
    };
    TempDir dir;
    writeFile(dir.file("prn.inf"), kLayeredStrings);
    for (const Case& c : cases) {
        // No IS_LANG at all means an empty texts content, which also gives only the neutral table.
        Texts texts(c.isLang ? std::string("[Global]\nIS_LANG=") + c.isLang + "\n" : "");
        // With false the path is read as given; the relocated read through the driver store is
        // checked in the last test.
        const InfFile inf(dir.enginePath("prn.inf"), false);
        EXPECT_EQ(table(inf), c.strings) << (c.isLang ? c.isLang : "none");
        EXPECT_EQ(inf.GetPath(), dir.enginePath("prn.inf"));
    }
}

TEST(InfFileTest, AMissingFileGivesAnEmptyModel) {
    TempDir dir;
    LogCapture log;
    // The constructor does not throw on a missing file; it logs and leaves zero sections and no
    // strings.
    const InfFile inf(dir.enginePath("missing.inf"), false);
    EXPECT_EQ(inf.GetSectionCount(), 0);
    EXPECT_TRUE(inf.GetStrings().empty());
    EXPECT_TRUE(log.contains("missing.inf could not be opened for read.")) << log.text();
}

TEST(InfFileTest, CollapsesTheFirstRunOfParentSteps) {
    // The relative case "..\a.inf" is resolved against the parent of the folder that
    // SystemPath(10) gives, so the expectation is computed here rather than written out.
    const CStdStr program = SystemPath(10).getDirectory();
    const CStdStr programParent = folderPathOf(program).getDirectory();
    struct Case {
        const char* path;
        std::string collapsed;
    };
    // Only the first run of ".." steps is removed: "C:\a\..\b\..\c.inf" drops a but keeps b\.. .
    // Steps past the root stop at the root, forward slashes become backslashes, and ".." inside a
    // name such as v1..2 is left alone.
    const Case cases[] = {
        {"C:\\drv\\x86\\..\\..\\common\\a.inf", "C:\\common\\a.inf"},
        {"C:\\a\\..\\b\\..\\c.inf", "C:\\b\\..\\c.inf"},
        {"C:\\drv\\a.inf", "C:\\drv\\a.inf"},
        {"C:\\drv\\..", "C:\\"},
        {"C:\\..\\..\\a.inf", "C:\\a.inf"},
        {"C:/drv/x86/../a.inf", "C:\\drv\\a.inf"},
        {"\\\\server\\share\\drv\\..\\a.inf", "\\\\server\\share\\a.inf"},
        {"C:\\v1..2\\a..inf", "C:\\v1..2\\a..inf"},
        {"C:\\v1..2\\x\\..\\a.inf", "C:\\v1..2\\a.inf"},
        {"sub\\..\\a.inf", "a.inf"},
        {"..\\a.inf", programParent + "\\a.inf"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InfFile::CollapseParentDirs(c.path), c.collapsed) << c.path;
}

// LocateInDriverStore takes the key named by ComponentsRegistry under [WEB_UPDATE] in the texts
// and reads its Drivers value under HKEY_LOCAL_MACHINE. It joins that value with install\x86 and
// the file name.
TEST(InfFileTest, LocatesFilesUnderTheRegisteredDriverFolder) {
    struct Case {
        const char* componentsKey; // the language text, null for none
        const char* drivers;       // the registry value line, null for none
        const char* located;
    };
    // A trailing backslash on the folder is not doubled, and key and value names match whatever
    // their case. An empty or non-string value, another value name, another key, or no text at all
    // leaves the bare name.
    const Case cases[] = {
        {"Software\\Drv", "\"Drivers\"=\"D:\\\\Drv\"", "D:\\Drv\\install\\x86\\prn.inf"},
        {"Software\\Drv", "\"Drivers\"=\"D:\\\\Drv\\\\\"", "D:\\Drv\\install\\x86\\prn.inf"},
        {"software\\drv", "\"drivers\"=\"D:\\\\\"", "D:\\install\\x86\\prn.inf"},
        {"Software\\Drv", "\"Drivers\"=\"\"", "prn.inf"},
        {"Software\\Drv", "\"Drivers\"=dword:00000001", "prn.inf"},
        {"Software\\Drv", "\"Other\"=\"D:\\\\Drv\"", "prn.inf"},
        {"Software\\Elsewhere", "\"Drivers\"=\"D:\\\\Drv\"", "prn.inf"},
        {nullptr, "\"Drivers\"=\"D:\\\\Drv\"", "prn.inf"},
    };
    for (const Case& c : cases) {
        TempRegistry registry;
        registry.writeAnsi(std::string("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Drv]\n") +
                           c.drivers + "\n");
        Texts texts(c.componentsKey
                        ? std::string("[WEB_UPDATE]\nComponentsRegistry=") + c.componentsKey + "\n"
                        : "");
        EXPECT_EQ(InfFile::LocateInDriverStore("prn.inf"), c.located) << c.drivers;
    }
}

TEST(InfFileTest, ReadsTheRelocatedFileWhenAskedTo) {
    TempDir store;
    writeFile(store.file("install/x86/prn.inf"), "[Version]\nSignature=store\n");
    TempDir local;
    writeFile(local.file("prn.inf"), "[Version]\nSignature=local\n");
    TempRegistry registry;
    // The store folder goes into the registry as the Drivers value, so the relocated path ends
    // under store's install\x86 folder.
    registry.writeAnsi("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Drv]\n\"Drivers\"=\"" +
                       regText(store.enginePath()) + "\"\n");
    Texts texts("[WEB_UPDATE]\nComponentsRegistry=Software\\Drv\n");

    // With true, the bare name is relocated through the registry and the file is read from the
    // store rather than from the current folder.
    const InfFile relocated("prn.inf", true);
    EXPECT_EQ(relocated.GetPath(), store.enginePath("install\\x86\\prn.inf"));
    EXPECT_EQ(relocated.GetValue(INF_VERSION, "Signature"), "store");

    // With false, the path is only collapsed, so sub\..\prn.inf reads local's own prn.inf.
    const InfFile asGiven(local.enginePath("sub\\..\\prn.inf"), false);
    EXPECT_EQ(asGiven.GetPath(), local.enginePath("prn.inf"));
    EXPECT_EQ(asGiven.GetValue(INF_VERSION, "Signature"), "local");
}
