/*
 * Answers lookups in two fixed, file-local tables: a grid of language rows, searched by ISO code
 * with case ignored, and a list that pairs LANGIDs with the product's language numbers.
 * GetLanguageInfo finds a row through findLanguageRow. When that fails for a longer code, it tries
 * again with the first two characters, then copies one cell out as a new string. languageTableCell
 * hands out a pointer to a stored cell after checking both bounds. Both tables are constant, so
 * the calls share no changing state and need no order.
 */
#include "LanguageTable.h"

#include <cstddef>

namespace {

// Language, ISO code, Windows LANGID (hexadecimal), Mac language code, ANSI
// code page. The cells are kept exactly as the product has always shipped
// them, including the blank after Zulu's identifier.
const char* const kLanguageTable[LANGUAGE_TABLE_ROWS][LANGUAGE_TABLE_COLUMNS] = {
    {"Language", "ISO Code", "Win Code", "Mac Code", "CodePage"},
    {"Afrikaans", "af", "0x36", "141", "1252"},
    {"Albanian", "sq", "0x1c", "36", "1250"},
    {"Amharic", "am", "0x5e", "85", "-1"},
    {"Arabic", "ar", "0x01", "12", "1256"},
    {"Armenian", "hy", "0x2b", "51", "0"},
    {"Assamese", "as", "0x4d", "68", "-1"},
    {"Azerbaijani", "az", "0x042c", "49", "-1"},
    {"Azerbaijani", "az", "0x082c", "50", "-1"},
    {"Basque", "eu", "0x2d", "129", "1252"},
    {"Bengali (Bangla)", "bn", "0x45", "67", "-1"},
    {"Bulgarian", "bg", "0x02", "44", "1251"},
    {"Burmese", "my", "0x55", "77", "-1"},
    {"Byelorussian (Belarusian)", "be", "0x23", "46", "1251"},
    {"Cambodian", "km", "0x53", "78", "-1"},
    {"Catalan", "ca", "0x03", "130", "1252"},
    {"Chinese (Simplified)", "zh", "0x0804", "33", "936"},
    {"Chinese (Traditional)", "zh_HK", "0x0404", "19", "950"},
    {"Chinese (Traditional)", "zh_TW", "0x0404", "19", "950"},
    {"Croatian", "hr", "0x1a", "18", "1250"},
    {"Czech", "cs", "0x05", "38", "1250"},
    {"Danish", "da", "0x06", "7", "1252"},
    {"Dutch", "nl", "0x13", "4", "1252"},
    {"English", "en", "0x09", "0", "1252"},
    {"Estonian", "et", "0x25", "27", "1257"},
    {"Faeroese", "fo", "0x38", "30", "1252"},
    {"Farsi", "fa", "0x29", "31", "1256"},
    {"Finnish", "fi", "0x0b", "13", "1252"},
    {"French", "fr", "0x0c", "1", "1252"},
    {"Frisian", "fy", "0x62", "-1", "-1"},
    {"Galician", "gl", "0x56", "140", "1252"},
    {"Gaelic (Scottish)", "gd", "0x3c", "144", "-1"},
    {"Gaelic (Scottish)", "gd", "0x043c", "144", "-1"},
    {"Georgian", "ka", "0x37", "52", "0"},
    {"German", "de", "0x07", "2", "1252"},
    {"Greek", "el", "0x08", "14", "1253"},
    {"Greek", "el", "0x0408", "14", "1253"},
    {"Guarani", "gn", "0x74", "133", "-1"},
    {"Gujarati", "gu", "0x47", "69", "0"},
    {"Hausa", "ha", "0x68", "-1", "-1"},
    {"Hebrew", "he", "0x0d", "10", "1255"},
    {"Hebrew", "iw", "0x0d", "10", "1255"},
    {"Hindi", "hi", "0x39", "21", "0"},
    {"Hungarian", "hu", "0x0e", "26", "1250"},
    {"Icelandic", "is", "0x0f", "15", "1252"},
    {"Indonesian", "id", "0x21", "81", "1252"},
    {"Indonesian", "in", "0x21", "81", "1252"},
    {"Inuktitut", "iu", "0x5d", "143", "-1"},
    {"Irish", "ga", "0x083c", "35", "-1"},
    {"Irish", "ga", "0x083c", "146", "-1"},
    {"Italian", "it", "0x10", "3", "1252"},
    {"Japanese", "ja", "0x11", "11", "932"},
    {"Kannada", "kn", "0x4b", "73", "0"},
    {"Kashmiri", "ks", "0x60", "61", "-1"},
    {"Kazakh", "kk", "0x3f", "48", "1251"},
    {"Kirghiz", "ky", "0x40", "54", "1251"},
    {"Korean", "ko", "0x12", "23", "949"},
    {"Laothian", "lo", "0x54", "79", "-1"},
    {"Latin", "la", "0x00", "131", "-1"},
    {"Latvian (Lettish)", "lv", "0x26", "28", "1257"},
    {"Lithuanian", "lt", "0x27", "24", "1257"},
    {"Macedonian", "mk", "0x2f", "43", "-1"},
    {"Malay", "ms", "0x043e", "83", "1252"},
    {"Malay", "ms", "0x083e", "84", "1252"},
    {"Malayalam", "ml", "0x4c", "72", "-1"},
    {"Maltese", "mt", "0x3a", "16", "-1"},
    {"Marathi", "mr", "0x4e", "66", "0"},
    {"Mongolian", "mn", "0x0450", "57", "1251"},
    {"Mongolian", "mn", "0x0850", "58", "1251"},
    {"Nepali", "ne", "0x61", "64", "-1"},
    {"Norwegian", "no", "0x14", "9", "1252"},
    {"Oriya", "or", "0x48", "71", "-1"},
    {"Oromo (Afan, Galla)", "om", "0x72", "87", "-1"},
    {"Pashto (Pushto)", "ps", "0x63", "59", "-1"},
    {"Polish", "pl", "0x15", "25", "1250"},
    {"Portuguese", "pt", "0x16", "8", "1252"},
    {"Portuguese (Brazil)", "pt_BR", "0x416", "8", "1252"},
    {"Portuguese (Portugal)", "pt_PT", "0x816", "8", "1252"},
    {"Punjabi", "pa", "0x46", "70", "0"},
    {"Rhaeto-Romance", "rm", "0x17", "-1", "-1"},
    {"Romanian", "ro", "0x18", "37", "-1"},
    {"Russian", "ru", "0x19", "32", "1251"},
    {"Sanskrit", "sa", "0x4f", "65", "0"},
    {"Serbian", "sr", "0x1a", "42", "-1"},
    {"Serbian", "sr", "0x081a", "42", "1250"},
    {"Serbian", "sr", "0x0c1a", "42", "1251"},
    {"Sindhi", "sd", "0x59", "62", "-1"},
    {"Sinhalese", "si", "0x5b", "76", "-1"},
    {"Slovak", "sk", "0x1b", "39", "1250"},
    {"Slovenian", "sl", "0x24", "40", "1250"},
    {"Somali", "so", "0x77", "88", "-1"},
    {"Spanish", "es", "0x0a", "6", "1252"},
    {"Swahili (Kiswahili)", "sw", "0x41", "89", "1252"},
    {"Swedish", "sv", "0x1d", "5", "1252"},
    {"Tagalog", "tl", "0x64", "82", "-1"},
    {"Tajik", "tg", "0x28", "55", "-1"},
    {"Tamil", "ta", "0x49", "74", "0"},
    {"Tatar", "tt", "0x44", "135", "1251"},
    {"Telugu", "te", "0x4a", "75", "0"},
    {"Thai", "th", "0x1e", "22", "874"},
    {"Tibetan", "bo", "0x51", "63", "-1"},
    {"Tigrinya", "ti", "0x73", "86", "-1"},
    {"Tsonga", "ts", "0x31", "-1", "431"},
    {"Turkish", "tr", "0x1f", "17", "1254"},
    {"Turkmen", "tk", "0x42", "56", "-1"},
    {"Ukrainian", "uk", "0x22", "45", "1251"},
    {"Urdu", "ur", "0x20", "20", "1256"},
    {"Uzbek", "uz", "0x43", "47", "1254"},
    {"Vietnamese", "vi", "0x2a", "80", "1258"},
    {"Welsh", "cy", "0x52", "128", "-1"},
    {"Xhosa", "xh", "0x34", "-1", "-1"},
    {"Yiddish", "yi", "0x3d", "41", "-1"},
    {"Yiddish", "ji", "0x3d", "41", "-1"},
    {"Yoruba", "yo", "0x6a", "-1", "-1"},
    {"Zulu", "zu", "0x35 ", "-1", "-1"},
};

// One pairing of a LANGID, held as a decimal integer rather than as hexadecimal text like the
// grid's Win Code cells, with the product's number for its language; several LANGIDs may share one
// number.
struct LanguageNumber {
    int langId;
    int number;
};

// 4 and 11 were never assigned.
const LanguageNumber kLanguageNumbers[] = {
    {1036, 1},   {2060, 1},   {3084, 1},   {4108, 1},   {5132, 1},   {1031, 2},   {2055, 2},
    {3079, 2},   {4103, 2},   {5127, 2},   {1040, 3},   {2064, 3},   {1030, 5},   {1044, 6},
    {1043, 7},   {2067, 7},   {1053, 8},   {2077, 8},   {1035, 9},   {2070, 10},  {1041, 12},
    {2052, 13},  {4100, 13},  {1028, 14},  {3076, 14},  {1029, 15},  {1032, 16},  {1038, 17},
    {1039, 18},  {1042, 19},  {2066, 19},  {1045, 20},  {1046, 21},  {1049, 22},  {1051, 23},
    {1055, 24},  {1066, 25},  {1058, 26},  {1054, 27},  {1034, 28},  {2058, 28},  {3082, 28},
    {4106, 28},  {5130, 28},  {6154, 28},  {7178, 28},  {8202, 28},  {9226, 28},  {10250, 28},
    {11274, 28}, {12298, 28}, {13322, 28}, {14346, 28}, {15370, 28}, {16394, 28}, {17418, 28},
    {18442, 28}, {19466, 28}, {20490, 28}, {1060, 29},  {2074, 30},  {3098, 31},  {1048, 32},
    {1063, 33},  {1062, 34},  {1057, 35},  {1080, 36},  {1061, 37},  {1050, 38},  {1027, 39},
    {1026, 40},  {1059, 41},  {1069, 42},  {1052, 43},  {1078, 44},  {2068, 45},  {1037, 46},
};

// The row of the first ISO code equal to code ignoring case; 0 when none.
int findLanguageRow(const CStdStr& code) {
    // The search starts at row 1 so the title row, whose ISO cell is "ISO Code", can never match.
    // Codes that occur in more than one row, such as "sr" (three rows) or "ms" (two), always
    // resolve to the first of them.
    for (int row = 1; row < LANGUAGE_TABLE_ROWS; ++row) {
        if (code.EqualsNoCase(kLanguageTable[row][LANGUAGE_COLUMN_ISO_CODE]))
            return row;
    }
    // Returning 0 works as "not found" because row 0 holds only titles and is never searched.
    return 0;
}

} // namespace

