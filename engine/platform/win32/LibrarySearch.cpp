#include "../LibrarySearch.h"

#include "SystemLibrary.h"

#include <delayimp.h>

namespace platform {
namespace {

// Constant-initialised, so it holds before the C runtime has run: the entry point sets it first.
LibrarySearch theSearch = LibrarySearch::Unrestricted;

// The common controls are named to the loader as they are, so that the manifest's side-by-side
// entry still picks version 6; a full path would bypass it.
bool keepsItsName(const char* dll) {
    return ::lstrcmpiA(dll, "comctl32.dll") == 0;
}

// Stands in for the missing default directories: a delay-loaded DLL is named by its full path
// in the system folder.
FARPROC WINAPI loadDelayedFromSystemFolder(unsigned notice, PDelayLoadInfo info) {
    if (notice != dliNotePreLoadLibrary || !info || !info->szDll)
        return nullptr;
    return reinterpret_cast<FARPROC>(win32::loadSystemLibrary(info->szDll));
}

} // namespace

namespace win32 {

HMODULE loadSystemLibrary(const char* dll) {
    if (keepsItsName(dll))
        return ::LoadLibraryA(dll);
    char path[MAX_PATH];
    const UINT folder = ::GetSystemDirectoryA(path, MAX_PATH);
    const int name = ::lstrlenA(dll);
    if (folder == 0 || folder + 1 + name >= MAX_PATH)
        return nullptr;
    path[folder] = '\\';
    ::lstrcpyA(path + folder + 1, dll);
    return ::LoadLibraryA(path);
}

void restrictLibrarySearch() {
    // An empty DLL folder takes the current folder out of the search order.
    ::SetDllDirectoryW(L"");
    using SetDefaultDllDirectoriesCall = BOOL(WINAPI*)(DWORD);
    const auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesCall>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
    if (setDefault && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        theSearch = LibrarySearch::SystemFolderOnly;
        return;
    }
    __pfnDliNotifyHook2 = loadDelayedFromSystemFolder;
    theSearch = LibrarySearch::DelayLoadsFromSystemFolder;
}

} // namespace win32

LibrarySearch libraryLoadSearch() {
    return theSearch;
}

} // namespace platform
