// The user's locale as the system reports it, and the language the engine
// chooses from it. Wine takes the locale from the Unix one, so the same
// program runs under several: LANG (or LC_ALL) says which it expects.
#include "platform/Locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "LanguageTable.h"
#include "NlsFile.h"
#include "PathObject.h"
#include "SystemVariables.h"
#include "TestSupport.h"
#include "platform/CodePage.h"

using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// One row per Unix locale the suite knows: what the system should report for it and which greeting
// the engine's language files should yield.
struct Expected {
    const char* unixLocale;
    int langId;
    const char* language; // ISO 639
    const char* country;  // ISO 3166
    int codePage;
    // Compared byte for byte with GetText, so it must equal the bytes written into the matching
    // .nls file in TheLanguageFilesOfTheUsersLanguageAreChosen.
    const char* greeting; // the language file's text, in the code page
};

// Rows are matched by exact string, so a spelling such as "de_DE.utf8" has no row and the tests
// that need one stop at their ASSERT; "C", "C.UTF-8" and "POSIX" all expect the English row. The
// German greeting is split after \xDF because a following "e" would otherwise be read as another
// hex digit of that escape.
const Expected kLocales[] = {
    {"de_DE.UTF-8", 1031, "de", "DE", 1252,
     "Gr\xFC\xDF"
     "e"},
    {"ja_JP.UTF-8", 1041, "ja", "JP", 932, "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD"},
    {"C", 1033, "en", "US", 1252, "Hello"},
    {"C.UTF-8", 1033, "en", "US", 1252, "Hello"},
    {"POSIX", 1033, "en", "US", 1252, "Hello"},
};

// LC_ALL is looked at before LANG, and an unset or empty variable is skipped; with neither set the
// result is "C", which has a row of its own.
std::string unixLocale() {
    for (const char* variable : {"LC_ALL", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return "C";
}

// Returns a pointer into the static table, so it stays valid for the whole run; nullptr means the
// current locale has no row.
const Expected* expectedLocale() {
    for (const Expected& locale : kLocales) {
        if (unixLocale() == locale.unixLocale)
            return &locale;
    }
    return nullptr;
}

// Every engine value is derived from the row's langId; for the German row OS_LANG should read
// "de_DE" and HEX_LANG "0x407", since 1031 is 0x407.
TEST(LocaleTest, TheUserLocaleIsTheUnixOne) {
    const Expected* expected = expectedLocale();
    ASSERT_NE(expected, nullptr) << "no expectation for the locale " << unixLocale()
                                 << "; a locale that is not generated reads as C";
    EXPECT_EQ(platform::userDefaultLangId(), expected->langId);
    CStdStr language, country;
    // The lookups use the expected langId rather than the one the system returned, so a wrong user
    // language fails only the check above and not these.
    ASSERT_TRUE(platform::localeIsoName(expected->langId, platform::IsoName::Language, language));
    ASSERT_TRUE(platform::localeIsoName(expected->langId, platform::IsoName::Country, country));
    EXPECT_EQ(language, expected->language);
    EXPECT_EQ(country, expected->country);
    EXPECT_EQ(platform::ansiCodePage(), expected->codePage);

    const CStdStr systemLocale = CStdStr(expected->language) + "_" + expected->country;
    EXPECT_EQ(GetSystemLocaleName(), systemLocale);
    EXPECT_EQ(GetSystemVariable("OS_LANG"), systemLocale);
    EXPECT_EQ(GetSystemVariable("HEX_LANG"), CStdStr::Formatted("0x%x", expected->langId));
    // Compared through LangIdToLanguageNumber instead of a literal, so the check holds whatever
    // numbers the language table assigns.
    EXPECT_EQ(GetUserLanguageNumber(), LangIdToLanguageNumber(expected->langId));
}

TEST(LocaleTest, OtherLocalesAreNamedByTheSystemAndUnknownOnesAreNot) {
    const struct {
        int langId;
        const char* language;
        const char* country;
    } cases[] = {{3084, "fr", "CA"}, {1046, "pt", "BR"}, {2057, "en", "GB"}, {1041, "ja", "JP"}};
    for (const auto& c : cases) {
        CStdStr language, country;
        EXPECT_TRUE(platform::localeIsoName(c.langId, platform::IsoName::Language, language));
        EXPECT_TRUE(platform::localeIsoName(c.langId, platform::IsoName::Country, country));
        EXPECT_EQ(language, c.language) << c.langId;
        EXPECT_EQ(country, c.country) << c.langId;
    }
    // One string serves all three refused lookups, so a write by any of them would show in the
    // final check.
    CStdStr untouched = "untouched";
    for (const int langId : {0x7FFF, 0x10409, -1})
        EXPECT_FALSE(platform::localeIsoName(langId, platform::IsoName::Language, untouched))
            << langId;
    EXPECT_EQ(untouched, "untouched");
}

TEST(LocaleTest, TheLanguageFilesOfTheUsersLanguageAreChosen) {
    const Expected* expected = expectedLocale();
    ASSERT_NE(expected, nullptr) << "no expectation for the locale " << unixLocale();
    // All three files are present in every run, so the check below shows a choice among them and
    // not merely the one file that exists.
    TempDir dir;
    // Each file has a [Global] section with CRLF line ends; the split string literal keeps the "e"
    // out of the preceding hex escape.
    writeFile(dir.file("de.nls"), "[Global]\r\nGreeting=Gr\xFC\xDF"
                                  "e\r\n");
    writeFile(dir.file("ja.nls"),
              "[Global]\r\nGreeting=\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\r\n");
    writeFile(dir.file("en.nls"), "[Global]\r\nGreeting=Hello\r\n");
    PathObject folder;
    folder.setDirectory(dir.enginePath());
    // Loading must succeed before the current language and texts can be asked for.
    ASSERT_TRUE(NlsFile::InitializeFromFiles(folder, ""));
    // The chosen language is its ISO code, and for every C-like locale the expected code is "en",
    // so en.nls is the file that must be picked.
    EXPECT_EQ(NlsFile::GetCurrentLanguage(), expected->language);
    EXPECT_EQ(NlsFile::GetText("Greeting"), expected->greeting);
}

} // namespace
