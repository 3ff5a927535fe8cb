#pragma once
// POSIX times as Windows file times: 100-nanosecond steps since 1601-01-01.

#include <cstdint>
#include <ctime>

namespace posix {

// 0 for a time before 1601.
inline std::uint64_t toFileTime(const timespec& when) {
    // Seconds from 1601-01-01 to 1970-01-01.
    constexpr long long epochOffset = 11644473600LL;
    if (when.tv_sec < -epochOffset)
        return 0;
    return static_cast<std::uint64_t>(when.tv_sec + epochOffset) * 10000000ULL +
           static_cast<std::uint64_t>(when.tv_nsec / 100);
}

} // namespace posix
