#pragma once
// Case-insensitive lookups of names in folders. Each folder's names are read once into an index
// of folded names, kept current by this process's own changes and read again only when the
// folder's identity or times show that someone else changed it, so that making many files in
// one folder costs each of them the same.

#include <string>

namespace posix {

// A folder, as a handle (fd >= 0) or as a path (fd < 0); key names it in the index either way.
struct FolderRef {
    int fd = -1;
    std::string key;
};

enum class Lookup { Found, Missing, Unreadable };

// The entry of the folder whose name equals wanted ignoring case; the first in byte order when
// several do, so the choice does not depend on the disk.
Lookup lookUpIgnoringCase(const FolderRef& folder, const std::string& wanted, std::string& found);

// The same, false when no entry is found for whichever reason.
bool findIgnoringCase(const FolderRef& folder, const std::string& wanted, std::string& found);

// This process added or removed the entry name of the folder: an index of it stays current.
void noteEntryAdded(const FolderRef& folder, const std::string& name);
void noteEntryRemoved(const FolderRef& folder, const std::string& name);

// The same for an entry given by its whole native path.
void noteEntryAdded(const std::string& nativePath);
void noteEntryRemoved(const std::string& nativePath);

} // namespace posix
