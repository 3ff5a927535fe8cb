#include "../Find.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "../WinError.h"
#include "../common/FindOrder.h"
#include "../common/FindPattern.h"
#include "../common/WildcardPattern.h"
#include "Win32.h"

namespace platform {

static_assert(kFindNameSize == MAX_PATH);
static_assert(kFindShortNameSize == sizeof(WIN32_FIND_DATAA::cAlternateFileName));

// Windows lists entries in the order of the volume's own index, which is
// NTFS's order only on NTFS: the matches are read whole and put in that order.
struct FindSearch {
    std::vector<WIN32_FIND_DATAA> entries;
    size_t next = 0;
};

namespace {

void fillRecord(const WIN32_FIND_DATAA& entry, FindData& data) {
    data = FindData();
    data.attributes = entry.dwFileAttributes;
    data.creationTime = win32::fileTimeValue(entry.ftCreationTime);
    data.lastAccessTime = win32::fileTimeValue(entry.ftLastAccessTime);
    data.lastWriteTime = win32::fileTimeValue(entry.ftLastWriteTime);
    data.size = std::uint64_t(entry.nFileSizeHigh) << 32 | entry.nFileSizeLow;
    std::memcpy(data.name, entry.cFileName, sizeof data.name);
    std::memcpy(data.shortName, entry.cAlternateFileName, sizeof data.shortName);
    data.name[sizeof data.name - 1] = '\0';
    data.shortName[sizeof data.shortName - 1] = '\0';
}

// The last component: what follows the last separator or a drive's colon.
// Wine's search does not match wildcards as Windows does: every entry of the
// folder is read and matched here.
int readMatches(const CStdStr& folder, const std::string& name,
                std::vector<WIN32_FIND_DATAA>& entries) {
    WIN32_FIND_DATAA entry;
    const HANDLE search = ::FindFirstFileA((folder + "*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        const int error = win32::lastError();
        // A file where the folder should be is no folder.
        const DWORD attributes = ::GetFileAttributesA(folder.empty() ? "." : folder.c_str());
        const bool isFolder =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        return isFolder ? error : winerr::PATH_NOT_FOUND;
    }
    const WildcardPattern pattern(name);
    do {
        if (pattern.matches(entry.cFileName))
            entries.push_back(entry);
    } while (::FindNextFileA(search, &entry));
    const int error = ::GetLastError() == ERROR_NO_MORE_FILES ? 0 : win32::lastError();
    ::FindClose(search);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
                         return listsBefore(a.cFileName, b.cFileName);
                     });
    if (error == 0 && entries.empty())
        return winerr::FILE_NOT_FOUND;
    return error;
}

} // namespace

int findFirstFile(const CStdStr& pattern, FindHandle& handle, FindData& data) {
    handle = nullptr;
    FindPattern split;
    if (const int refused = splitFindPattern(pattern, split))
        return refused;
    auto search = std::make_unique<FindSearch>();
    if (int error = readMatches(split.folder, split.name, search->entries))
        return error;
    fillRecord(search->entries[search->next++], data);
    handle = search.release();
    return 0;
}

int findNextFile(FindHandle handle, FindData& data) {
    if (!handle)
        return winerr::INVALID_HANDLE;
    if (handle->next == handle->entries.size())
        return winerr::NO_MORE_FILES;
    fillRecord(handle->entries[handle->next++], data);
    return 0;
}

int findClose(FindHandle handle) {
    if (!handle)
        return winerr::INVALID_HANDLE;
    delete handle;
    return 0;
}

} // namespace platform
