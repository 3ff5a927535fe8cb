#pragma once
// The fixed map between Windows language identifiers (LANGIDs) and locale
// names such as en_US: the language texts name their files by it, and the
// POSIX locale is read through it.

#include "CStdStr.h"

// The locale name of a LANGID; "en_US" for identifiers the map does not list.
CStdStr LangIdToLocaleName(int langId);

// The map of LangIdToLocaleName read backwards: the first LANGID whose name
// is localeName (case ignored), else the first one of the same language (the
// part before "_"); en_US and English without a listed country give 1033.
// 0 when the language is not in the map.
int LocaleNameToLangId(const CStdStr& localeName);
