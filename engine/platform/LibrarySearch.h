#pragma once
// Where a program's DLLs come from. The installer runs with administrator rights from a folder
// that others may write (a download folder, a stick, a share), and Windows looks for a DLL in the
// program's own folder first: the programs a package carries start at an entry point that limits
// the search to the system folder before any other code of theirs, or the toolkit's, runs.

namespace platform {

enum class LibrarySearch {
    // Not a system whose programs search folders for libraries this way.
    NotApplicable,
    // The program did not start at the restricting entry point (a test program).
    Unrestricted,
    // Every DLL loaded by name, and every DLL those need, comes from the system folder.
    SystemFolderOnly,
    // The system lacks SetDefaultDllDirectories (Windows 7 without update KB2533623): the
    // current folder is out of the search and the delay-loaded DLLs are loaded by their full
    // path in the system folder, but a DLL loaded by name may still come from the program's
    // folder.
    DelayLoadsFromSystemFolder,
};

// What the program's entry point achieved.
LibrarySearch libraryLoadSearch();

// A line for the run's log saying what libraryLoadSearch() means; empty where there is nothing
// to say.
const char* describeLibrarySearch(LibrarySearch search);

} // namespace platform
