#pragma once
// The rules of the programs: the installer program beside Setup.ini, and the set-up program
// the launch commands name, which must be where the command says once the copy is done.

#include "Package.h"
#include "Report.h"

void CheckPrograms(const Package& package, Report& report);
