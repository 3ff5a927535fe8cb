/*
 * Turns each library search mode into the text shown to the user; NotApplicable has no text.
 */
#include "../LibrarySearch.h"

namespace platform {

const char* describeLibrarySearch(LibrarySearch search) {
    switch (search) {
    case LibrarySearch::NotApplicable:
        return "";
    case LibrarySearch::Unrestricted:
        return "DLLs are searched as the system does by default, the program's folder first.";
    case LibrarySearch::SystemFolderOnly:
        return "DLLs are loaded from the system folder only.";
    case LibrarySearch::DelayLoadsFromSystemFolder:
        return "SetDefaultDllDirectories is missing (update KB2533623): the current folder is left "
               "out of the DLL search and delay-loaded DLLs are loaded by their full path in the "
               "system folder; other DLLs loaded by name may still come from the program's folder.";
    }
    // Reached only for a value outside the enumeration, which gets the same empty text as
    // NotApplicable.
    return "";
}

} // namespace platform
