/*
 * Checks how the user's language is taken from locale environment values, how language ids map to
 * ISO names, how one language is chosen from those available and how language text files are
 * layered. UserLocale, built from a case's locale values, sets what the locale queries then read.
 * LanguageFolder writes .nls files into a folder, and its initialize loads them; GetText then
 * answers from what that call loaded.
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

// Fields run in precedence order: a non-empty all value beats messages, which beats lang. "C",
// "POSIX", a "C." name, unset and unparseable values give id 1033 and number 0, and so does a
// language with no id, though "xx_YY" still keeps its own name as system locale.
TEST(UserLocaleTest, ComesFromTheEnvironment) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* systemLocale;
        int langId;
        int number;
    };
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "de_DE", 1031, 2},
        {"C", nullptr, "de_DE.UTF-8", "en_US", 1033, 0},
        {"POSIX", nullptr, nullptr, "en_US", 1033, 0},
        {nullptr, nullptr, "C.UTF-8", "en_US", 1033, 0},
        {nullptr, nullptr, nullptr, "en_US", 1033, 0},
        {"", "fr_CA.UTF-8", "de_DE", "fr_CA", 3084, 1},
        {nullptr, nullptr, "pt_BR", "pt_BR", 1046, 21},
        {nullptr, nullptr, "de", "de_DE", 1031, 2},
        {nullptr, nullptr, "en_GB.UTF-8", "en_GB", 2057, 0},
        {nullptr, nullptr, "nn_NO.UTF-8", "nn_NO", 2068, 45},
        {nullptr, nullptr, "sr_RS@latin", "sr_RS", 2074, 30},
        {nullptr, nullptr, "ar_SA.UTF-8", "ar_SA", 1025, 0},
        {nullptr, nullptr, "zh_TW.Big5", "zh_TW", 1028, 14},
        {nullptr, nullptr, "ast_ES.UTF-8", "en_US", 1033, 0},
        {nullptr, nullptr, "garbage", "en_US", 1033, 0},
        {nullptr, nullptr, "xx_YY", "xx_YY", 1033, 0},
    };
    for (const Case& c : cases) {
        // Suffixes after a dot or "@" are dropped from the system name, so "sr_RS@latin" gives
        // "sr_RS", and a bare "de" widens to "de_DE".
        UserLocale locale(c.all, c.messages, c.lang);
        const std::string label = c.lang ? c.lang : "(unset)";
        EXPECT_EQ(GetSystemLocaleName(), c.systemLocale) << label;
        EXPECT_EQ(platform::userDefaultLangId(), c.langId) << label;
        EXPECT_EQ(GetUserLanguageNumber(), c.number) << label;
        // The user locale name must agree with the expected id, not with the raw environment text.
        EXPECT_EQ(GetUserLocaleName(), LangIdToLocaleName(c.langId)) << label;
    }
}

// 3084 maps to both parts; 1057 yields no country and 4711 no language, each reported by a false
// return.
TEST(UserLocaleTest, IsoNamesOfOtherLanguagesComeFromTheMap) {
    UserLocale locale("C");
    CStdStr name;
    EXPECT_TRUE(platform::localeIsoName(3084, platform::IsoName::Language, name));
    EXPECT_EQ(name, "fr");
    EXPECT_TRUE(platform::localeIsoName(3084, platform::IsoName::Country, name));
    EXPECT_EQ(name, "CA");
    EXPECT_FALSE(platform::localeIsoName(1057, platform::IsoName::Country, name));
    EXPECT_FALSE(platform::localeIsoName(4711, platform::IsoName::Language, name));
}

// ChooseLanguage tries the wanted name, then its equivalent names (zh_TW and zh_HK, nb with nn
// before no, he and iw), then its language part, and gives "" on no match. The result keeps the
// wanted spelling, so "DE_de" gives "DE", and an empty name uses the locale set here. The
// OrDefault form falls back to "en", else to the first available in byte order ("b","a" gives
// "a"), and to "en" when nothing is available.
TEST(ChooseLanguageTest, PrefersTheNameThenItsEquivalentsThenItsLanguage) {
    UserLocale locale("de_DE.UTF-8");
    struct Case {
        std::initializer_list<const char*> available;
        const char* wanted;
        const char* chosen;
        const char* orDefault;
    };
    const Case cases[] = {
        {{"pt", "en"}, "pt_BR", "pt", "pt"},
        {{"zh_HK"}, "zh_TW", "zh_HK", "zh_HK"},
        {{"zh_TW", "zh"}, "zh_HK", "zh_TW", "zh_TW"},
        {{"zh"}, "zh_TW", "zh", "zh"},
        {{"no"}, "nb_NO", "no", "no"},
        {{"nn", "no"}, "nb", "nn", "nn"},
        {{"iw"}, "he_IL", "iw", "iw"},
        {{"de", "en"}, "DE_de", "DE", "DE"},
        {{"de", "en"}, "", "de", "de"},
        {{"de", "en"}, "pt_", "", "en"},
        {{"en"}, "fr", "", "en"},
        {{"x"}, "en", "", "x"},
        {{"b", "a"}, "fr_FR", "", "a"},
        {{}, "fr", "", "en"},
        {{"fr"}, "fr_CA_x", "fr", "fr"},
        {{"fr"}, "f_CA", "", "fr"},
    };
    for (const Case& c : cases) {
        const CStdStringList available = listOf(c.available);
        EXPECT_EQ(ChooseLanguage(available, c.wanted), c.chosen) << c.wanted;
        EXPECT_EQ(ChooseLanguageOrDefault(available, c.wanted), c.orDefault) << c.wanted;
    }
}

// The user's language file is loaded first, then Common.nls and OEM.nls over it: "Shared" reads
// "oem" though de.nls and Common.nls set it too, and OEM's lower-case section and key still match.
// Common and OEM are not listed among the available languages, and a key of another section is
// asked for as "Section.Key".
TEST(NlsFileTest, LoadsTheUserLanguageWithCommonAndOemOverIt) {
    UserLocale locale("de_DE.UTF-8");
    LanguageFolder nls;
    nls.add("de.nls", "[Global]\nTitle=Einrichtung\nOnlyDe=ja\nShared=de\n[Dialog]\nTitle=Inst\n");
    nls.add("en.nls", "[Global]\nTitle=Setup\nShared=en\n");
    nls.add("Common.nls", "[Global]\nShared=common\nCommonOnly=c\n");
    nls.add("OEM.nls", "[global]\nshared=oem\n");
    ASSERT_TRUE(nls.initialize(""));
    EXPECT_EQ(NlsFile::GetCurrentLanguage(), "de");
    EXPECT_EQ(join(NlsFile::GetAvailableLanguages()), "de,en");
    EXPECT_EQ(NlsFile::GetText("Title"), "Einrichtung");
    EXPECT_EQ(NlsFile::GetText("Dialog.Title"), "Inst");
    EXPECT_EQ(NlsFile::GetText("Shared"), "oem");
    EXPECT_EQ(NlsFile::GetText("CommonOnly"), "c");
    EXPECT_EQ(theTextStore.GetFileName(), nls.folder().getDirectory() + "\\de.nls");

    // A second run starts the language's texts afresh.
    ASSERT_TRUE(nls.initialize("en"));
    EXPECT_EQ(NlsFile::GetCurrentLanguage(), "en");
    EXPECT_EQ(NlsFile::GetText("Title"), "Setup");
    // OnlyDe reading empty shows that the earlier language's texts are dropped, while Common and
    // OEM apply again.
    EXPECT_EQ(NlsFile::GetText("OnlyDe"), "");
    EXPECT_EQ(NlsFile::GetText("Shared"), "oem");
}
