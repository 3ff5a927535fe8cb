#include "../Find.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "../WinError.h"
#include "../common/FindOrder.h"
#include "../common/FindPattern.h"
#include "../common/WildcardPattern.h"
#include "FileTime.h"
#include "NativePath.h"

namespace platform {

struct FindSearch {
    std::string folder;
    // The folder as listed: each entry is looked at through it, not by its whole path again.
    int folderFd = -1;
    std::vector<std::string> names;
    size_t next = 0;

    FindSearch() = default;
    FindSearch(const FindSearch&) = delete;
    FindSearch& operator=(const FindSearch&) = delete;
    ~FindSearch() {
        if (folderFd >= 0)
            ::close(folderFd);
    }
};

namespace {

// False when the entry is gone or its name does not fit the record.
bool fillRecord(int folder, const std::string& name, FindData& data) {
    if (name.size() >= sizeof data.name)
        return false;
    struct stat info;
    // A link counts as what it points to; a dangling one as itself.
    if (::fstatat(folder, name.c_str(), &info, 0) != 0 &&
        ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    data = FindData();
    if (S_ISDIR(info.st_mode))
        data.attributes |= kAttributeDirectory;
    if (!(info.st_mode & S_IWUSR))
        data.attributes |= kAttributeReadOnly;
    if (data.attributes == 0)
        data.attributes = kAttributeNormal;
    // POSIX keeps no birth time; the status change time is the nearest.
    data.creationTime = posix::toFileTime(info.st_ctim);
    data.lastAccessTime = posix::toFileTime(info.st_atim);
    data.lastWriteTime = posix::toFileTime(info.st_mtim);
    data.size = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
    std::memcpy(data.name, name.c_str(), name.size() + 1);
    return true;
}

bool isFileSystemRoot(const struct stat& folder) {
    struct stat root;
    return ::stat("/", &root) == 0 && root.st_dev == folder.st_dev && root.st_ino == folder.st_ino;
}

// Matching names of the folder: the dots first (a drive root has none, as on
// Windows), then the rest in NTFS order. Names the engine cannot hold
// (a backslash would read as a separator) are left out.
int listMatches(const std::string& folder, const std::string& namePattern, FindSearch& search) {
    std::vector<std::string>& names = search.names;
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0)
        return (errno == ENOENT || errno == ENOTDIR) ? winerr::PATH_NOT_FOUND
                                                     : posix::winErrorFromErrno(errno);
    if (!S_ISDIR(info.st_mode))
        return winerr::PATH_NOT_FOUND;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return posix::winErrorFromErrno(errno);
    const WildcardPattern pattern(namePattern);
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && name.find('\\') == std::string::npos &&
            pattern.matches(name))
            found.push_back(name);
    }
    search.folderFd = ::fcntl(::dirfd(dir), F_DUPFD_CLOEXEC, 0);
    ::closedir(dir);
    if (search.folderFd < 0)
        return posix::winErrorFromErrno(errno);
    std::sort(found.begin(), found.end(), listsBefore);
    if (!isFileSystemRoot(info)) {
        for (const char* dots : {".", ".."}) {
            if (pattern.matches(dots))
                names.push_back(dots);
        }
    }
    names.insert(names.end(), found.begin(), found.end());
    return names.empty() ? winerr::FILE_NOT_FOUND : winerr::SUCCESS;
}

} // namespace

int findFirstFile(const CStdStr& pattern, FindHandle& handle, FindData& data) {
    handle = nullptr;
    FindPattern split;
    if (const int refused = splitFindPattern(pattern, split))
        return refused;
    auto search = std::make_unique<FindSearch>();
    search->folder = posix::toNative(split.folder);
    if (search->folder.empty())
        search->folder = ".";
    int result = listMatches(search->folder, split.name, *search);
    if (result == winerr::SUCCESS) {
        result = findNextFile(search.get(), data);
        // Every match vanished before it could be read.
        if (result == winerr::NO_MORE_FILES)
            result = winerr::FILE_NOT_FOUND;
    }
    if (result == winerr::SUCCESS)
        handle = search.release();
    return result;
}

int findNextFile(FindHandle handle, FindData& data) {
    if (!handle)
        return winerr::INVALID_HANDLE;
    while (handle->next < handle->names.size()) {
        if (fillRecord(handle->folderFd, handle->names[handle->next++], data))
            return winerr::SUCCESS;
    }
    return winerr::NO_MORE_FILES;
}

int findClose(FindHandle handle) {
    if (!handle)
        return winerr::INVALID_HANDLE;
    delete handle;
    return winerr::SUCCESS;
}

} // namespace platform
