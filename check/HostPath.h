#pragma once
// The package's files as this system names them, for the checks that look at files themselves
// (links, permissions) rather than through the engine.

#include <string>

#include "platform/CStdStr.h"

// The engine path as this system writes it; where it does not exist as written, each folder
// and name is found ignoring letter case, as the engine finds them.
std::string HostPathOf(const CStdStr& enginePath);
