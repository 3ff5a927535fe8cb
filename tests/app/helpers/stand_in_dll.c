/* A stand-in for a DLL, planted where a program must not look for DLLs: when any process loads
 * it, it leaves NAME.loaded beside itself. Every function it exports is this one do-nothing
 * function (the .def file the test writes names them). */
#include <windows.h>

BOOL WINAPI standInMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    WCHAR mark[MAX_PATH + 8];
    const DWORD length = GetModuleFileNameW(self, mark, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return TRUE;
    lstrcpyW(mark + length, L".loaded");
    HANDLE file = CreateFileW(mark, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return TRUE;
}

int standInFunction(void) {
    return 0;
}