// Hands out a pointer into the static table, so it stays valid for the whole run; row 0 returns
// the column titles.
const char* languageTableCell(int row, unsigned column) {
    // Negative rows need their own test. A negative column passed by the caller has already
    // wrapped to a huge unsigned value and fails the column test.
    if (row < 0 || row >= LANGUAGE_TABLE_ROWS || column >= LANGUAGE_TABLE_COLUMNS)
        return nullptr;
    return kLanguageTable[row][column];
}

CStdStr GetLanguageInfo(const CStdStr& code, unsigned column) {
    // The column is checked before any search, so a bad column costs no scan of the rows.
    if (column >= LANGUAGE_TABLE_COLUMNS)
        return CStdStr();
    int row = findLanguageRow(code);
    // Worked example: "pt_XX" matches no row, so "pt" is tried and the Portuguese row is found.
    // "pt_BR" and "zh_HK" match their own rows directly and never reach this retry. A code of one
    // or two characters that fails gets no second try.
    if (row == 0 && code.size() > 2)
        row = findLanguageRow(code.Left(2));
    // For example, "en_US" with LANGUAGE_COLUMN_CODEPAGE gives "1252". Cells such as "-1" or "0"
    // come back as text, unparsed, and a lookup that finds no row gives an empty string.
    return row == 0 ? CStdStr() : CStdStr(kLanguageTable[row][column]);
}

int LangIdToLanguageNumber(int langId) {
    // A linear scan in table order, so the first pairing with an equal LANGID decides. Several
    // LANGIDs map to one number, e.g. both 1034 and 2058 give 28.
    for (const LanguageNumber& entry : kLanguageNumbers) {
        if (entry.langId == langId)
            return entry.number;
    }
    // Any LANGID not listed, including negative values, falls through to 0.
    return 0;
}
