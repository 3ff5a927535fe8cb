#pragma once
// kendry-check: a package folder read with the program's own code and held against every rule.

#include <string>

#include "Report.h"

// Exit statuses of the checker.
constexpr int CHECK_CLEAN = 0;      // no finding, or warnings and notes only
constexpr int CHECK_ERRORS = 1;     // at least one error
constexpr int CHECK_UNREADABLE = 2; // no Setup.ini that could be read

// Checks the package in the folder (as this system names it) into report; the exit status.
int CheckPackage(const std::string& folder, Report& report);
