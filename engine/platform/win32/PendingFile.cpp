#include "PendingFile.h"

#include <windows.h>

#include "../ExpandFaults.h"
#include "../FileSystem.h"
#include "../WinError.h"

namespace platform::win32 {
namespace {

// The folder part with its last separator, which keeps "C:\" a root; a
// bare name lies in the current folder.
CStdStr folderOf(const CStdStr& path) {
    const size_t end = path.find_last_of("\\/:");
    return end == std::string::npos ? CStdStr(".") : CStdStr(path.substr(0, end + 1));
}

} // namespace

PendingFile::~PendingFile() {
    discard();
}

int PendingFile::create(const CStdStr& target) {
    discard();
    m_target = target;
    // Wine moves a file to a name longer than the system takes, and then can
    // neither find nor remove it there: such a target is refused first.
    int error = checkPathLength(target);
    if (error || expand_detail::fileCallFails(error))
        return error;
    const CStdStr folder = folderOf(target);
    char name[MAX_PATH] = {};
    if (!::GetTempFileNameA(folder.c_str(), "kdr", 0, name)) {
        const int failure = static_cast<int>(::GetLastError());
        // The system says "no folder" for a folder that is not there too.
        const bool missing = failure == ERROR_DIRECTORY &&
                             ::GetFileAttributesA(folder.c_str()) == INVALID_FILE_ATTRIBUTES;
        return missing ? winerr::PATH_NOT_FOUND : failure;
    }
    m_temporary = name;
    return winerr::SUCCESS;
}

int PendingFile::commit() {
    int error = 0;
    // Windows refuses to replace a read-only file; Wine replaces it.
    const DWORD attributes = ::GetFileAttributesA(m_target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        error = winerr::ACCESS_DENIED;
    if (!error && !expand_detail::fileCallFails(error) &&
        !::MoveFileExA(m_temporary.c_str(), m_target.c_str(), MOVEFILE_REPLACE_EXISTING))
        error = static_cast<int>(::GetLastError());
    if (error != 0) {
        discard();
        return error;
    }
    m_temporary.clear();
    return winerr::SUCCESS;
}

void PendingFile::discard() {
    if (m_temporary.empty())
        return;
    ::DeleteFileA(m_temporary.c_str());
    m_temporary.clear();
}

} // namespace platform::win32
