#include "FileAction.h"

#include <ostream>

#include "DebugLog.h"
#include "FileFind.h"
#include "FileOp.h"
#include "GuardedFormat.h"
#include "platform/FileSystem.h"

namespace {

const int kCopyOptions = FileOp::COPY_SHARING_AS_IN_USE | FileOp::COPY_RECHECK_IN_USE;

void logLine(const CStdStr& text) {
    theDebugLog << text << std::endl;
}

bool isFolder(const FileFind& entry) {
    return (entry.attributes() & platform::kAttributeDirectory) != 0;
}

// A pattern without wildcard names one entry, the folder the caller means; its contents are
// what a pattern with a wildcard lists.
bool namesItself(const CStdStr& pattern) {
    return PathObject(pattern).getName().find_first_of("*?") == std::string::npos;
}

bool isLink(const CStdStr& path) {
    const std::uint32_t attributes = platform::getFileAttributes(path);
    return attributes != platform::kInvalidAttributes &&
           (attributes & platform::kAttributeReparsePoint) != 0;
}

bool isReadOnly(const CStdStr& path) {
    const std::uint32_t attributes = platform::getFileAttributes(path);
    return attributes != platform::kInvalidAttributes &&
           (attributes & platform::kAttributeReadOnly) != 0;
}

// Copied from read-only media, a file would stay read-only at the destination. The copy takes
// the source's attributes, so only a read-only source needs the destination's changed.
void makeWritable(const CStdStr& path) {
    const std::uint32_t attributes = platform::getFileAttributes(path);
    if (attributes != platform::kInvalidAttributes)
        platform::setFileAttributes(path, attributes & ~platform::kAttributeReadOnly);
}

} // namespace

const char* FileAction::skipReason(Skip skip) {
    return skip == Skip::Link ? "Folder link not followed: "
                              : "The destination is not copied into itself: ";
}

FileAction::FileAction(CopyObserver& observer, const SetupStrings& strings)
    : m_observer(observer), m_strings(strings) {}

bool FileAction::GetDirFiles(const CStdStr& pattern, int& fileCount, int& folderCount) {
    return countIn(pattern, 0, fileCount, folderCount);
}

bool FileAction::countIn(const CStdStr& pattern, int depth, int& fileCount, int& folderCount) {
    FileFind find{PathObject(pattern)};
    if (!find.hasEntry()) {
        logLine("FileAction::GetDirFiles: Source path is invalid: " + pattern);
        return false;
    }
    const bool namedByCaller = depth == 0 && namesItself(pattern);
    for (; find.hasEntry(); find.next()) {
        if (find.isDots())
            continue;
        if (!isFolder(find)) {
            ++fileCount;
        } else if (skipFolder(find, namedByCaller) == Skip::None) {
            ++folderCount;
            countIn(find.current().getFullPath() + "\\*", depth + 1, fileCount, folderCount);
        }
    }
    return true;
}

bool FileAction::createPath(const CStdStr& path) {
    const PathObject target(path);
    // Files come folder by folder: the folder made for the last file stands for this one.
    if (!m_madeFolder.empty() && target.getDirectory() == m_madeFolder)
        return true;
    const bool existed = FileOp::isDirectory(target, false);
    if (existed || FileOp::isDirectory(target, true)) {
        m_madeFolder = target.getDirectory();
        if (existed)
            removeInterruptedCopies(m_madeFolder);
        else
            m_newFolders.noteMade(m_madeFolder);
        return true;
    }
    logLine("FileAction::createPath: failed to create path " + target.getDirectory() + ".");
    return false;
}

bool FileAction::simpleCopy(const CStdStr& source, const CStdStr& destination) {
    return copyOne(source, destination, isReadOnly(source));
}

// The walk knows from its listing whether a source is read-only; a single copy asks.
bool FileAction::copyOne(const CStdStr& source, const CStdStr& destination, bool sourceReadOnly) {
    const PathObject from(source);
    PathObject to(destination);
    if (!to.hasName())
        to.setName(from.getName());
    if (!createPath(to.getFullPath()))
        return copyFailed(from);
    if (!m_newFolders.surelyNew(to) && FileOp::fileExists(to)) {
        if (m_askOverwrite)
            takeAnswer(m_observer.askOverwrite(to.getName()));
        if (!m_overwrite || !sourceIsNewer(from, to))
            return true;
    }
    // Even a copy that fails may leave the name taken.
    m_newFolders.noteName(to);
    if (!FileOp::Copy(from, to, kCopyOptions))
        return copyFailed(from);
    if (sourceReadOnly)
        makeWritable(to.getFullPath());
    logLine(to.getFullPath());
    return true;
}

