// The entry points of the programs a package carries, named to the linker by
// kendry_windows_program(). Before them only kernel32 and msvcrt are loaded, the program's two
// static imports and both among the system's known DLLs. They limit the DLL search to the system
// folder, then load every delay-loaded DLL from there, so that the C runtime, the constructors
// of static objects and the toolkit find them loaded as if they were imported statically.
#include "SystemLibrary.h"

#include <DelayLoadedDlls.h>

extern "C" {

// The C runtime's own entry points, which set it up and call WinMain or main.
int WinMainCRTStartup(void);
int mainCRTStartup(void);

} // extern "C"

namespace {

// Loaded by name while the pages draw, by the toolkit and by the theme library: loaded here, any
// later load by name finds it loaded, whichever way the loader that asks searches (Wine's own
// delay loads pass over the program's search setting).
const char* const kLoadedLaterByName[] = {"msimg32.dll"};

void loadFromSystemFolderOnly() {
    platform::win32::restrictLibrarySearch();
    // One that fails to load fails again, with the system's error, when first called.
    for (const char* dll : kDelayLoadedDlls)
        platform::win32::loadSystemLibrary(dll);
    for (const char* dll : kLoadedLaterByName)
        platform::win32::loadSystemLibrary(dll);
}

} // namespace

extern "C" {

int kendryWindowsEntry(void) {
    loadFromSystemFolderOnly();
    return WinMainCRTStartup();
}

int kendryConsoleEntry(void) {
    loadFromSystemFolderOnly();
    return mainCRTStartup();
}

} // extern "C"
