#pragma once
// The rules of the language texts: the lines of every language file, the texts the program and
// Setup.ini ask for in every language, the references between texts, and which language a
// request ends up with through LangConv.ini.

#include "Package.h"
#include "Report.h"

void CheckLanguages(const Package& package, Report& report);
