/*
 * Tests how SetupIni reads a package's Setup.ini into SetupStrings through the SetupIniTest
 * fixture, whose package writes the file and the language texts and whose log captures what the
 * reader reports. Values may name texts as %Name%, which are filled from the chosen language.
 * %ExtrPath% becomes the package folder, while %DestPath% is kept for the finish step. The
 * language comes from Setup.ini or else the locale, and passes through LangConv.ini before the
 * texts and licence path use it. The launch command is chosen by architecture and emptied, with
 * kLaunchFailure logged, when it has no placeholder.
 */
#include "SetupIni.h"

#include <gtest/gtest.h>

#include "OSInfo.h"
#include "SetupIniFixture.h"
#include "TestSupport.h"
#include "platform/Wow64.h"

namespace {

using setup_ini_fixture::kLaunchFailure;
using setup_ini_fixture::SetupIniTest;
using testing_support::ScopedEnvironment;

// With no Setup.ini, read returns false after logging, and writes neither the strings nor the
// licence flag.
TEST_F(SetupIniTest, MissingFileIsLoggedAndReported) {
    SetupStrings strings;
    strings.appTitle = "untouched";
    bool hideLicence = true;
    EXPECT_FALSE(m_package.read(strings, hideLicence));
    EXPECT_EQ(m_log.text(), "Kendry::Failed: No Setup.ini exists. \n");
    EXPECT_EQ(strings.appTitle, "untouched");
    EXPECT_TRUE(hideLicence);
}

// Texts named in Setup.ini are looked up in the language's texts. Strings that Setup.ini does not
// set, such as the overwrite prompt and its buttons, come from those texts directly. Nav_Foot
// keeps its %s, which is no text reference, for the copy page to fill.
TEST_F(SetupIniTest, FillsEveryStringFromItsKey) {
    m_package.setupIni("Language=en\n"
                       "Copydir=Payload\n"
                       "App_Title=%Title%\n"
                       "App_Head=<b>Head</b>\n"
                       "App_Foot=Foot of %Product%\n"
                       "App_File=.\\Eula\\%Language%.txt\n"
                       "App_Button1=%Accept%\n"
                       "App_Button2=Decline\n"
                       "Nav_Title=Folder\n"
                       "Nav_Head=Where to?\n"
                       "Nav_Foot=Copying %s\n"
                       "Nav_DefaultDir=\\opt\\%Product%\n"
                       "Nav_Button1=Browse\n"
                       "Nav_Button2=Install\n"
                       "Nav_Button3=Cancel\n"
                       "InstallPath=%ExtrPath%\\Drivers\\setup.sh\n");
    const SetupStrings strings = m_package.read();
    const CStdStr folder = m_package.folder();

    EXPECT_EQ(strings.language, "en");
    EXPECT_EQ(strings.appTitle, "Demo Printer Setup");
    EXPECT_EQ(strings.appHead, "<b>Head</b>");
    EXPECT_EQ(strings.appFoot, "Foot of Demo Printer");
    EXPECT_EQ(strings.appFile, folder + "\\Eula\\en.txt");
    EXPECT_EQ(strings.sourceDir, folder + "\\Payload");
    EXPECT_EQ(strings.launchCommand, folder + "\\Drivers\\setup.sh");
    EXPECT_EQ(strings.appButton1, "Accept");
    EXPECT_EQ(strings.appButton2, "Decline");
    EXPECT_EQ(strings.navTitle, "Folder");
    EXPECT_EQ(strings.navHead, "Where to?");
    EXPECT_EQ(strings.navFoot, "Copying %s");
    EXPECT_EQ(strings.navDefaultDir, "\\opt\\Demo Printer");
    EXPECT_EQ(strings.navButton1, "Browse");
    EXPECT_EQ(strings.navButton2, "Install");
    EXPECT_EQ(strings.navButton3, "Cancel");
    EXPECT_EQ(strings.overwriteFileTitle, "Replace?");
    EXPECT_EQ(strings.overwriteFile, "The file exists.");
    EXPECT_EQ(strings.yesText, "Yes");
    EXPECT_EQ(strings.yesToAllText, "Yes to all");
    EXPECT_EQ(strings.noText, "No");
    EXPECT_EQ(strings.noToAllText, "No to all");
    EXPECT_EQ(strings.cancelText, "%Cancel%"); // no such text: the reference stays
    EXPECT_EQ(strings.dirBrowseText, "Pick a folder");
    EXPECT_FALSE(m_log.contains("Kendry::"));
}

// A missing Copydir copies the package folder itself, and a missing InstallPath empties the launch
// command, which is the only thing logged.
TEST_F(SetupIniTest, MissingKeysReadAsEmptyAndTheProgramFolderIsCopied) {
    m_package.setupIni("Language=en\n");
    const SetupStrings strings = m_package.read();
    EXPECT_EQ(strings.sourceDir, m_package.folder());
    EXPECT_EQ(strings.appTitle, "");
    EXPECT_EQ(strings.navDefaultDir, "");
    // No App_File: only the program folder is left.
    EXPECT_EQ(strings.appFile, m_package.folder());
    EXPECT_EQ(strings.launchCommand, "");
    EXPECT_EQ(m_log.text(), kLaunchFailure);
}

// Keys under another section are not read: HideEULA there still leaves the licence shown, and read
// still returns true.
TEST_F(SetupIniTest, ASetupIniWithoutItsSectionStillStartsTheRun) {
    m_package.writeSetupIni("[Other]\nLanguage=de\nHideEULA=true\n");
    SetupStrings strings;
    bool hideLicence = true;
    EXPECT_TRUE(m_package.read(strings, hideLicence));
    EXPECT_FALSE(hideLicence);
    EXPECT_EQ(strings.language, "en"); // from the locale
}

// kLongestValue is 65536, as the log shows. Nav_Title's value is that plus four bytes of tail,
// 65540 in all, and InstallPath's is that plus the 11 bytes of %ExtrPath% and its backslash,
// 65547. Only the over-long values are logged; App_Head, exactly at the limit, is kept whole.
TEST_F(SetupIniTest, AValueLongerThanAnyPackageNeedsIsCutAndLogged) {
    const std::string longest(SetupIni::kLongestValue, 'h');
    m_package.setupIni("App_Head=" + longest + "\nNav_Title=" + longest +
                       "tail\nInstallPath=%ExtrPath%\\" + longest + "\n");
    const SetupStrings strings = m_package.read();
    EXPECT_EQ(strings.appHead, longest);
    EXPECT_EQ(strings.navTitle, longest);
    // Cut before it is prepared: the placeholder is filled in after the cut.
    EXPECT_EQ(strings.launchCommand,
              m_package.folder() + "\\" + longest.substr(0, longest.size() - 11));
    EXPECT_EQ(m_log.text(),
              "SetupIni::Read: The value of Nav_Title is cut to its first 65536 of 65540 bytes.\n"
              "SetupIni::Read: The value of InstallPath is cut to its first 65536 of 65547 "
              "bytes.\n");
}

// Case is ignored, and a leading blank or surrounding quotes are accepted. Any other word, 1
// included, and a longer word such as truely leave the licence shown.
TEST_F(SetupIniTest, OnlyTrueInAnyCaseHidesTheLicence) {
    const struct {
        const char* value;
        bool hidden;
    } cases[] = {{"true", true},  {"TRUE", true},    {"True", true},
                 {"yes", false},  {"1", false},      {"", false},
                 {" true", true}, {"truely", false}, {"\"true\"", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        m_package.setupIni(std::string("HideEULA=") + c.value + "\n");
        SetupStrings strings;
        // Each case starts from the opposite value, so a read that did not set the flag would fail
        // the check.
        bool hideLicence = !c.hidden;
        ASSERT_TRUE(m_package.read(strings, hideLicence));
        EXPECT_EQ(hideLicence, c.hidden);
    }
}

// With %DestPath%, the command is left as written for the finish step to fill; otherwise every
// %ExtrPath% becomes the package folder. With neither, the command is emptied and kLaunchFailure
// is logged, which the check below expects whenever the result is empty.
TEST_F(SetupIniTest, LaunchCommandNeedsAPlaceholder) {
    const CStdStr folder = m_package.folder();
    const struct {
        const char* installPath;
        CStdStr expected;
    } cases[] = {
        {"%DestPath%\\Setup.exe", "%DestPath%\\Setup.exe"},
        {"%ExtrPath%\\Setup.exe", folder + "\\Setup.exe"},
        {"%ExtrPath%\\a.exe %ExtrPath%\\b.ini", folder + "\\a.exe " + folder + "\\b.ini"},
        // The destination wins; the package folder is then left as written.
        {"%DestPath%\\a.exe %ExtrPath%", "%DestPath%\\a.exe %ExtrPath%"},
        // Placeholders are case-sensitive.
        {"%destpath%\\Setup.exe", ""},
        {"C:\\Tools\\Setup.exe", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.installPath);
        // The log is cleared for each case, so each comparison sees only this read.
        m_log.clear();
        m_package.setupIni(std::string("InstallPath=") + c.installPath + "\n");
        EXPECT_EQ(m_package.read().launchCommand, c.expected);
        EXPECT_EQ(m_log.text(), c.expected.empty() ? kLaunchFailure : "");
    }
}

// On a 64-bit system InstallPath is no fallback: without InstallPath64 the command is empty and
// the failure is logged.
TEST_F(SetupIniTest, A64BitSystemUsesOnlyInstallPath64) {
    m_package.setupIni("InstallPath=%DestPath%\\x86\\Setup.exe\n");
    EXPECT_EQ(m_package.read(false).launchCommand, "%DestPath%\\x86\\Setup.exe");
    m_log.clear();
    EXPECT_EQ(m_package.read(true).launchCommand, "");
    EXPECT_EQ(m_log.text(), kLaunchFailure);

    m_package.setupIni("InstallPath=%DestPath%\\x86\\Setup.exe\n"
                       "InstallPath64=%DestPath%\\x64\\Setup.exe\n");
    EXPECT_EQ(m_package.read(true).launchCommand, "%DestPath%\\x64\\Setup.exe");
}

// The start-up asks is64BitSystem: a 64-bit build is on a 64-bit system whatever WOW64 says, a
// 32-bit one only under WOW64.
TEST_F(SetupIniTest, EveryBuildOnA64BitSystemStartsTheInstallPath64Program) {
    m_package.setupIni("InstallPath=%DestPath%\\x86\\Setup.exe\n"
                       "InstallPath64=%DestPath%\\x64\\Setup.exe\n");
    struct Case {
        bool build64;
        bool wow64;
        const char* expected;
    } const cases[] = {
        {true, false, "%DestPath%\\x64\\Setup.exe"},
        {false, true, "%DestPath%\\x64\\Setup.exe"},
        {false, false, "%DestPath%\\x86\\Setup.exe"},
    };
    for (const Case& c : cases) {
        // The double is set for this case only, so that is64BitSystem answers from these two
        // flags.
        const platform::ProcessArchitectureDouble process(c.build64, c.wow64);
        EXPECT_EQ(m_package.read(is64BitSystem()).launchCommand, c.expected)
            << "64-bit build " << c.build64 << ", WOW64 " << c.wow64;
    }
}

// LicenceFile drops App_File's first character and appends the rest to the folder. For .\License
// the backslash remains; \EULA loses its backslash and runs into the folder name; an empty
// App_File leaves only the folder. Every exact %Language% is replaced.
TEST_F(SetupIniTest, LicenceFileDropsItsFirstCharacter) {
    const struct {
        const char* appFile;
        const char* language;
        const char* expected;
    } cases[] = {
        {".\\License\\%Language%\\license.htm", "ENU", "D:\\pkg\\License\\ENU\\license.htm"},
        {"\\EULA\\%Language%.htm", "ENU", "D:\\pkgEULA\\ENU.htm"},
        {"x\\a\\%Language%\\%Language%.txt", "de", "D:\\pkg\\a\\de\\de.txt"},
        // Only the exact spelling is a placeholder.
        {".\\%language%.txt", "de", "D:\\pkg\\%language%.txt"},
        {"", "de", "D:\\pkg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.appFile);
        EXPECT_EQ(SetupIni::LicenceFile("D:\\pkg", c.appFile, c.language), c.expected);
    }
}

// LangConv.ini maps de_AT to de, and that result, not the written code, picks both the licence
// path and the texts.
TEST_F(SetupIniTest, LicenceFileUsesTheLanguageTheTextsSettledOn) {
    m_package.nls("LangConv.ini", "[Conversion]\nde_AT=de\n");
    m_package.setupIni("Language=de_AT\nApp_File=.\\L\\%Language%.txt\nApp_Title=%Title%\n");
    const SetupStrings strings = m_package.read();
    EXPECT_EQ(strings.language, "de");
    EXPECT_EQ(strings.appFile, m_package.folder() + "\\L\\de.txt");
    EXPECT_EQ(strings.appTitle, "Einrichtung");
}

// LANG names English, yet the Language key decides the texts.
TEST_F(SetupIniTest, LanguageNamedInSetupIniWinsOverTheLocale) {
    ScopedEnvironment lang("LANG", "en_US.UTF-8");
    m_package.setupIni("Language=de\nApp_Button1=%Accept%\n");
    const SetupStrings strings = m_package.read();
    EXPECT_EQ(strings.language, "de");
    EXPECT_EQ(strings.appButton1, "Annehmen");
}

} // namespace
