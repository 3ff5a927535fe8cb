/*
 * Checks how NlsFile chooses and reads language text files. A LanguageFolder holds .nls files and
 * an optional LangConv.ini. Its initialize runs the selection for a requested language and leaves
 * the result in NlsFile's class-level state. GetCurrentLanguage, GetAvailableLanguages, GetText
 * and FindText then read that state. Every case builds its own folder and initializes it before
 * any lookup, so the lookups see the latest selection.
 */
#include "NlsFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "DebugLog.h"
#include "LanguageFixtures.h"
#include "LanguageTable.h"
#include "TestSupport.h"
#include "platform/Locale.h"

using testing_support::LogCapture;
using testing_support::ScopedEnvironment;
using testing_support::TempDir;
using testing_support::utf16;
using testing_support::writeFile;

using namespace language_fixtures;

TEST(NlsFileTest, ChoosesTheFileForTheRequest) {
    // The "C" locale is fixed for all cases.
    UserLocale locale("C");
    struct Case {
        std::vector<const char*> files;
        const char* langConv;
        const char* requested;
        const char* current;
        const char* available;
    };
    // A request is a locale or a language number. Leading blanks, a plus sign and trailing text
    // around the number are accepted, while -5 and an oversized number fall back to en. A
    // conversion is read only from a [Conversion] section with a closed header, and its key
    // matches ignoring case. Common.nls, OEM.nls, an empty name and dotted names are no languages.
    // DE.nls serves de_AT through its language. With en absent, x is used.
    const Case cases[] = {
        {{"pt_BR.nls", "pt.nls"}, nullptr, "1046", "pt_BR", "pt,pt_BR"},
        {{"pt_BR.nls", "pt.nls"}, nullptr, " +1046 and more", "pt_BR", "pt,pt_BR"},
        {{"de.nls", "en.nls"}, nullptr, "-5", "en", "de,en"},
        {{"de.nls", "en.nls"}, nullptr, "99999999999999", "en", "de,en"},
        {{"fr.nls", "en.nls"}, "[Conversion]\nfr_CA=fr\n", "fr_CA", "fr", "en,fr"},
        {{"fr.nls", "de.nls"}, "[conversion]\nFR_ca = de\n", "fr_CA", "de", "de,fr"},
        // The conversion is used as it stands, even when it is a number.
        {{"de.nls", "en.nls"}, "[Conversion]\nde_DE=1031\n", "de_DE", "en", "de,en"},
        {{"de.nls", "en.nls"}, "[Other]\nde_DE=en\n", "de_DE", "de", "de,en"},
        {{"de.nls", "en.nls"},
         "\x01\x02garbage\n=\n[\n[Conversion\nde_DE=en",
         "de_DE",
         "de",
         "de,en"},
        {{"de.nls", "en.nls"}, "\xFF\xFE[Conversion]\nde_DE=en\n", "de_DE", "de", "de,en"},
        {{"Common.nls", "OEM.nls", "x.nls"}, nullptr, "en", "x", "x"},
        {{".nls", "common.NLS", "en.nls"}, nullptr, "fr", "en", "en"},
        {{"DE.nls", "de.old.nls", "en.nls"}, nullptr, "de_AT", "de", "DE,en"},
        {{"readme.txt"}, nullptr, "de", "en", ""},
    };
    for (const Case& c : cases) {
        LanguageFolder nls;
        for (const char* file : c.files)
            nls.add(file, std::string("[Global]\nFile=") + file + "\n");
        if (c.langConv)
            nls.add("LangConv.ini", c.langConv);
        ASSERT_TRUE(nls.initialize(c.requested)) << c.requested;
        EXPECT_EQ(NlsFile::GetCurrentLanguage(), c.current) << c.requested;
        EXPECT_EQ(join(NlsFile::GetAvailableLanguages()), c.available) << c.requested;
    }
}

TEST(NlsFileTest, ReportsConversionsAndMissingFilesOnly) {
    // The log shows the conversion line and a could-not-open line for both Common.nls and OEM.nls,
    // but none for fr.nls, which exists.
    LoggerMask mask(1);
    LanguageFolder nls;
    nls.add("fr.nls", "[Global]\nTitle=Installation\n");
    nls.add("LangConv.ini", "[Conversion]\nfr_CA=fr\n");
    LogCapture log;
    ASSERT_TRUE(nls.initialize("fr_CA"));
    EXPECT_TRUE(log.contains("- Passed in language: fr_CA, using language fr")) << log.text();
    EXPECT_TRUE(log.contains("Common.nls could not be opened for read.")) << log.text();
    EXPECT_TRUE(log.contains("OEM.nls could not be opened for read.")) << log.text();
    EXPECT_FALSE(log.contains("fr.nls could not be opened")) << log.text();
    // ConvertLanguage looks the request up in LangConv.ini ignoring case, turns a language number
    // into its locale name, and returns anything else unchanged.
    EXPECT_EQ(NlsFile::ConvertLanguage(nls.folder(), "FR_ca"), "fr");
    EXPECT_EQ(NlsFile::ConvertLanguage(nls.folder(), "1031"), "de_DE");
    EXPECT_EQ(NlsFile::ConvertLanguage(nls.folder(), "xx"), "xx");

    // Without LangConv.ini and without any language file: English, and a
    // message about the missing file only.
    LanguageFolder empty;
    log.clear();
    ASSERT_TRUE(empty.initialize("fr_CA"));
    EXPECT_EQ(NlsFile::GetCurrentLanguage(), "en");
    EXPECT_TRUE(log.contains("en.nls could not be opened for read.")) << log.text();
    EXPECT_FALSE(log.contains("LangConv.ini")) << log.text();
    EXPECT_FALSE(log.contains("Passed in language")) << log.text();
    // No language file was loaded, so every text is empty.
    EXPECT_EQ(NlsFile::GetText("Title"), "");
}

