/*
 * Expands environment variables in a text into the caller's string, calling the system again with
 * a larger buffer until the result fits.
 */
#include "../Environment.h"

#include "Win32.h"

namespace platform {

int expandEnvironmentStrings(const CStdStr& text, CStdStr& expanded) {
    expanded.clear();
    if (text.empty())
        return 0;
    // The first try leaves room for expansions longer than the text.
    std::string buffer(text.size() + MAX_PATH, '\0');
    for (;;) {
        // The size counts the terminating NUL.
        const DWORD needed = ::ExpandEnvironmentStringsA(text.c_str(), &buffer[0],
                                                         static_cast<DWORD>(buffer.size()));
        if (needed == 0)
            return win32::lastError();
        if (needed <= buffer.size()) {
            buffer.resize(needed - 1);
            expanded = buffer;
            return 0;
        }
        // A count above the buffer's size is the size the call needs, so the next pass fits.
        buffer.assign(needed, '\0');
    }
}

} // namespace platform
