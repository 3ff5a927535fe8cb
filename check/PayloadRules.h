#pragma once
// The rules of the payload, the tree the copy installs: names Windows refuses or that collide
// ignoring case, paths too long once installed, links, and files that cannot be read.

#include <string>

#include "Package.h"
#include "Report.h"

void CheckPayload(const Package& package, Report& report);

// Why Windows refuses a file or folder name; empty when it takes it.
std::string RefusedNameReason(const std::string& name);
