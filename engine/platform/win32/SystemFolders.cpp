/*
 * Finds the system's standard folders as strings. Most go through win32::textFrom with a lambda
 * that makes one call into the given buffer and returns the call's length result. The spooler
 * folders share one lambda that differs only in the entry point called. Only the temporary folder
 * loses a closing backslash, and the documents folder uses a fixed buffer instead.
 */
#include "../SystemFolders.h"

#include "Win32.h"
#include <shlobj.h>
#include <winspool.h>

namespace platform {
namespace {

// Folders come without a closing backslash, except a drive's root.
CStdStr withoutClosingSeparator(CStdStr folder) {
    // Requiring more than three characters keeps a root such as "C:\" whole, while "C:\Temp\"
    // becomes "C:\Temp".
    if (folder.size() > 3 && folder.back() == '\\')
        folder.pop_back();
    return folder;
}

using SpoolerFolderCall = BOOL(WINAPI*)(LPSTR, LPSTR, DWORD, LPBYTE, DWORD, LPDWORD);

// The spooler's folders for this machine and the environment it runs in.
CStdStr spoolerFolder(SpoolerFolderCall call) {
    return win32::textFrom([call](char* buffer, DWORD size) -> DWORD {
        DWORD needed = 0;
        // Level 1 with a null server and environment; on success the buffer holds a terminated
        // string, whose length is returned.
        if (call(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(buffer), size, &needed))
            return static_cast<DWORD>(std::char_traits<char>::length(buffer));
        // A short buffer returns the bytes needed, asking for a larger buffer; any other failure
        // returns 0.
        return ::GetLastError() == ERROR_INSUFFICIENT_BUFFER ? needed : 0;
    });
}

} // namespace

CStdStr windowsFolder() {
    return win32::textFrom(
        [](char* buffer, DWORD size) { return ::GetWindowsDirectoryA(buffer, size); });
}

CStdStr systemFolder() {
    return win32::textFrom(
        [](char* buffer, DWORD size) { return ::GetSystemDirectoryA(buffer, size); });
}

CStdStr temporaryFolder() {
    // GetTempPathA returns its path with a closing backslash, which is stripped here.
    return withoutClosingSeparator(
        win32::textFrom([](char* buffer, DWORD size) { return ::GetTempPathA(size, buffer); }));
}

CStdStr currentFolder() {
    return win32::textFrom(
        [](char* buffer, DWORD size) { return ::GetCurrentDirectoryA(size, buffer); });
}

// A full buffer means the name was cut: the call asks for more.
CStdStr runningProgramFile() {
    return win32::textFrom([](char* buffer, DWORD size) -> DWORD {
        const DWORD length = ::GetModuleFileNameA(nullptr, buffer, size);
        // The result is the length when the name fits; a cut name asks for twice the buffer, so
        // 260 becomes 520.
        return length >= size ? size * 2 : length;
    });
}

CStdStr printerDriverFolder() {
    return spoolerFolder(&::GetPrinterDriverDirectoryA);
}

CStdStr printProcessorFolder() {
    return spoolerFolder(&::GetPrintProcessorDirectoryA);
}

CStdStr documentsFolder() {
    char folder[MAX_PATH + 1] = {};
    // A failure gives an empty string; the buffer holds MAX_PATH characters plus one, the size the
    // call writes into.
    if (FAILED(::SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return CStdStr();
    return CStdStr(folder);
}

} // namespace platform
