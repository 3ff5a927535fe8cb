#pragma once
// The rules of the licence file: App_File names a file for every language, and its bytes are
// text in the encoding the licence page reads it in.

#include "Package.h"
#include "Report.h"

void CheckLicence(const Package& package, Report& report);
