#pragma once
// What the Windows behaviour tests ask of the system directly: a file held
// open by "another program", and the pending renames of the next start.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace windows_test {

// Holds a file open with the given sharing for the object's lifetime.
class HeldFile {
public:
    HeldFile(const std::string& path, DWORD sharing)
        : m_handle(::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, sharing, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldFile() {
        if (isOpen())
            ::CloseHandle(m_handle);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

const char* const kSessionManagerKey = "System\\CurrentControlSet\\Control\\Session Manager";
const char* const kPendingRenamesValue = "PendingFileRenameOperations";

// The strings of the machine's pending renames, source and destination by
// turns; empty when there are none.
inline std::vector<std::string> pendingRenames() {
    std::vector<std::string> entries;
    HKEY key;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManagerKey, 0, KEY_QUERY_VALUE, &key) != 0)
        return entries;
    DWORD type = 0;
    DWORD size = 0;
    std::string data;
    if (::RegQueryValueExA(key, kPendingRenamesValue, nullptr, &type, nullptr, &size) == 0) {
        data.resize(size);
        ::RegQueryValueExA(key, kPendingRenamesValue, nullptr, &type,
                           reinterpret_cast<BYTE*>(&data[0]), &size);
        data.resize(size);
    }
    ::RegCloseKey(key);
    // Pairs of a source and a destination, which is empty for a deletion; an
    // empty source ends the list.
    size_t at = 0;
    while (at < data.size() && data[at] != '\0') {
        for (int half = 0; half < 2 && at <= data.size(); ++half) {
            const size_t end = std::min(data.find('\0', at), data.size());
            entries.push_back(data.substr(at, end - at));
            at = end + 1;
        }
    }
    return entries;
}

// Forgets the pending renames, so one test's do not reach the next start.
inline void clearPendingRenames() {
    HKEY key;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManagerKey, 0, KEY_SET_VALUE, &key) != 0)
        return;
    ::RegDeleteValueA(key, kPendingRenamesValue);
    ::RegCloseKey(key);
}

} // namespace windows_test
