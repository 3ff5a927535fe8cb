#pragma once
// DLLs from the system folder only: what the programs' entry point sets up, and how the layer
// loads a DLL itself.

#include "Win32.h"

namespace platform::win32 {

// Limits every later load of a DLL by name to the system folder and leaves the current folder
// out of the search; libraryLoadSearch() tells afterwards what the system allowed. Called by the
// entry point before the C runtime starts, so it uses kernel32 only.
void restrictLibrarySearch();

// The DLL of that name in the system folder, by its full path; the common controls by their
// name, which the manifest's side-by-side entry resolves. Null when it cannot be loaded.
HMODULE loadSystemLibrary(const char* dll);

} // namespace platform::win32
