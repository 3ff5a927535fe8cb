#pragma once
// The language texts: one language file chosen for the user, with the
// language-neutral Common.nls and OEM.nls merged over it, and the locale
// helpers that choose it.

#include "IniFile.h"
#include "LanguageTable.h"
#include "PathObject.h"
#include "SortedList.h"
#include "platform/CStdStr.h"
#include "platform/LocaleNames.h"

class Resolver;

// Every text the installer shows, keyed by section and entry.
extern IniFile theTextStore;

// Key names the product reserves in the store.
extern const CStdStr NLS_KEY_MODEL;
extern const CStdStr NLS_KEY_MANUFACTURER;
extern const CStdStr NLS_KEY_REGISTRY_PATH;
extern const CStdStr NLS_KEY_DISK_SPACE;
extern const CStdStr NLS_KEY_SYSTEM_RAM;
extern const CStdStr NLS_KEY_PROCESSOR_SPEED;
extern const CStdStr NLS_KEY_PID;
extern const CStdStr NLS_KEY_VID;
extern const CStdStr NLS_KEY_DEVICE_ID;
extern const CStdStr NLS_LOCALE_TO_NAME;

namespace NlsFile {

// Chooses the language from requested (or the user's locale when it is
// empty), LangConv.ini and the .nls files of folder, and loads it with
// Common.nls and OEM.nls over it.
bool InitializeFromFiles(PathObject folder, CStdStr requested);
// The language a request stands for before the files are consulted: LangConv.ini's conversion
// of it, else the locale name of a LANGID number, else the request itself.
CStdStr ConvertLanguage(PathObject folder, const CStdStr& requested);
// With a language: replaces the store by the file. Without: merges it in.
bool LoadFile(const CStdStr& path, const CStdStr& language);
// The text of "Name" (section Global) or "Section.Name", with "\n" turned
// into line breaks and its references expanded; empty when it is missing.
CStdStr GetText(const CStdStr& key);
// The same within an expansion already under way, which the resolver carries.
CStdStr GetText(const CStdStr& key, Resolver& within);
// The text of key as the store holds it, unexpanded; false when the store has no such entry.
bool FindText(const CStdStr& key, CStdStr& value);
// False for a placeholder such as #DefaultFont#.
bool IsTextDefined(const CStdStr& text);
CStdStr GetCurrentLanguage();
// The languages whose files the last InitializeFromFiles found.
const CStdStringList& GetAvailableLanguages();

} // namespace NlsFile

// language_COUNTRY of the user's locale, such as de_DE.
CStdStr GetSystemLocaleName();
CStdStr GetUserLocaleName();
int GetUserLanguageNumber();

// The name in available that serves wanted best (wanted itself, an
// equivalent name, or its language without the country); empty when none.
CStdStr ChooseLanguage(const CStdStringList& available, CStdStr wanted);
// ChooseLanguage, else "en", else the first available language.
CStdStr ChooseLanguageOrDefault(const CStdStringList& available, CStdStr wanted);
