#include "../Drives.h"

#include "Win32.h"

namespace platform {

bool freeDiskSpace(const CStdStr& folder, std::uint64_t& bytesAvailable) {
    // No folder: the root of the current drive.
    ULARGE_INTEGER available;
    if (!::GetDiskFreeSpaceExA(folder.empty() ? nullptr : folder.c_str(), &available, nullptr,
                               nullptr))
        return false;
    bytesAvailable = available.QuadPart;
    return true;
}

// Each drive's root, "A:\" to "Z:\", from the logical drives' list.
std::vector<CStdStr> opticalDriveRoots() {
    std::vector<CStdStr> roots;
    const CStdStr list = win32::textFrom(
        [](char* buffer, DWORD size) { return ::GetLogicalDriveStringsA(size, buffer); });
    for (size_t at = 0; at < list.size();) {
        const size_t end = list.find('\0', at);
        const CStdStr root(list.substr(at, end == std::string::npos ? end : end - at));
        if (!root.empty() && ::GetDriveTypeA(root.c_str()) == DRIVE_CDROM)
            roots.push_back(root);
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return roots;
}

} // namespace platform
