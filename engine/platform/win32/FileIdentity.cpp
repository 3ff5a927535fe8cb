#include "../FileIdentity.h"

#include "../WinError.h"
#include "Win32.h"

namespace platform {

int getFileIdentity(const CStdStr& path, FileIdentity& identity) {
    if (path.empty())
        return winerr::PATH_NOT_FOUND;
    // No access asked and every sharing allowed, so files in use answer too;
    // backup semantics let a folder be opened.
    const HANDLE file =
        ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return win32::lastError();
    BY_HANDLE_FILE_INFORMATION info;
    const int error = win32::resultOf(::GetFileInformationByHandle(file, &info));
    ::CloseHandle(file);
    if (error == 0) {
        identity.volume = info.dwVolumeSerialNumber;
        identity.index = std::uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    }
    return error;
}

} // namespace platform
