#include "PageLanguage.h"

#include <cstdlib>
#include <cstring>

#include "LanguageTable.h"

namespace {

// The languages whose pages name a charset of their own; every other one is written as
// Windows-1252 whatever the language table gives it (Kazakh 1251, Slovak 1250). A two-letter code
// matches a language's first two letters, a longer one the whole code; first match wins, so zh_TW
// and zh_HK come before the other Chinese codes.
const char* const kListed[] = {"ja", "zh_TW", "zh_HK", "zh", "ko", "th", "ru", "bg", "uk",
                               "pl", "cs",    "hu",    "ro", "sl", "el", "he", "ar", "tr"};

// What a page in each of their code pages declares, spelt as the pages always have.
const PageLanguage kCharsets[] = {
    {"Shift-JIS", 932, true},     {"Windows-950", 950, true},   {"Windows-936", 936, true},
    {"Windows-949", 949, true},   {"Windows-874", 874, true},   {"Windows-1251", 1251, true},
    {"Windows-1250", 1250, true}, {"Windows-1253", 1253, true}, {"Windows-1255", 1255, true},
    {"windows-1256", 1256, true}, {"windows-1254", 1254, true},
};

const PageLanguage kUnlisted = {"Windows-1252", 1252, false};

bool Matches(const char* code, const CStdStr& language) {
    return (std::strlen(code) > 2 ? language : language.Left(2)).EqualsNoCase(code);
}

int CodePageOf(const CStdStr& code) {
    // The language table has always given Romanian no code page; its pages are Windows-1250.
    if (code == "ro")
        return 1250;
    return std::atoi(GetLanguageInfo(code, LANGUAGE_COLUMN_CODEPAGE).c_str());
}

const PageLanguage& PageIn(int codePage) {
    for (const PageLanguage& page : kCharsets) {
        if (page.codePage == codePage)
            return page;
    }
    return kUnlisted;
}

} // namespace

const PageLanguage& PageLanguageFor(const CStdStr& language) {
    for (const char* code : kListed) {
        if (Matches(code, language))
            return PageIn(CodePageOf(code));
    }
    return kUnlisted;
}
