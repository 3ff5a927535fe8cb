#include "../Locale.h"

#include <windows.h>

namespace platform {

int userDefaultLangId() {
    return static_cast<int>(::GetUserDefaultLangID());
}

bool localeIsoName(int langId, IsoName which, CStdStr& value) {
    // An identifier outside the 16 bits of a LANGID names no locale; cut to
    // them, it would name another one.
    if (langId <= 0 || langId > 0xFFFF)
        return false;
    const LCID locale = MAKELCID(static_cast<LANGID>(langId), SORT_DEFAULT);
    const LCTYPE type =
        which == IsoName::Language ? LOCALE_SISO639LANGNAME : LOCALE_SISO3166CTRYNAME;
    // ISO names are short; nine characters is the longest the system gives.
    char buffer[16] = {};
    if (::GetLocaleInfoA(locale, type, buffer, sizeof buffer) <= 0 || !buffer[0])
        return false;
    value = buffer;
    return true;
}

} // namespace platform
