#pragma once
// A search pattern as every platform's folder search takes it apart and refuses it.

#include <string>

#include "../CStdStr.h"

namespace platform {

struct FindPattern {
    // Up to and with the last separator (or a drive's colon); empty for the current folder.
    CStdStr folder;
    // The wildcard pattern the folder's entries are matched against.
    std::string name;
};

// Splits pattern; the error a search answers for a pattern it cannot take (a wildcard in the
// folder, no name, a name no entry can have), or SUCCESS.
int splitFindPattern(const CStdStr& pattern, FindPattern& split);

} // namespace platform
