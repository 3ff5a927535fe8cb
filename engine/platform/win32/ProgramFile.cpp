#include "../common/ProgramFile.h"

#include "Win32.h"

namespace common {

ProgramFile::ProgramFile(const std::string& nativePath) {
    const HANDLE file = ::CreateFileA(nativePath.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    m_handle = reinterpret_cast<std::intptr_t>(file);
    LARGE_INTEGER size;
    if (::GetFileType(file) == FILE_TYPE_DISK && ::GetFileSizeEx(file, &size))
        m_size = static_cast<uint64_t>(size.QuadPart);
}

ProgramFile::~ProgramFile() {
    if (m_handle != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

bool ProgramFile::read(uint64_t offset, size_t count, std::vector<unsigned char>& out) const {
    if (!holds(offset, count))
        return false;
    out.resize(count);
    size_t done = 0;
    while (done < count) {
        OVERLAPPED at = {};
        at.Offset = static_cast<DWORD>(offset + done);
        at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
        const DWORD chunk = count - done > 0x40000000 ? 0x40000000 : DWORD(count - done);
        DWORD got = 0;
        if (!::ReadFile(reinterpret_cast<HANDLE>(m_handle), out.data() + done, chunk, &got, &at) ||
            got == 0)
            return false;
        done += got;
    }
    return true;
}

} // namespace common
