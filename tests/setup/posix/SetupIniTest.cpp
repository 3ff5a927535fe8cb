// What the language is when Setup.ini names none: the POSIX locale, from its variables.
#include "SetupIni.h"

#include <gtest/gtest.h>

#include "SetupIniFixture.h"
#include "TestSupport.h"

namespace {

using setup_ini_fixture::SetupIniTest;
using testing_support::ScopedEnvironment;

TEST_F(SetupIniTest, LanguageComesFromTheLocaleWhenSetupIniNamesNone) {
    m_package.setupIni("Language=\nApp_Button1=%Accept%\n");
    const struct {
        const char* locale;
        const char* language;
        const char* accept;
    } cases[] = {
        {"de_DE.UTF-8", "de", "Annehmen"},
        {"en_GB.UTF-8", "en", "Accept"},
        // No file for French: English is the fall-back.
        {"fr_FR.UTF-8", "en", "Accept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        ScopedEnvironment lang("LANG", c.locale);
        const SetupStrings strings = m_package.read();
        EXPECT_EQ(strings.language, c.language);
        EXPECT_EQ(strings.appButton1, c.accept);
    }
}

} // namespace
