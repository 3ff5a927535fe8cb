#pragma once
// What a language's pages are made of besides their words: the charset their HTML declares and
// the Windows code page their texts are written in, as the language table gives it. Free of the
// toolkit, so the package checker reads a package's texts as the pages do.

#include "platform/CStdStr.h"

struct PageLanguage {
    const char* charset;
    int codePage;
    // False for a language outside the table: its pages say Windows-1252 and the toolkit picks
    // the font's encoding.
    bool listed;
};

const PageLanguage& PageLanguageFor(const CStdStr& language);
