/*
 * Opens a program file for reading on Windows and reads from it at given offsets, keeping no
 * shared file position.
 */
#include "../common/ProgramFile.h"

#include "Win32.h"

namespace common {

ProgramFile::ProgramFile(const std::string& nativePath) {
    // Sharing read, write and delete lets other handles keep using the file; a failed open leaves
    // the object without a handle.
    const HANDLE file = ::CreateFileA(nativePath.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    m_handle = reinterpret_cast<std::intptr_t>(file);
    LARGE_INTEGER size;
    // The size is recorded only for a disk file whose size the system reports.
    if (::GetFileType(file) == FILE_TYPE_DISK && ::GetFileSizeEx(file, &size))
        m_size = static_cast<uint64_t>(size.QuadPart);
}

ProgramFile::~ProgramFile() {
    if (m_handle != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

size_t ProgramFile::readSome(uint64_t offset, unsigned char* buffer, size_t count) const {
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    // One read takes at most 0x40000000 bytes so the count fits a DWORD; a request of 3 GiB
    // returns at most 1 GiB.
    const DWORD chunk = count > 0x40000000 ? 0x40000000 : DWORD(count);
    DWORD got = 0;
    // The OVERLAPPED offset places each read independently; a failure gives 0 bytes.
    if (!::ReadFile(reinterpret_cast<HANDLE>(m_handle), buffer, chunk, &got, &at))
        return 0;
    return got;
}

} // namespace common
