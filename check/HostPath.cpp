/*
 * Maps an engine path to the name this file system uses for it. HostPathOf keeps the path as
 * written when it exists, even as a dangling link. Otherwise it rebuilds the path one component at
 * a time, replacing each missing component with an entry of the same name, ignoring case, from its
 * folder.
 */
#include "HostPath.h"

#include <filesystem>

#include "platform/Files.h"

namespace fs = std::filesystem;

namespace {

bool equalNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CStdStr(a).EqualsNoCase(b.c_str());
}

// The entry of folder named like name ignoring case; the first in name order when several are.
fs::path entryIgnoringCase(const fs::path& folder, const std::string& name) {
    std::error_code error;
    fs::path found;
    // A folder that cannot be listed gives no entries, so found stays empty and the part is
    // appended as written; every part after it then stays as written too.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string candidate = entry.path().filename().string();
        if (equalNoCase(candidate, name) &&
            (found.empty() || candidate < found.filename().string()))
            found = entry.path();
    }
    return found;
}

} // namespace

std::string HostPathOf(const CStdStr& enginePath) {
    const fs::path literal = std::string(platform::displayPath(enginePath));
    std::error_code error;
    if (fs::exists(fs::symlink_status(literal, error)))
        return literal.string();
    fs::path resolved;
    for (const fs::path& part : literal) {
        const fs::path next = resolved / part;
        if (resolved.empty() || fs::exists(fs::symlink_status(next, error))) {
            resolved = next;
            continue;
        }
        const fs::path found = entryIgnoringCase(resolved, part.string());
        resolved = found.empty() ? next : found;
    }
    return resolved.string();
}
