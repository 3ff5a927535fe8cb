#pragma once
// The rules of what the pages make of the resolved Setup.ini texts in every language: the
// markup of the headers, footers and buttons, plain titles, and the progress line's format.

#include "Package.h"
#include "Report.h"

void CheckPageTexts(const Package& package, Report& report);

// The parts of a progress line that show as written: every "%" that is not "%%" or the first
// "%s". Empty when the format is sound.
std::vector<std::string> StrayConversions(const CStdStr& format);
