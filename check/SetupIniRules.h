#pragma once
// The rules of Setup.ini that hold whatever the language: its lines, its keys, the licence
// switch, the copy folder and the launch commands.

#include "Package.h"
#include "Report.h"

void CheckSetupIni(const Package& package, Report& report);

// The known key closest to an unknown name, for "did you mean"; empty when none is close.
CStdStr ClosestKey(const CStdStr& name);
