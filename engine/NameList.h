#pragma once
// The lists of names the expansion of texts keeps while it runs (the texts and the system
// variables being expanded), which it searches ignoring case as it matches references.

#include <vector>

#include "platform/CStdStr.h"

inline bool containsName(const std::vector<CStdStr>& names, const CStdStr& name) {
    for (const CStdStr& entry : names) {
        if (entry.EqualsNoCase(name.c_str()))
            return true;
    }
    return false;
}
