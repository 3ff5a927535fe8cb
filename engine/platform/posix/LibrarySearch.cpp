#include "../LibrarySearch.h"

namespace platform {

// Shared objects are found through the loader's own paths, never the program's folder.
LibrarySearch libraryLoadSearch() {
    return LibrarySearch::NotApplicable;
}

} // namespace platform
