#pragma once
// Folders the file search tests walk: a pattern inside a test's folder, and
// the names a search finds for it.

#include <vector>

#include "FileFind.h"
#include "PathObject.h"
#include "TestSupport.h"

namespace find_fixtures {

inline std::vector<CStdStr> namesFound(const PathObject& pattern) {
    std::vector<CStdStr> names;
    for (FileFind find(pattern); find.hasEntry(); find.next())
        names.push_back(find.name());
    return names;
}

inline PathObject patternIn(const testing_support::TempDir& dir, const char* name) {
    PathObject pattern;
    pattern.setDirectory(dir.enginePath());
    pattern.setName(name);
    return pattern;
}

} // namespace find_fixtures
