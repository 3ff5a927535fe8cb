#include "../FileSystem.h"

#include <atomic>
#include <cstring>
#include <map>

#include "../FaultInjection.h"
#include "../WinError.h"
#include "../common/Native.h"
#include "Win32.h"

namespace platform {

static_assert(kAttributeReadOnly == FILE_ATTRIBUTE_READONLY);
static_assert(kAttributeDirectory == FILE_ATTRIBUTE_DIRECTORY);
static_assert(kAttributeNormal == FILE_ATTRIBUTE_NORMAL);
static_assert(kAttributeReparsePoint == FILE_ATTRIBUTE_REPARSE_POINT);
static_assert(kInvalidAttributes == INVALID_FILE_ATTRIBUTES);
static_assert(winerr::SHARING_VIOLATION == ERROR_SHARING_VIOLATION);
static_assert(winerr::ACCESS_DENIED == ERROR_ACCESS_DENIED);
static_assert(winerr::DIR_NOT_EMPTY == ERROR_DIR_NOT_EMPTY);
static_assert(winerr::ALREADY_EXISTS == ERROR_ALREADY_EXISTS);
static_assert(winerr::DIRECTORY == ERROR_DIRECTORY);

namespace {

CStdStr folderOf(const CStdStr& path) {
    const size_t separator = path.find_last_of("\\/");
    if (separator == std::string::npos)
        return path.size() >= 2 && path[1] == ':' ? CStdStr(path.substr(0, 2)) : CStdStr();
    return CStdStr(path.substr(0, separator + 1));
}

// A name beside the destination that no other copy in this process or
// another takes at the same time.
CStdStr copyTemporaryName(const CStdStr& destination) {
    static std::atomic<unsigned> counter{0};
    return folderOf(destination) +
           CStdStr::Formatted(".kendry-copy-%lx-%x.tmp", ::GetCurrentProcessId(),
                              counter.fetch_add(1, std::memory_order_relaxed));
}

// The destination opened for writing as CopyFileA opens it, and closed at
// once: a file in use or read-only answers as it would to CopyFileA, before
// any work is done. A missing destination is no obstacle.
int checkDestination(const CStdStr& destination) {
    const HANDLE file = ::CreateFileA(destination.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file);
        return 0;
    }
    const int error = win32::lastError();
    return error == ERROR_FILE_NOT_FOUND ? 0 : error;
}

bool isSeparator(char ch) {
    return ch == '\\' || ch == '/';
}

// The folder below which no junction or link may be passed through, and the folders below it
// found to be plain folders. Windows offers no lookup that refuses links on the way, so a write
// checks the folders on its way first. Each folder is checked once and then held open without
// delete sharing until the confinement ends, so that it cannot be renamed, removed or swapped
// for a junction after its check; nor can others open it for writing, which a folder needs to
// become a junction itself.
struct Confinement {
    CStdStr root;
    std::map<CStdStr, HANDLE> held;

