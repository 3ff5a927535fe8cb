#pragma once
// An engine path as the file operations reach it. Outside a confined folder it is the native
// path, found ignoring case, and the calls take it as a whole; below one it is a handle of the
// folder that holds the entry, reached through folders that are no links, and the entry's name
// in that folder, and the calls follow no link at the entry either.

#include <fcntl.h>
#include <string>

#include "../CStdStr.h"
#include "FolderIndex.h"

namespace posix {

class PathAt {
public:
    // withFolder: the folder is opened as a handle outside a confined folder too.
    explicit PathAt(const CStdStr& enginePath, bool withFolder = false);
    ~PathAt();
    PathAt(const PathAt&) = delete;
    PathAt& operator=(const PathAt&) = delete;

    // 0, or the Windows code of why the folder holding the entry cannot be reached.
    int error() const { return m_error; }
    // The folder handle for the *at calls (AT_FDCWD when the name is a whole path).
    int folder() const { return m_folder; }
    const char* name() const { return m_name.c_str(); }
    // The whole native path, for index keys and messages.
    const std::string& native() const { return m_native; }
    FolderRef folderRef() const { return FolderRef{m_folder, m_folderKey}; }
    // Flags that keep fstatat and openat from following a link at the entry.
    int statFlags() const { return m_confined ? AT_SYMLINK_NOFOLLOW : 0; }
    int openFlags() const { return m_confined ? O_NOFOLLOW : 0; }
    // The folder's index, current when the path was resolved, holds no entry of this name in any
    // spelling: a check of the entry itself would only say so again.
    bool knownMissing() const { return m_knownMissing; }

    // The entry was added or removed by this process.
    void noteAdded() const;
    void noteRemoved() const;

private:
    void openConfined(const std::string& relativeFolder);
    void openFolder(const std::string& folderNative);
    void findName();

    int m_error = 0;
    int m_folder = AT_FDCWD;
    bool m_ownsFolder = false;
    bool m_confined = false;
    bool m_knownMissing = false;
    std::string m_name;
    std::string m_native;
    std::string m_folderKey;
};

// From now on paths below folder are reached through handles that follow no link; until
// endConfinement.
void confineBelow(const CStdStr& folder);
void endConfinement();

} // namespace posix