// Every file that does not arrive is named in the log, whichever step failed.
bool FileAction::copyFailed(const PathObject& source) {
    logLine("FileAction::simpleCopy: could not copy file " + source.getFullPath() + ".");
    return false;
}

void FileAction::takeAnswer(int answer) {
    switch (answer) {
    case OVERWRITE_YES:
        m_overwrite = true;
        break;
    case OVERWRITE_NO:
        m_overwrite = false;
        break;
    case OVERWRITE_YES_TO_ALL:
        m_overwrite = true;
        m_askOverwrite = false;
        break;
    case OVERWRITE_NO_TO_ALL:
        m_overwrite = false;
        m_askOverwrite = false;
        break;
    default:
        // A cancelled question leaves the last decision standing.
        break;
    }
}

// An existing file is replaced only by a higher version, or by the same version (or none)
// written no earlier.
bool FileAction::sourceIsNewer(const PathObject& source, const PathObject& destination) const {
    const int version = FileOp::compareVersion(source, destination);
    if (version != 0)
        return version > 0;
    return FileOp::IsNewerTime(source, destination) >= 0;
}

bool FileAction::recursivelyCopyAllFiles(const CStdStr& source, const CStdStr& destination) {
    if (m_keptOut.empty())
        keepOut(destination);
    // The destination may be writable by others, who could swap a folder below it for a link
    // while the copy runs: nothing below it is reached through a link.
    const platform::ConfinedFolder confined(destination);
    return walk(source, destination, 0);
}

// A copy killed half way leaves its hidden file in the folder it wrote to; the next run into
// that folder clears it.
void FileAction::removeInterruptedCopies(const CStdStr& folder) {
    if (const int removed = platform::removeInterruptedCopies(folder))
        logLine(CStdStr::Formatted("FileAction::createPath: removed %d files left by an "
                                   "interrupted copy in %s.",
                                   removed, folder.c_str()));
}

bool FileAction::walk(const CStdStr& source, const CStdStr& destination, int depth) {
    FileFind find{PathObject(source)};
    if (!find.hasEntry()) {
        logLine("FileAction::recursivelyCopyAllFiles: Source path is invalid: " + source);
        return false;
    }
    const bool namedByCaller = depth == 0 && namesItself(source);
    for (; find.hasEntry(); find.next()) {
        if (find.isDots())
            continue;
        if (!isFolder(find)) {
            copyFileEntry(find, destination);
            continue;
        }
        const CStdStr folder = find.current().getFullPath();
        const Skip skip = skipFolder(find, namedByCaller);
        if (skip != Skip::None) {
            logLine(CStdStr("FileAction::recursivelyCopyAllFiles: ") + skipReason(skip) + folder);
            continue;
        }
        // The first folder met is the source itself: its contents go straight into the
        // destination.
        CStdStr target = destination;
        if (m_firstFolder)
            m_firstFolder = false;
        else
            target += find.name() + "\\";
        walk(folder + "\\*", target, depth + 1);
    }
    return true;
}

void FileAction::copyFileEntry(const FileFind& entry, const CStdStr& destination) {
    const CStdStr name = entry.name();
    copyOne(entry.current().getFullPath(), destination + name,
            (entry.attributes() & platform::kAttributeReadOnly) != 0);
    m_observer.progress(m_copyCount);
    ++m_copyCount;
    const CStdStr shownName = EscapeHtmlText(m_observer.textForName(name));
    m_observer.footer(GuardedFormat(m_strings.navFoot, shownName));
}

// Links to folders are not followed below the folder the caller named: they could lead out
// of the package or round in a circle.
FileAction::Skip FileAction::skipFolder(const FileFind& entry, bool namedByCaller) {
    const CStdStr folder = entry.current().getFullPath();
    if (!namedByCaller && isLink(folder))
        return Skip::Link;
    return isKeptOut(folder) ? Skip::KeptOut : Skip::None;
}

void FileAction::keepOut(const CStdStr& folder) {
    m_keptOut = folder;
    m_keptOutFound = false;
}

// The kept-out folder may not exist until the walk creates it, so it is looked for until
// it is there.
bool FileAction::isKeptOut(const CStdStr& folder) {
    if (m_keptOut.empty())
        return false;
    if (!m_keptOutFound)
        m_keptOutFound = platform::getFileIdentity(m_keptOut, m_keptOutIdentity) == 0;
    platform::FileIdentity identity;
    return m_keptOutFound && platform::getFileIdentity(folder, identity) == 0 &&
           identity == m_keptOutIdentity;
}