// A key is split at its first dot into section and name, and a key without a dot looks in Global.
// A key that starts with a dot is looked up whole in Global, so ".Hidden" is found and [.x] cannot
// be reached. "a.b.c" finds b.c in [a]. Each backslash-n pair becomes a line break, so "\\n" keeps
// one backslash before the break.
TEST(NlsFileTest, GetTextSplitsKeysAtTheFirstDot) {
    LanguageFolder nls;
    nls.add("en.nls", "[Global]\nTitle=Setup\n.Hidden=dotted\nLines=Line1\\nLine2\\n\\\\n\n"
                      "Empty=\n[Dialog]\nTitle=Install\n=orphan\n[a]\nb.c=nested\n"
                      "[.x]\ny=unreachable\n");
    ASSERT_TRUE(nls.initialize("en"));
    struct Case {
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"Title", "Setup"},
        {"Dialog.Title", "Install"},
        {"dialog.TITLE", "Install"},
        {"Global.Title", "Setup"},
        {".Hidden", "dotted"},
        {"a.b.c", "nested"},
        {"Dialog.", ""},
        {"Missing", ""},
        {"Nowhere.Title", ""},
        {".x.y", ""},
        {"Empty", ""},
        {"", ""},
        {"Lines", "Line1\nLine2\n\\\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NlsFile::GetText(c.key), c.text) << c.key;

    // The stored text, before line breaks and references: an empty one is there, a missing one not.
    CStdStr raw = "untouched";
    EXPECT_TRUE(NlsFile::FindText("lines", raw));
    EXPECT_EQ(raw, "Line1\\nLine2\\n\\\\n");
    EXPECT_TRUE(NlsFile::FindText("Empty", raw));
    EXPECT_EQ(raw, "");
    EXPECT_FALSE(NlsFile::FindText("Nowhere.Title", raw));
}

// Only text that begins and ends with '#' and is at least two characters long counts as a
// placeholder.
TEST(NlsFileTest, IsTextDefinedRefusesPlaceholdersOnly) {
    struct Case {
        const char* text;
        bool defined;
    };
    const Case cases[] = {
        {"#DefaultFont#", false}, {"##", false},    {"#", true},      {"", true},
        {"Arial", true},          {"#Arial", true}, {"Arial#", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NlsFile::IsTextDefined(c.text), c.defined) << c.text;
}

TEST(NlsFileTest, ReadsOddlyEncodedAndDamagedFiles) {
    struct Case {
        const char* what;
        std::string content;
        const char* key;
        const char* text;
    };
    // UTF-16LE text comes back in the locale's 8-bit set, here ISO-8859-1, the same as the ANSI
    // file. An odd trailing byte is ignored, and a NUL costs only its own line. Empty, mark-only
    // and binary files still initialize and give empty text.
    const Case cases[] = {
        {"UTF-16LE",
         "\xFF\xFE" + utf16("[Global]\r\nTitle=Gr\xFC\xDF"
                            "e\r\n"),
         "Title",
         "Gr\xFC\xDF"
         "e"},
        {"UTF-16LE, odd length", "\xFF\xFE" + utf16("[Global]\nTitle=x\n") + "\x41", "Title", "x"},
        {"ANSI",
         "[Global]\nTitle=Gr\xFC\xDF"
         "e\n",
         "Title",
         "Gr\xFC\xDF"
         "e"},
        {"no line end", "[Global]\nTitle=last", "Title", "last"},
        {"CR LF", "[Global]\r\nTitle=crlf\r\n", "Title", "crlf"},
        {"NUL bytes", bytes("[Global]\nBad=a\0b\nTitle=after\n"), "Title", "after"},
        {"empty", "", "Title", ""},
        {"mark only", "\xFF\xFE", "Title", ""},
        {"binary", bytes("\x00\x01\x02\xFF\n\x7F["), "Title", ""},
    };
    for (const Case& c : cases) {
        // The locale is set anew for each case, before initialize reads the file.
        UserLocale locale(nullptr, nullptr, "en_US.ISO-8859-1");
        LanguageFolder nls;
        nls.add("en.nls", c.content);
        ASSERT_TRUE(nls.initialize("en")) << c.what;
        EXPECT_EQ(NlsFile::GetText(c.key), c.text) << c.what;
    }
}

TEST(NlsFileTest, LoadsAHugeFileQuickly) {
    std::string content = "[Global]\n";
    for (int i = 0; i < 100000; ++i)
        content += "Key" + std::to_string(i) + "=Value number " + std::to_string(i) + "\n";
    content += "Long=" + std::string(1 << 20, 'x') + "\n";
    LanguageFolder nls;
    nls.add("en.nls", content);
    // The time covers initialize and both lookups: 100000 short keys and a 1 MiB value. The
    // 10-second bound fails only when loading is very slow.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(nls.initialize("en"));
    EXPECT_EQ(NlsFile::GetText("Key99999"), "Value number 99999");
    EXPECT_EQ(NlsFile::GetText("Long").size(), size_t(1) << 20);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}
