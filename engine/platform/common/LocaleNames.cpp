/*
 * Maps Windows language ids to locale names and back, using one table searched from the top. en_US
 * and 1033 are kept apart from the table and serve as the fallback for an id. Going from a name,
 * the first listed entry wins, so ko_KR gives 1042, not 2066.
 */
#include "../LocaleNames.h"

namespace {

struct LocaleName {
    int langId;
    const char* name;
};

// The names that differ from the usual ones (ca_AD, en_UK, no_NO twice,
// sr_YU twice, "in") are what the product has always reported.
const LocaleName kLocaleNames[] = {
    {1025, "ar_SA"},  {1026, "bg_BG"},  {1027, "ca_AD"},  {1028, "zh_TW"},  {1029, "cs_CZ"},
    {1030, "da_DK"},  {1031, "de_DE"},  {1032, "el_GR"},  {1034, "es_ES"},  {1035, "fi_FI"},
    {1036, "fr_FR"},  {1037, "he_IL"},  {1038, "hu_HU"},  {1039, "is_IS"},  {1040, "it_IT"},
    {1041, "ja_JP"},  {1042, "ko_KR"},  {1043, "nl_NL"},  {1044, "no_NO"},  {1045, "pl_PL"},
    {1046, "pt_BR"},  {1048, "ro_RO"},  {1049, "ru_RU"},  {1050, "hr_HR"},  {1051, "sk_SK"},
    {1052, "sq_AL"},  {1053, "sv_SE"},  {1054, "th_TH"},  {1055, "tr_TR"},  {1057, "in"},
    {1058, "uk_UA"},  {1059, "be_BY"},  {1060, "sl_SI"},  {1061, "et_EE"},  {1062, "lv_LV"},
    {1063, "lt_LT"},  {1066, "vi_VN"},  {1069, "eu_ES"},  {1078, "af_ZA"},  {1080, "fo_FO"},
    {2052, "zh_CN"},  {2055, "de_CH"},  {2057, "en_UK"},  {2058, "es_MX"},  {2060, "fr_BE"},
    {2064, "it_CH"},  {2066, "ko_KR"},  {2067, "nl_BE"},  {2068, "no_NO"},  {2070, "pt_PT"},
    {2074, "sr_YU"},  {2077, "sv_FI"},  {3076, "zh_HK"},  {3079, "de_AT"},  {3081, "en_AU"},
    {3082, "es_ES"},  {3084, "fr_CA"},  {3098, "sr_YU"},  {4100, "zh_SG"},  {4103, "de_LU"},
    {4105, "en_CA"},  {4106, "es_GT"},  {4108, "fr_CH"},  {5127, "de_LI"},  {5129, "en_NZ"},
    {5130, "es_CR"},  {5132, "fr_LU"},  {6153, "en_IE"},  {6154, "es_PA"},  {7177, "en_ZA"},
    {7178, "es_DO"},  {8201, "en_JM"},  {8202, "es_VE"},  {9225, "en_JM"},  {9226, "es_CO"},
    {10249, "en_BZ"}, {10250, "es_PE"}, {11273, "en_TT"}, {11274, "es_AR"}, {12298, "es_EC"},
    {13322, "es_CL"}, {14346, "es_UY"}, {15370, "es_PY"}, {16394, "es_BO"}, {17418, "es_SV"},
    {18442, "es_HN"}, {19466, "es_NI"}, {20490, "es_PR"},
};

// Not in the table, so it is checked on its own in both directions.
const char* const kDefaultLocaleName = "en_US";
constexpr int kDefaultLangId = 1033;

// The language part of a locale name: the text before "_", or all of it.
CStdStr languageOf(const CStdStr& localeName) {
    // For "en_GB" this gives "en"; for "in" it gives all of "in".
    const size_t underscore = localeName.find('_');
    return underscore == std::string::npos ? localeName : localeName.Left(int(underscore));
}

} // namespace

// An unknown id gets en_US rather than an empty name.
CStdStr LangIdToLocaleName(int langId) {
    for (const LocaleName& entry : kLocaleNames) {
        if (entry.langId == langId)
            return entry.name;
    }
    return kDefaultLocaleName;
}

// First looks for an exact name, then for a name with the same language part, and answers 0 only
// when both fail.
int LocaleNameToLangId(const CStdStr& localeName) {
    // Uses EqualsNoCase, so a name that differs from en_US only in case still maps to 1033.
    if (localeName.EqualsNoCase(kDefaultLocaleName))
        return kDefaultLangId;
    for (const LocaleName& entry : kLocaleNames) {
        if (localeName.EqualsNoCase(entry.name))
            return entry.langId;
    }
    // Reached only when no full name matched. For example, "en_GB" is not listed, but its language
    // "en" matches en_US, so it gives 1033.
    const CStdStr language = languageOf(localeName);
    if (language.EqualsNoCase(languageOf(kDefaultLocaleName).c_str()))
        return kDefaultLangId;
    // The first entry with the same language wins: "fr_XX" gives 1036 from fr_FR, and "es" gives
    // 1034 from es_ES.
    for (const LocaleName& entry : kLocaleNames) {
        if (language.EqualsNoCase(languageOf(entry.name).c_str()))
            return entry.langId;
    }
    return 0;
}
