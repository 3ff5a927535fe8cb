/*
 * Loads the product's localized texts into theTextStore, an IniFile shared by the whole program,
 * and answers text lookups from it. InitializeFromFiles first maps a request through an optional
 * conversion file or a numeric LANGID. It then lists the .nls files in the folder, picks a
 * language with ChooseLanguageOrDefault, loads that file to replace the store and appends
 * Common.nls and OEM.nls after it. FindText splits a "Section.Name" key; GetText also turns "\n"
 * sequences into newlines and expands variables. The current and available languages are
 * function-local statics, refreshed by each initialization.
 */
#include "NlsFile.h"

#include <climits>

#include "DebugLog.h"
#include "FileFind.h"
#include "QuickIni.h"
#include "Resolver.h"
#include "platform/Files.h"
#include "platform/Locale.h"

// Built with keyless lines disallowed.
IniFile theTextStore(false);

const CStdStr NLS_KEY_MODEL("MODEL");
const CStdStr NLS_KEY_MANUFACTURER("MANUFACTURER");
const CStdStr NLS_KEY_REGISTRY_PATH("REGISTRY_PATH");
const CStdStr NLS_KEY_DISK_SPACE("DISK_SPACE");
const CStdStr NLS_KEY_SYSTEM_RAM("SYSTEM_RAM");
const CStdStr NLS_KEY_PROCESSOR_SPEED("PROCESSOR_SPEED");
const CStdStr NLS_KEY_PID("PID");
const CStdStr NLS_KEY_VID("VID");
const CStdStr NLS_KEY_DEVICE_ID("DEVICE_ID");
const CStdStr NLS_LOCALE_TO_NAME("LocaleToName");

namespace {

const char* const kSource = ".\\NlsFile.cpp";
const char* const kLanguageExtension = ".nls";
const char* const kCommonFile = "Common.nls";
const char* const kOemFile = "OEM.nls";
const char* const kConversionFile = "LangConv.ini";
const char* const kConversionSection = "Conversion";
const char* const kGlobalSection = "Global";
const char* const kDefaultLanguage = "en";

CStdStr& currentLanguage() {
    static CStdStr language;
    return language;
}

// Sorted and unique, so a language found in more than one file name is listed once.
CStdStringList& availableLanguages() {
    static CStdStringList languages(SORTED_UNIQUE);
    return languages;
}

// A leading decimal integer as C's sscanf "%d" reads it (white space and a
// sign first, anything after the digits ignored); out-of-range numbers are
// clamped instead of being undefined.
bool parseLeadingInt(const CStdStr& text, int& number) {
    size_t at = 0;
    while (at < text.size() && isCSpace(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    if (at >= text.size() || text[at] < '0' || text[at] > '9')
        return false;
    long long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // Once the value passes INT_MAX, digits stop being added, so the long long cannot
        // overflow; the remaining digits are still consumed.
        if (value <= INT_MAX)
            value = value * 10 + (text[at] - '0');
    }
    if (negative)
        value = -value;
    // Worked examples: " -42abc" gives -42, "12345678901" gives INT_MAX and "-99999999999" gives
    // INT_MIN.
    number = value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : int(value));
    return true;
}

// The language to use for a request: LangConv.ini's conversion, else the
// locale name of a LANGID number, else the request itself.
CStdStr convertRequest(PathObject folder, const CStdStr& requested) {
    // folder is taken by value, so renaming it here leaves the caller's path unchanged.
    folder.setName(kConversionFile);
    CStdStr converted;
    // The conversion file is optional: a missing one is not worth a message.
    if (platform::pathExists(folder.getFullPath()) &&
        QuickReadIniString(folder.getFullPath(), kConversionSection, requested, converted)) {
        KENDRY_LOG(kSource, "NlsFile::InitializeFromFiles", LOG_INFO,
                   "- Passed in language: %s, using language %s", requested.c_str(),
                   converted.c_str());
        return converted;
    }
    int langId = 0;
    // A request that begins with digits, such as "1033", or "12abc" read as 12, is treated as a
    // LANGID. A request like "de_AT" fails to parse and is returned as it was given.
    if (parseLeadingInt(requested, langId))
        return LangIdToLocaleName(langId);
    return requested;
}

void findLanguageFiles(PathObject folder) {
    CStdStringList& available = availableLanguages();
    available.clear();
    folder.setName(CStdStr("*") + kLanguageExtension);
    // The list is emptied first, so it reflects only the folder of the latest call.
    for (FileFind find(folder); find.hasEntry(); find.next()) {
        const CStdStr name = find.name();
        if (name.EqualsNoCase(kCommonFile) || name.EqualsNoCase(kOemFile))
            continue;
        // The language is the name up to its first dot, so "pt_BR.nls" gives "pt_BR". A name that
        // begins with a dot is skipped.
        const size_t dot = name.find('.');
        if (dot != std::string::npos && dot >= 1)
            available.add(name.Left(int(dot)));
    }
}

// Lists built for each call, sorted ignoring case like the available list.
CStdStringList equivalenceGroup(std::initializer_list<const char*> names) {
    CStdStringList group(SORTED_UNIQUE);
    for (const char* name : names)
        group.add(name);
    return group;
}

// The first available member of the first group holding name; empty when
// no group holds it or none of that group's members is available.
CStdStr equivalentLanguage(const CStdStringList& available, const CStdStr& name) {
    const CStdStringList groups[] = {
        equivalenceGroup({"zh_TW", "zh_HK"}),
        equivalenceGroup({"no", "nb", "nn"}),
        equivalenceGroup({"he", "iw"}),
    };
    for (const CStdStringList& group : groups) {
        if (!group.contains(name))
            continue;
        // Members are tried in the group's sorted order. A request for "zh_TW" with only "zh_HK"
        // available gives "zh_HK".
        for (const CStdStr& member : group) {
            if (available.contains(member))
                return member;
        }
        // The first group that holds the name decides; later groups are not consulted.
        return CStdStr();
    }
    return CStdStr();
}

} // namespace

