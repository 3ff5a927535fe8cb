#pragma once
// Tables that translate between Windows language identifiers (LANGIDs), ISO
// language codes, the product's language numbers and ANSI code pages.

#include "platform/CStdStr.h"

// Columns of the language table, for GetLanguageInfo.
constexpr unsigned LANGUAGE_COLUMN_NAME = 0;
constexpr unsigned LANGUAGE_COLUMN_ISO_CODE = 1;
constexpr unsigned LANGUAGE_COLUMN_WIN_CODE = 2;
constexpr unsigned LANGUAGE_COLUMN_MAC_CODE = 3;
constexpr unsigned LANGUAGE_COLUMN_CODEPAGE = 4;

constexpr int LANGUAGE_TABLE_ROWS = 115; // row 0 holds the column titles
constexpr int LANGUAGE_TABLE_COLUMNS = 5;

// The cell as stored (row 0 are the titles); null outside the table.
const char* languageTableCell(int row, unsigned column);

// The entry in column of the first row whose ISO code is code (case ignored),
// retried with the first two characters of a longer code; empty when no row
// matches or the column is above 4.
CStdStr GetLanguageInfo(const CStdStr& code, unsigned column);

// The product's own numbering of languages; 0 for English and every LANGID
// it does not number.
int LangIdToLanguageNumber(int langId);
