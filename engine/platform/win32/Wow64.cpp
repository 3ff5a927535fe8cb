#include "../Wow64.h"

#include <windows.h>

#include "../common/Native.h"

namespace platform::native {

// Looked up at run time: the call is missing from the oldest systems, and
// there no process runs under WOW64.
bool isWow64Process() {
    using IsWow64ProcessCall = BOOL(WINAPI*)(HANDLE, PBOOL);
    const HMODULE kernel = ::GetModuleHandleA("kernel32");
    if (!kernel)
        return false;
    const auto call = reinterpret_cast<IsWow64ProcessCall>(
        reinterpret_cast<void*>(::GetProcAddress(kernel, "IsWow64Process")));
    BOOL wow64 = FALSE;
    return call && call(::GetCurrentProcess(), &wow64) && wow64;
}

} // namespace platform::native
