/*
 * Splits a search pattern at its last '\' or '/' into a folder and a name, and checks each part
 * before any search is made.
 */
#include "FindPattern.h"

#include "../Find.h"
#include "../WinError.h"
#include "WindowsPath.h"

namespace platform {

int splitFindPattern(const CStdStr& pattern, FindPattern& split) {
    const size_t separator = pattern.find_last_of("\\/");
    size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    // A pattern such as "C:*.txt" has no separator, so the drive's two characters become the
    // folder and "*.txt" becomes the name.
    if (nameStart == 0 && pathStart(pattern) == PathStart::Drive)
        nameStart = 2;
    split.folder = pattern.substr(0, nameStart);
    split.name = pattern.substr(nameStart);
    // Wildcards are matched only in the final name, never in a folder part.
    if (split.folder.find_first_of("*?") != std::string::npos)
        return winerr::INVALID_NAME;
    // A pattern that ends in a separator, such as "dir\", leaves no name to match.
    if (split.name.empty())
        return winerr::FILE_NOT_FOUND;
    // No entry name is longer; the bound also keeps the matcher's work small.
    if (split.name.size() >= static_cast<size_t>(kFindNameSize))
        return winerr::FILENAME_EXCED_RANGE;
    return winerr::SUCCESS;
}

} // namespace platform
