#pragma once
// What the Windows layer's sources share: the SDK headers, taken in one way.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <string>

#include "../CStdStr.h"

namespace platform::win32 {

// The calling thread's last Windows error, as the engine's error codes count.
inline int lastError() {
    return static_cast<int>(::GetLastError());
}

// 0 when the call succeeded, else the Windows error it left.
inline int resultOf(BOOL succeeded) {
    return succeeded ? 0 : lastError();
}

inline std::uint64_t fileTimeValue(const FILETIME& time) {
    return std::uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

// The text a call of the "fill this buffer, or say how much you need" kind
// gives: call(buffer, size) returns the length written without the NUL, a
// needed size larger than the buffer, or 0 on failure (empty text).
template <typename Call> CStdStr textFrom(Call call) {
    std::string buffer(MAX_PATH + 1, '\0');
    for (int tries = 0; tries < 8; ++tries) {
        const DWORD length = call(&buffer[0], static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return CStdStr();
        if (length < buffer.size()) {
            buffer.resize(length);
            return CStdStr(buffer);
        }
        buffer.assign(std::size_t(length) + 1, '\0');
    }
    return CStdStr();
}

} // namespace platform::win32
