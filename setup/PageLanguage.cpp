#include "PageLanguage.h"

#include <array>

namespace {

struct LanguageRow {
    std::array<const char*, 5> codes; // unused slots are null
    bool wholeCode;                   // compare the whole code, not its two-letter prefix
    PageLanguage language;
};

// First match wins, so zh_TW and zh_HK come before the other Chinese codes.
const LanguageRow kLanguageRows[] = {
    {{"ja"}, false, {"Shift-JIS", 932, true}},
    {{"zh_TW", "zh_HK"}, true, {"Windows-950", 950, true}},
    {{"zh"}, false, {"Windows-936", 936, true}},
    {{"ko"}, false, {"Windows-949", 949, true}},
    {{"th"}, false, {"Windows-874", 874, true}},
    {{"ru", "bg", "uk"}, false, {"Windows-1251", 1251, true}},
    {{"pl", "cs", "hu", "ro", "sl"}, false, {"Windows-1250", 1250, true}},
    {{"el"}, false, {"Windows-1253", 1253, true}},
    {{"he"}, false, {"Windows-1255", 1255, true}},
    {{"ar"}, false, {"windows-1256", 1256, true}},
    {{"tr"}, false, {"windows-1254", 1254, true}},
};

const PageLanguage kUnlisted = {"Windows-1252", 1252, false};

bool RowMatches(const LanguageRow& row, const CStdStr& language) {
    const CStdStr key = row.wholeCode ? language : language.Left(2);
    for (const char* code : row.codes) {
        if (code && key.EqualsNoCase(code))
            return true;
    }
    return false;
}

} // namespace

const PageLanguage& PageLanguageFor(const CStdStr& language) {
    for (const LanguageRow& row : kLanguageRows) {
        if (RowMatches(row, language))
            return row.language;
    }
    return kUnlisted;
}
