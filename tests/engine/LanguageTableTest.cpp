// The fixed tables of languages: their codes and code pages, the product's
// language numbers, and the map between language identifiers and locale names.
#include "LanguageTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/LocaleNames.h"

// Row 0 holds the column titles, so the loop starts at row 1. Columns 1 and 4 are the ISO code and
// the code page, as row 0 names them, and each cell comes back as text.
TEST(LanguageTableTest, HoldsEveryLanguageWithItsCodePage) {
    // ISO code = code page of rows 1 to 114, in order.
    const char* const expected =
        "af=1252 sq=1250 am=-1 ar=1256 hy=0 as=-1 az=-1 az=-1 eu=1252 bn=-1 bg=1251 my=-1 "
        "be=1251 km=-1 ca=1252 zh=936 zh_HK=950 zh_TW=950 hr=1250 cs=1250 da=1252 nl=1252 "
        "en=1252 et=1257 fo=1252 fa=1256 fi=1252 fr=1252 fy=-1 gl=1252 gd=-1 gd=-1 ka=0 "
        "de=1252 el=1253 el=1253 gn=-1 gu=0 ha=-1 he=1255 iw=1255 hi=0 hu=1250 is=1252 "
        "id=1252 in=1252 iu=-1 ga=-1 ga=-1 it=1252 ja=932 kn=0 ks=-1 kk=1251 ky=1251 ko=949 "
        "lo=-1 la=-1 lv=1257 lt=1257 mk=-1 ms=1252 ms=1252 ml=-1 mt=-1 mr=0 mn=1251 mn=1251 "
        "ne=-1 no=1252 or=-1 om=-1 ps=-1 pl=1250 pt=1252 pt_BR=1252 pt_PT=1252 pa=0 rm=-1 "
        "ro=-1 ru=1251 sa=0 sr=-1 sr=1250 sr=1251 sd=-1 si=-1 sk=1250 sl=1250 so=-1 es=1252 "
        "sw=1252 sv=1252 tl=-1 tg=-1 ta=0 tt=1251 te=0 th=874 bo=-1 ti=-1 ts=431 tr=1254 "
        "tk=-1 uk=1251 ur=1256 uz=1254 vi=1258 cy=-1 xh=-1 yi=-1 ji=-1 yo=-1 zu=-1";
    std::string actual;
    for (int row = 1; row < LANGUAGE_TABLE_ROWS; ++row) {
        actual += std::string(row > 1 ? " " : "") + languageTableCell(row, 1) + "=" +
                  languageTableCell(row, 4);
    }
    EXPECT_EQ(actual, expected);
    // A row at LANGUAGE_TABLE_ROWS or a column of 5 is out of range and gives nullptr rather than
    // a cell.
    EXPECT_EQ(languageTableCell(LANGUAGE_TABLE_ROWS, 0), nullptr);
    EXPECT_EQ(languageTableCell(0, 5), nullptr);

    struct Row {
        int row;
        std::vector<std::string> cells;
    };
    // Whole rows are checked, and the cell text is compared exactly as stored, including the
    // trailing blank in Zulu's Win Code.
    const Row rows[] = {
        {0, {"Language", "ISO Code", "Win Code", "Mac Code", "CodePage"}},
        {1, {"Afrikaans", "af", "0x36", "141", "1252"}},
        {5, {"Armenian", "hy", "0x2b", "51", "0"}},
        {17, {"Chinese (Traditional)", "zh_HK", "0x0404", "19", "950"}},
        {41, {"Hebrew", "iw", "0x0d", "10", "1255"}},
        {76, {"Portuguese (Brazil)", "pt_BR", "0x416", "8", "1252"}},
        {85, {"Serbian", "sr", "0x0c1a", "42", "1251"}},
        {102, {"Tsonga", "ts", "0x31", "-1", "431"}},
        {114, {"Zulu", "zu", "0x35 ", "-1", "-1"}},
    };
    for (const Row& row : rows) {
        for (unsigned column = 0; column < 5; ++column)
            EXPECT_EQ(languageTableCell(row.row, column), row.cells[column]) << row.row;
    }
}

// Codes match ignoring case. A code with no row of its own falls back to the part before the
// underscore, so en_US gives en's row and pt_AO gives pt's. An unknown code, a one-letter code, an
// empty code or a column past the table give an empty string.
TEST(LanguageTableTest, GetLanguageInfoMatchesCodesIgnoringCaseAndFallsBackToTheLanguage) {
    struct Case {
        const char* code;
        unsigned column;
        const char* expected;
    };
    const Case cases[] = {
        {"zh_TW", 4, "950"},   {"zh_CN", 4, "936"},    {"en_US", 4, "1252"},  {"sr", 4, "-1"},
        {"ZH_tw", 1, "zh_TW"}, {"de_DE", 0, "German"}, {"pt_BR", 2, "0x416"}, {"pt_AO", 2, "0x16"},
        {"zu", 2, "0x35 "},    {"en", 5, ""},          {"xx_YY", 4, ""},      {"e", 4, ""},
        {"", 4, ""},           {"iw_IL", 3, "10"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetLanguageInfo(c.code, c.column), c.expected) << c.code << " " << c.column;
}

// Several identifiers can share a locale name and keep distinct numbers, as 1044 and 2068 both
// give no_NO. The identifiers 0, -1 and 65535 are unknown and fall back to en_US and number 0.
TEST(LanguageTableTest, TranslatesLanguageIdentifiers) {
    struct Case {
        int langId;
        const char* locale;
        int number;
    };
    const Case cases[] = {
        {1031, "de_DE", 2},  {1033, "en_US", 0},  {1025, "ar_SA", 0},  {1027, "ca_AD", 39},
        {2057, "en_UK", 0},  {1044, "no_NO", 6},  {2068, "no_NO", 45}, {2074, "sr_YU", 30},
        {3098, "sr_YU", 31}, {1057, "in", 35},    {3084, "fr_CA", 1},  {1046, "pt_BR", 21},
        {2070, "pt_PT", 10}, {4100, "zh_SG", 13}, {3076, "zh_HK", 14}, {20490, "es_PR", 28},
        {0, "en_US", 0},     {-1, "en_US", 0},    {65535, "en_US", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LangIdToLocaleName(c.langId), c.locale) << c.langId;
        EXPECT_EQ(LangIdToLanguageNumber(c.langId), c.number) << c.langId;
    }
}

// Where identifiers share a locale name, the first one wins: no_NO gives 1044 and sr_YU gives
// 2074. Matching ignores case. en_IN and en give 1033 and de_BE gives 1031, while unknown and
// empty names give 0.
TEST(LanguageTableTest, LocaleNamesMapBackToTheFirstIdentifier) {
    struct Case {
        const char* locale;
        int langId;
    };
    const Case cases[] = {
        {"de_DE", 1031}, {"DE_de", 1031}, {"en_US", 1033}, {"en_IN", 1033}, {"en", 1033},
        {"es_ES", 1034}, {"ko_KR", 1042}, {"no_NO", 1044}, {"sr_YU", 2074}, {"en_JM", 8201},
        {"de_BE", 1031}, {"zh_CN", 2052}, {"in", 1057},    {"xx_YY", 0},    {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocaleNameToLangId(c.locale), c.langId) << c.locale;
}
