#pragma once
// The user's locale with the meanings of GetUserDefaultLangID and
// GetLocaleInfoA.

#include "CStdStr.h"

namespace platform {

// The two ISO names of a locale.
enum class IsoName {
    Language, // ISO 639: "de"
    Country,  // ISO 3166: "DE"
};

// The language identifier of the user's default locale (1031 for German).
int userDefaultLangId();

// The ISO language or country name of the locale of a language identifier;
// false when the locale has none.
bool localeIsoName(int langId, IsoName which, CStdStr& value);

} // namespace platform
