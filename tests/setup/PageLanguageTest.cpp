#include "PageLanguage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "LanguageTable.h"

namespace {

void ExpectPage(const std::string& code, const PageLanguage& expected) {
    const PageLanguage& page = PageLanguageFor(code);
    EXPECT_STREQ(page.charset, expected.charset) << code;
    EXPECT_EQ(page.codePage, expected.codePage) << code;
    EXPECT_EQ(page.listed, expected.listed) << code;
}

// The pages take their code pages from the language table, yet every language of it keeps the
// page it always had: the table gives Romanian no code page and Kazakh one the pages never named.
TEST(PageLanguageTest, EveryLanguageOfTheTableKeepsItsCharsetAndCodePage) {
    const PageLanguage unlisted = {"Windows-1252", 1252, false};
    const std::map<std::string, PageLanguage> listed = {
        {"ja", {"Shift-JIS", 932, true}},      {"zh", {"Windows-936", 936, true}},
        {"zh_HK", {"Windows-950", 950, true}}, {"zh_TW", {"Windows-950", 950, true}},
        {"ko", {"Windows-949", 949, true}},    {"th", {"Windows-874", 874, true}},
        {"ru", {"Windows-1251", 1251, true}},  {"bg", {"Windows-1251", 1251, true}},
        {"uk", {"Windows-1251", 1251, true}},  {"pl", {"Windows-1250", 1250, true}},
        {"cs", {"Windows-1250", 1250, true}},  {"hu", {"Windows-1250", 1250, true}},
        {"ro", {"Windows-1250", 1250, true}},  {"sl", {"Windows-1250", 1250, true}},
        {"el", {"Windows-1253", 1253, true}},  {"he", {"Windows-1255", 1255, true}},
        {"ar", {"windows-1256", 1256, true}},  {"tr", {"windows-1254", 1254, true}},
    };
    for (int row = 1; row < LANGUAGE_TABLE_ROWS; ++row) {
        const std::string code = languageTableCell(row, LANGUAGE_COLUMN_ISO_CODE);
        const auto found = listed.find(code);
        ExpectPage(code, found == listed.end() ? unlisted : found->second);
    }
    // Codes as a locale or a package writes them.
    ExpectPage("ro_RO", listed.at("ro"));
    ExpectPage("kk_KZ", unlisted);
    ExpectPage("zh_tw", listed.at("zh_TW"));
    ExpectPage("zh_TW_x", listed.at("zh"));
    ExpectPage("", unlisted);
}

} // namespace
