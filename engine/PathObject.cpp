/*
 * Splits Windows path text into drive, folder, base name and extension. It also keeps PathObject's
 * folder and name parts normalised to backslashes, with no trailing separator. setPath and
 * folderPathOf both go through splitWindowsPath, while setDirectory and appendDirectory normalise
 * the text they are handed. compare orders objects folder first, ignoring case. splitPathRoot
 * separates a drive or \\server\share root from the rest.
 */
#include "PathObject.h"

#include "platform/common/WindowsPath.h"

namespace {

bool isSeparator(char ch) {
    return ch == '\\' || ch == '/';
}

// Slashes become backslashes and one trailing backslash goes.
void normaliseFolder(CStdStr& folder) {
    folder.Replace('/', '\\');
    if (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
}

int sign(int value) {
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

} // namespace

WindowsPathParts splitWindowsPath(const CStdStr& path) {
    WindowsPathParts parts;
    size_t start = 0;
    // Only text that platform::pathStart reports as drive-led gives its first two characters to
    // drive.
    if (platform::pathStart(path) == platform::PathStart::Drive) {
        parts.drive = path.substr(0, 2);
        start = 2;
    }
    size_t nameStart = start;
    // nameStart ends one past the last slash or backslash, so "C:\a\b.txt" gives folder "\a\" and
    // a name starting at "b".
    for (size_t at = start; at < path.size(); ++at) {
        if (isSeparator(path[at]))
            nameStart = at + 1;
    }
    parts.folder = path.substr(start, nameStart - start);
    const size_t dot = path.rfind('.');
    // A period before nameStart belongs to a folder, so "C:\v1.2\readme" gets no extension, while
    // "archive.tar.gz" gets ".gz".
    const size_t extensionStart = (dot == std::string::npos || dot < nameStart) ? path.size() : dot;
    parts.baseName = path.substr(nameStart, extensionStart - nameStart);
    parts.extension = path.substr(extensionStart);
    return parts;
}

PathObject::PathObject(const CStdStr& path) {
    setPath(path);
}

bool PathObject::setPath(const CStdStr& path) {
    CStdStr text(path);
    // The trimmed copy is what gets split, so surrounding blanks never reach either part.
    if (text.Trim().empty())
        return false;
    const WindowsPathParts parts = splitWindowsPath(text);
    // Example: "C:\" gives drive "C:" and folder "\", and normalising drops the backslash, leaving
    // "C:".
    m_directory = parts.drive + parts.folder;
    normaliseFolder(m_directory);
    m_name = parts.baseName + parts.extension;
    return true;
}

CStdStr PathObject::getFullPath() const {
    if (m_name.empty())
        return m_directory;
    // With an empty folder and a name, the result starts with a backslash: "\name".
    return m_directory + "\\" + m_name;
}

void PathObject::setDirectory(const CStdStr& directory) {
    m_directory = directory;
    normaliseFolder(m_directory);
}

void PathObject::appendDirectory(const CStdStr& folders) {
    if (folders.empty())
        return;
    CStdStr tail(folders);
    tail.Replace('/', '\\');
    // The backslash is added when missing so the appended folders stay separated from the existing
    // ones; only one trailing backslash is then removed.
    if (tail[0] != '\\')
        tail.insert(0, "\\");
    m_directory += tail;
    if (m_directory.back() == '\\')
        m_directory.pop_back();
}

int PathObject::compare(const PathObject& other) const {
    // compareNoCase may return any magnitude, and sign reduces it to 1, 0 or -1 as the header
    // promises.
    const int byDirectory = compareNoCase(m_directory.c_str(), other.m_directory.c_str());
    if (byDirectory != 0)
        return sign(byDirectory);
    return sign(compareNoCase(m_name.c_str(), other.m_name.c_str()));
}

void splitPathRoot(const CStdStr& path, CStdStr& root, CStdStr& rest) {
    root.clear();
    rest.clear();
    // Any colon after the first character counts, not only a drive letter's: "abc:x" gives root
    // "abc:". A colon at position 0 falls through.
    const size_t colon = path.find(':');
    if (colon != std::string::npos && colon > 0) {
        root = path.substr(0, colon + 1);
        rest = path.substr(colon + 1);
        return;
    }
    if (platform::pathStart(path) == platform::PathStart::Network) {
        // Example: "\\srv\share\dir\f" has its server end at 5 and its share end at 11, giving
        // root "\\srv\share" and rest "\dir\f". "\\srv\share" with no later backslash leaves root
        // empty and everything in rest.
        const size_t serverEnd = path.find('\\', 2);
        if (serverEnd != std::string::npos && serverEnd > 2) {
            const size_t shareEnd = path.find('\\', serverEnd + 1);
            if (shareEnd != std::string::npos) {
                root = path.substr(0, shareEnd);
                rest = path.substr(shareEnd);
                return;
            }
        }
    }
    rest = path;
}

PathObject folderPathOf(const CStdStr& path) {
    const WindowsPathParts parts = splitWindowsPath(path);
    // Rebuilding through PathObject normalises the folder: "C:\a\b.txt" gives directory "C:\a".
    // Text with no folder part gives an empty object.
    return PathObject(parts.drive + parts.folder);
}