    void release() {
        for (const auto& entry : held)
            ::CloseHandle(entry.second);
        held.clear();
    }
};

Confinement& confinement() {
    static Confinement state;
    return state;
}

// Spelled as the write spells it: another spelling of a held folder is checked and held again,
// which costs a call, while upper-casing could make two names of a multi-byte code page one.
CStdStr heldKey(const CStdStr& folder) {
    CStdStr key = folder;
    key.Replace('/', '\\');
    return key;
}

// 0 for a plain folder (now held) or nothing at all; ACCESS_DENIED for a junction or link.
int holdFolder(const CStdStr& folder) {
    std::map<CStdStr, HANDLE>& held = confinement().held;
    const CStdStr key = heldKey(folder);
    if (held.count(key))
        return 0;
    const HANDLE handle =
        ::CreateFileA(folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Held by someone who lets no one else in: looked at the slower way, without holding.
        const DWORD attributes = ::GetFileAttributesA(folder.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
                   ? winerr::ACCESS_DENIED
                   : 0;
    }
    FILE_ATTRIBUTE_TAG_INFO info;
    if (!::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info) ||
        (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        ::CloseHandle(handle);
        return winerr::ACCESS_DENIED;
    }
    held.emplace(key, handle);
    return 0;
}

// The layer's own renaming or removal of a folder it holds is not refused by its hold, nor by
// the holds on the folders below it.
void releaseFolder(const CStdStr& folder) {
    std::map<CStdStr, HANDLE>& held = confinement().held;
    const CStdStr key = heldKey(folder);
    for (auto at = held.lower_bound(key);
         at != held.end() && at->first.compare(0, key.size(), key) == 0;) {
        if (at->first.size() > key.size() && at->first[key.size()] != '\\') {
            ++at;
            continue;
        }
        ::CloseHandle(at->second);
        at = held.erase(at);
    }
}

int checkConfined(const CStdStr& path) {
    const CStdStr& root = confinement().root;
    if (root.empty() || path.size() <= root.size() + 1 || !isSeparator(path[root.size()]) ||
        ::_strnicmp(path.c_str(), root.c_str(), root.size()) != 0)
        return 0;
    for (size_t at = path.find_first_of("\\/", root.size() + 1); at != std::string::npos;
         at = path.find_first_of("\\/", at + 1)) {
        if (int error = holdFolder(path.substr(0, at)))
            return error;
    }
    return 0;
}

int checkConfined(const CStdStr& first, const CStdStr& second) {
    const int error = checkConfined(first);
    return error ? error : checkConfined(second);
}

bool isCopyTemporary(const char* name) {
    const size_t length = std::strlen(name);
    return std::strncmp(name, ".kendry-copy-", 13) == 0 && length > 17 &&
           ::_stricmp(name + length - 4, ".tmp") == 0;
}

} // namespace

int removeInterruptedCopies(const CStdStr& folder) {
    if (folder.empty())
        return 0;
    const CStdStr base = isSeparator(folder.back()) ? folder : CStdStr(folder + "\\");
    WIN32_FIND_DATAA entry;
    const HANDLE search = ::FindFirstFileA((base + ".kendry-copy-*.tmp").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int removed = 0;
    do {
        // A copy still under way holds its file open without letting it be deleted.
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            isCopyTemporary(entry.cFileName) && ::DeleteFileA((base + entry.cFileName).c_str()))
            ++removed;
    } while (::FindNextFileA(search, &entry));
    ::FindClose(search);
    return removed;
}

ConfinedFolder::ConfinedFolder(const CStdStr& folder) {
    CStdStr root = folder;
    while (root.size() > 1 && isSeparator(root.back()))
        root.pop_back();
    confinement().root = root;
}

ConfinedFolder::~ConfinedFolder() {
    confinement().release();
    confinement().root.clear();
}

int native::getTempFileName(const CStdStr& folder, const CStdStr& prefix, CStdStr& created) {
    if (folder.empty())
        return winerr::PATH_NOT_FOUND;
    if (int error = checkConfined(folder + "\\"))
        return error;
    char name[MAX_PATH + 1] = {};
    if (::GetTempFileNameA(folder.c_str(), prefix.c_str(), 0, name) == 0) {
        const int error = win32::lastError();
        // The system says "no folder" for a folder that is not there too.
        return error == ERROR_DIRECTORY && getFileAttributes(folder) == kInvalidAttributes
                   ? winerr::PATH_NOT_FOUND
                   : error;
    }
    created = name;
    return 0;
}

int getCurrentDirectory(CStdStr& folder) {
    folder = win32::textFrom(
        [](char* buffer, DWORD size) { return ::GetCurrentDirectoryA(size, buffer); });
    return folder.empty() ? win32::lastError() : 0;
}

int native::setCurrentDirectory(const CStdStr& folder) {
    if (::SetCurrentDirectoryA(folder.c_str()))
        return 0;
    const int error = win32::lastError();
    // Wine calls a file named with a closing separator an invalid name;
    // Windows says it is no folder.
    CStdStr named = folder;
    while (named.size() > 3 && (named.back() == '\\' || named.back() == '/'))
        named.pop_back();
    const std::uint32_t attributes = getFileAttributes(named);
    if (error == ERROR_INVALID_NAME && attributes != kInvalidAttributes &&
        !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return winerr::DIRECTORY;
    return error;
}

int native::createDirectory(const CStdStr& path) {
    if (int error = checkConfined(path))
        return error;
    return win32::resultOf(::CreateDirectoryA(path.c_str(), nullptr));
}

std::uint32_t getFileAttributes(const CStdStr& path) {
    return path.empty() ? kInvalidAttributes : ::GetFileAttributesA(path.c_str());
}

int native::setFileAttributes(const CStdStr& path, std::uint32_t attributes) {
    if (int error = checkConfined(path))
        return error;
    // No bit left means a plain file, which Windows spells with a bit of its own.
    return win32::resultOf(
        ::SetFileAttributesA(path.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL));
}

int native::getLastWriteTime(const CStdStr& path, std::uint64_t& fileTime) {
    // Opened to read attributes only, so a file another program holds still answers.
    const HANDLE file = ::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return win32::lastError();
    FILETIME written = {};
    const int error = win32::resultOf(::GetFileTime(file, nullptr, nullptr, &written));
    ::CloseHandle(file);
    if (error == 0)
        fileTime = win32::fileTimeValue(written);
    return error;
}

// CopyFileA writes the destination in place, so a copy that fails half way
// would leave a broken file: the copy goes to a name beside it first and
// takes the destination's name only when complete. Each step may be failed
// on purpose.
int native::copyFile(const CStdStr& source, const CStdStr& destination) {
    const auto step = [&] { return injectedFault(FileOperation::CopyStep, source, destination); };
    if (int error = checkConfined(source, destination))
        return error;
    const std::uint32_t attributes = getFileAttributes(destination);
    if (attributes != kInvalidAttributes &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        return winerr::ACCESS_DENIED;
    if (int error = step())
        return error;
    // A destination that is not there cannot be in use: no second look.
    if (attributes != kInvalidAttributes) {
        if (int error = checkDestination(destination))
            return error;
    }
    const CStdStr temporary = copyTemporaryName(destination);
    int error = step();
    if (!error)
        error = win32::resultOf(::CopyFileA(source.c_str(), temporary.c_str(), TRUE));
    if (!error)
        error = step();
    if (!error) {
        if (::MoveFileExA(temporary.c_str(), destination.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return 0;
        error = win32::lastError();
        // Someone holds the destination open who lets it be written but not
        // renamed over: it is in use.
        if (error == ERROR_ACCESS_DENIED && getFileAttributes(destination) != kInvalidAttributes)
            error = winerr::SHARING_VIOLATION;
    }
    // The copy keeps the source's attributes, read-only among them.
    ::SetFileAttributesA(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileA(temporary.c_str());
    return error;
}

int native::moveFile(const CStdStr& source, const CStdStr& destination) {
    if (int error = checkConfined(source, destination))
        return error;
    releaseFolder(source);
    return win32::resultOf(::MoveFileA(source.c_str(), destination.c_str()));
}

int native::deleteFile(const CStdStr& path) {
    if (int error = checkConfined(path))
        return error;
    return win32::resultOf(::DeleteFileA(path.c_str()));
}

int native::removeDirectory(const CStdStr& path) {
    if (int error = checkConfined(path))
        return error;
    releaseFolder(path);
    return win32::resultOf(::RemoveDirectoryA(path.c_str()));
}

// Windows records the rename (or, without a destination, the deletion) in the
// registry's PendingFileRenameOperations and carries it out at the next start.
int moveFileAtRestart(const CStdStr& source, const CStdStr& destination) {
    const char* target = destination.empty() ? nullptr : destination.c_str();
    const DWORD flags = MOVEFILE_DELAY_UNTIL_REBOOT | (target ? MOVEFILE_REPLACE_EXISTING : 0);
    return win32::resultOf(::MoveFileExA(source.c_str(), target, flags));
}

int getShortPathName(const CStdStr& path, CStdStr& shortPath) {
    shortPath = win32::textFrom([&path](char* buffer, DWORD size) {
        return ::GetShortPathNameA(path.c_str(), buffer, size);
    });
    return shortPath.empty() ? win32::lastError() : 0;
}

// The calls of the ANSI forms take no longer path; Wine's MoveFileExA does,
// but then its DeleteFileA cannot remove what it moved there.
int checkPathLength(const CStdStr& path) {
    return path.size() >= MAX_PATH ? winerr::FILENAME_EXCED_RANGE : 0;
}

} // namespace platform