namespace NlsFile {

CStdStr ConvertLanguage(PathObject folder, const CStdStr& requested) {
    return convertRequest(folder, requested);
}

bool InitializeFromFiles(PathObject folder, CStdStr requested) {
    if (requested.empty())
        requested = GetSystemLocaleName();
    const CStdStr language = convertRequest(folder, requested);
    // The files must be listed before choosing, since the choice is made only among available
    // languages.
    findLanguageFiles(folder);
    const CStdStr chosen = ChooseLanguageOrDefault(availableLanguages(), language);
    if (chosen.empty()) {
        KENDRY_LOG(kSource, "NlsFile::InitializeFromFiles", LOG_ERROR, "cannot load language %s",
                   language.c_str());
        return false;
    }
    // The chosen language goes first because LoadFile with a language clears the store; the common
    // and OEM files are then appended to it.
    folder.setName(chosen + kLanguageExtension);
    LoadFile(folder.getFullPath(), chosen);
    folder.setName(kCommonFile);
    LoadFile(folder.getFullPath(), CStdStr());
    folder.setName(kOemFile);
    LoadFile(folder.getFullPath(), CStdStr());
    // Reports success even when a load fails; only the failure to choose a language returns false.
    return true;
}

bool LoadFile(const CStdStr& path, const CStdStr& language) {
    // An empty language appends to the store and leaves the file name and current language as they
    // were.
    if (language.empty())
        return theTextStore.Read(path, true);
    theTextStore.Clear();
    theTextStore.SetFileName(path);
    currentLanguage() = language;
    return theTextStore.Read(path, false);
}

bool FindText(const CStdStr& key, CStdStr& value) {
    const size_t dot = key.find('.');
    const bool hasSection = dot != std::string::npos && dot >= 1;
    // Worked example: "Setup.Title" reads Title in section Setup. Both "Title" and ".Title", whose
    // dot is at 0, are looked up whole in Global.
    const CStdStr section = hasSection ? key.Left(int(dot)) : CStdStr(kGlobalSection);
    const CStdStr name = hasSection ? key.Mid(int(dot) + 1) : key;
    const IniSection* found = theTextStore.FindSection(section);
    return found && found->GetValue(name, value);
}

CStdStr GetText(const CStdStr& key) {
    Resolver resolver;
    return GetText(key, resolver);
}

CStdStr GetText(const CStdStr& key, Resolver& within) {
    CStdStr value;
    FindText(key, value);
    // Literal backslash-n pairs become newlines before the empty check and the expansion.
    value.Replace("\\n", "\n");
    if (value.empty())
        return value;
    // Held for the whole expansion, which runs only for non-empty texts.
    TextExpansionGuard expanding(within, key);
    return ExpandVariables(value, within);
}

bool IsTextDefined(const CStdStr& text) {
    // For example, "#Title#" counts as undefined, while a single "#" counts as defined.
    return !(text.size() >= 2 && text.front() == '#' && text.back() == '#');
}

CStdStr GetCurrentLanguage() {
    return currentLanguage();
}

const CStdStringList& GetAvailableLanguages() {
    return availableLanguages();
}

} // namespace NlsFile

CStdStr GetSystemLocaleName() {
    const int langId = platform::userDefaultLangId();
    CStdStr country;
    if (!platform::localeIsoName(langId, platform::IsoName::Country, country))
        return GetUserLocaleName();
    CStdStr language;
    platform::localeIsoName(langId, platform::IsoName::Language, language);
    // Lowers the language and raises the country, so the two parts come out as, for example,
    // "en_US".
    return CStdStr::Formatted("%s_%s", language.MakeLower().c_str(), country.MakeUpper().c_str());
}

CStdStr GetUserLocaleName() {
    return LangIdToLocaleName(platform::userDefaultLangId());
}

int GetUserLanguageNumber() {
    return LangIdToLanguageNumber(platform::userDefaultLangId());
}

CStdStr ChooseLanguage(const CStdStringList& available, CStdStr wanted) {
    CStdStr result = wanted.empty() ? GetSystemLocaleName() : wanted;
    while (!result.empty()) {
        if (available.contains(result))
            return result;
        const CStdStr equivalent = equivalentLanguage(available, result);
        if (!equivalent.empty())
            return equivalent;
        // Drops a region only when the third character is an underscore: "de_AT" is retried as
        // "de". A two-letter code that fails ends the loop with an empty result.
        result = (result.size() > 2 && result[2] == '_') ? result.Left(2) : CStdStr();
    }
    return result;
}

CStdStr ChooseLanguageOrDefault(const CStdStringList& available, CStdStr wanted) {
    const CStdStr chosen = ChooseLanguage(available, wanted);
    if (!chosen.empty())
        return chosen;
    // Worked example: with {"de", "fr"} available and "ja" wanted, "de" is returned. When "en" is
    // available, or nothing is, "en" is returned.
    if (!available.contains(kDefaultLanguage) && !available.empty())
        return available.front();
    return kDefaultLanguage;
}
