#include "../Files.h"

#include "Win32.h"

namespace platform {

std::FILE* openFile(const CStdStr& path, const char* mode) {
    return path.empty() ? nullptr : std::fopen(path.c_str(), mode);
}

namespace {

// A regular file on a disk: no folder, device, pipe or link. Only the attributes are asked
// for: the full file information also asks for the volume's serial number, which Wine fetches
// from its mount manager in another process, for every line.
bool isRegularFile(HANDLE file) {
    FILE_ATTRIBUTE_TAG_INFO info;
    return ::GetFileType(file) == FILE_TYPE_DISK &&
           ::GetFileInformationByHandleEx(file, FileAttributeTagInfo, &info, sizeof info) &&
           !(info.FileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

} // namespace

bool appendToLogFile(const CStdStr& path, const char* data, size_t size) {
    if (path.empty())
        return false;
    // The link itself is opened, not what it leads to, so a planted link
    // cannot redirect the append.
    const HANDLE file =
        ::CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = isRegularFile(file);
    while (ok && size > 0) {
        DWORD written = 0;
        const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        ok = ::WriteFile(file, data, chunk, &written, nullptr) && written > 0;
        data += written;
        size -= written;
    }
    ::CloseHandle(file);
    return ok;
}

bool pathExists(const CStdStr& path) {
    return !path.empty() && ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Engine paths are Windows paths already.
CStdStr displayPath(const CStdStr& path) {
    return path;
}

// Windows takes "/" for "\\" too, as people type it; the engine's path handling splits at "\\".
CStdStr enginePath(const char* nativePath) {
    CStdStr path(nativePath ? nativePath : "");
    path.Replace('/', '\\');
    return path;
}

} // namespace platform
