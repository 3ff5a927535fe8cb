/*
 * Installs and removes files on a machine where the targets may be locked, and falls back to work
 * done at the next restart. Copy asks shouldCopy first, which weighs compareVersion (built on
 * getFileVersion) and IsNewerTime. It then tries a direct copy, next a copy after moving the
 * locked file aside, and last a copy to a spare name that replaceOnReboot swaps in later.
 * deleteFile and deleteDir end in the same replaceOnReboot. When the platform cannot schedule a
 * restart move, files become entries in a process-wide list read back through pendingRenames, and
 * folders become rmdir lines in a batch file that a RunOnce registry value runs. MakePath changes
 * the process's current folder while it walks and puts it back before returning.
 */
#include "FileOp.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "DebugLog.h"
#include "Registry.h"
#include "SystemPath.h"
#include "TextFile.h"
#include "platform/FileSystem.h"
#include "platform/VersionInfo.h"
#include "platform/WinError.h"
#include "platform/common/WindowsPath.h"

namespace FileOp {
namespace {

const char* const kSource = ".\\FileOp.cpp";
const char* const kRebootBatchName = "unsttmp0.bat";
const char* const kRunOnceKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
const char* const kRunOnceValue = "VtlTmpDelBat";
// A short form of this length or longer is not used, and the long path is kept instead.
const size_t kShortPathBuffer = 250;

// There is one list for the whole process, built on first use; addPendingRename appends to it and
// pendingRenames hands it out read-only.
CStdStringList& pendingRenameList() {
    static CStdStringList list;
    return list;
}

// Splits the root off a directory part: built receives the root, rest what
// follows. Two leading backslashes start a network path (\\server\share), a
// single one the root of the file system (engine paths of absolute POSIX
// paths look like \opt\Vendor, and \opt must be created when missing), a
// letter and a colon a drive. False when a network path has no folder after
// the server.
bool splitRoot(CStdStr& rest, CStdStr& built) {
    built.clear();
    switch (platform::pathStart(rest)) {
    case platform::PathStart::Network: {
        const int separator = rest.Find('\\', 2);
        if (separator < 0)
            return false;
        built = rest.Left(separator + 1);
        rest = rest.Mid(separator + 1);
        break;
    }
    case platform::PathStart::Separator:
        built = "\\";
        rest = rest.Mid(1);
        break;
    case platform::PathStart::Drive: {
        const int rootLength = rest.Find('\\') == 2 ? 3 : 2;
        built = rest.Left(rootLength);
        rest = rest.Mid(rootLength);
        break;
    }
    // built stays empty here, which MakePath reads as a relative walk.
    case platform::PathStart::Relative:
        break;
    }
    return true;
}

// Moves the next component, with its backslash, from rest to built.
void takeComponent(CStdStr& rest, CStdStr& built) {
    const int separator = rest.Find('\\');
    if (separator < 0) {
        // The last component carries no backslash, and the empty rest ends MakePath's loop.
        built += rest;
        rest.clear();
    } else {
        built += rest.Left(separator + 1);
        rest = rest.Mid(separator + 1);
    }
}

// Makes built the current folder, creating it when it is missing.
bool enterOrCreate(const CStdStr& built) {
    int error = platform::setCurrentDirectory(built);
    if (error == 0)
        return true;
    // Only a missing folder or path leads to creation; any other error ends the walk.
    if (error != winerr::FILE_NOT_FOUND && error != winerr::PATH_NOT_FOUND) {
        KENDRY_LOG(kSource, "FileOp::MakePath", LOG_ERROR,
                   "could not switch to directory %s with error code %d.", built.c_str(), error);
        return false;
    }
    // Creating a folder does not enter it. The next step still resolves because built is a full
    // path from the root, or, for a relative walk, from the remembered folder that MakePath
    // re-enters before each step.
    error = platform::createDirectory(built);
    if (error != 0) {
        KENDRY_LOG(kSource, "FileOp::MakePath", LOG_ERROR,
                   "tried to create directory %s but failed.  (Error code: %d)", built.c_str(),
                   error);
        return false;
    }
    return true;
}

// Failures are logged under IsNewerTime's name, since IsNewerTime is the only caller.
bool readLastWriteTime(const PathObject& path, std::uint64_t& when) {
    if (platform::getLastWriteTime(path.getFullPath(), when) == 0)
        return true;
    KENDRY_LOG(kSource, "FileOp::IsNewerTime", LOG_ERROR, "could not get file time for %s",
               path.getFullPath().c_str());
    return false;
}

// The pieces between periods; an empty version has none.
std::vector<CStdStr> versionPieces(const CStdStr& version) {
    std::vector<CStdStr> pieces;
    if (version.empty())
        return pieces;
    size_t start = 0;
    // "1.2.10" gives 1, 2 and 10. "1..3" gives an empty middle piece, and a trailing period gives
    // an empty last piece; atoi reads both as 0.
    for (;;) {
        const size_t period = version.find('.', start);
        pieces.push_back(version.substr(start, period - start));
        if (period == std::string::npos)
            return pieces;
        start = period + 1;
    }
}

// A lock violation always counts as in use. A sharing violation counts only with
// COPY_SHARING_AS_IN_USE; without that flag Copy gives up at once.
bool isInUse(int error, int flags) {
    return error == winerr::LOCK_VIOLATION ||
           (error == winerr::SHARING_VIOLATION && (flags & COPY_SHARING_AS_IN_USE));
}

// A name in the destination's folder that nothing holds: created as a
// temporary file, then deleted again.
PathObject freeTempName(const PathObject& destination) {
    // GetTempFileNameA creates the file, so the name is unique at that moment, and deleting it
    // leaves the name free for moveFile or copyFile. When no name could be made, the empty
    // PathObject is returned.
    PathObject temp = GetTempFileNameA(destination);
    if (temp.hasName())
        platform::deleteFile(temp.getFullPath());
    return temp;
}

CStdStr shortForm(const CStdStr& path) {
    CStdStr shortPath;
    // The long path is kept when no short form is obtained or when the short form is not under
    // kShortPathBuffer.
    if (platform::getShortPathName(path, shortPath) == 0 && shortPath.size() < kShortPathBuffer)
        return shortPath;
    return path;
}

// A full path in a system folder; only the name when the folder is unknown,
// so that an empty folder never turns into the root.
CStdStr inSystemFolder(int code, const char* name) {
    SystemPath folder(code);
    // addToRebootBatFile recognises this case by comparing the result with the bare name.
    if (!folder.hasDirectory())
        return name;
    folder.setName(name);
    return folder.getFullPath();
}

std::vector<CStdStr> readBatchLines(const CStdStr& batchPath) {
    std::vector<CStdStr> lines;
    // A link planted in a shared temporary folder is not ours to read; the
    // new file replaces it.
    const std::uint32_t attributes = platform::getFileAttributes(batchPath);
    // Invalid attributes mean there is no batch file yet, so the list starts empty.
    if (attributes == platform::kInvalidAttributes ||
        (attributes & (platform::kAttributeReparsePoint | platform::kAttributeDirectory)))
        return lines;
    TextFile file;
    // An unreadable file also yields no lines, so the rewritten file holds only what the caller
    // adds.
    if (!file.Open(batchPath, MODE_READ, ENCODING_DETECT))
        return lines;
    CStdStr line;
    while (file.ReadString(line))
        lines.push_back(line);
    return lines;
}

// Written under a fresh name, then copied over the batch file: the copy
// replaces whatever is at that name instead of writing through a link.
bool writeBatchLines(const CStdStr& batchPath, const std::vector<CStdStr>& lines) {
    // The temporary name is made in the batch file's own folder.
    const PathObject fresh = GetTempFileNameA(PathObject(batchPath));
    if (!fresh.hasName())
        return false;
    TextFile file;
    bool written = file.Open(fresh.getFullPath(), MODE_WRITE, ENCODING_ANSI);
    // Writing stops at the first line that fails.
    for (size_t at = 0; written && at < lines.size(); ++at)
        written = file.WriteString(lines[at] + "\n");
    // Close runs in every case, and a failed close fails the whole write.
    written = file.Close() == 0 && written;
    written = written && platform::copyFile(fresh.getFullPath(), batchPath) == 0;
    // The fresh file is deleted whether or not the copy succeeded, so no temporary file stays
    // behind.
    platform::deleteFile(fresh.getFullPath());
    return written;
}

} // namespace

// A folder-only PathObject never counts as an existing file, even when the folder exists.
bool fileExists(const PathObject& path) {
    return path.hasName() &&
           platform::getFileAttributes(path.getFullPath()) != platform::kInvalidAttributes;
}

bool isDirectory(const PathObject& path, bool create) {
    if (!path.hasDirectory())
        return false;
    if (create && !MakePath(path))
        return false;
    // Only the directory part is checked; any name part is ignored.
    const std::uint32_t attributes = platform::getFileAttributes(path.getDirectory());
    return attributes != platform::kInvalidAttributes &&
           (attributes & platform::kAttributeDirectory);
}

bool MakePath(const PathObject& path) {
    CStdStr remembered;
    // The current folder is put back at the end only when it could be read here.
    const bool canRestore = platform::getCurrentDirectory(remembered) == 0;
    CStdStr rest = path.getDirectory();
    CStdStr built;
    bool result = splitRoot(rest, built);
    // A relative path is walked from the folder current at the call each time,
    // not from wherever the walk went.
    const bool relative = built.empty();
    do {
        // A comma anywhere in what remains rejects the path. Folders already created by earlier
        // steps stay.
        if (rest.Find(',') >= 0) {
            KENDRY_LOG(kSource, "FileOp::MakePath", LOG_ERROR,
                       "Invalid MakePath request with either comma(,) or a prefixed period(.) "
                       "in path %s",
                       rest.c_str());
            result = false;
            break;
        }
        takeComponent(rest, built);
        if (relative && canRestore)
            platform::setCurrentDirectory(remembered);
        if (!enterOrCreate(built)) {
            result = false;
            break;
        }
    } while (!rest.empty());
    if (canRestore)
        platform::setCurrentDirectory(remembered);
    return result;
}

PathObject GetTempFileNameA(const PathObject& path) {
    CStdStr created;
    // On failure the error is logged and the empty PathObject comes back.
    const int error = platform::getTempFileName(path.getDirectory(), "tmp", created);
    PathObject result;
    if (error != 0) {
        KENDRY_LOG(kSource, "FileOp::GetTempFileNameA", LOG_ERROR,
                   "GetTempFileName in directory %s failed with error code %d.",
                   path.getDirectory().c_str(), error);
        return result;
    }
    result.setPath(created);
    return result;
}

int IsNewerTime(const PathObject& source, const PathObject& destination) {
    std::uint64_t sourceTime = 0;
    std::uint64_t destinationTime = 0;
    // If either time cannot be read, the result is 0, which shouldCopy treats like equal times.
    if (!readLastWriteTime(source, sourceTime) || !readLastWriteTime(destination, destinationTime))
        return 0;
    return platform::compareFileTime(sourceTime, destinationTime);
}

CStdStr getFileVersion(const PathObject& path) {
    // A folder-only path has no version.
    if (!path.hasName())
        return CStdStr();
    const CStdStr fullPath = path.getFullPath();
    std::vector<unsigned char> block;
    std::vector<std::uint32_t> translations;
    // A size of 0 means there is no version resource; any failed step gives an empty version.
    if (platform::fileVersionInfoSize(fullPath) == 0 ||
        !platform::fileVersionInfo(fullPath, block) ||
        !platform::queryVersionValue(block, "\\VarFileInfo\\Translation", translations))
        return CStdStr();
    // Stored as language (low half) and code page (high half); the key names
    // the language first.
    const std::uint32_t entry = translations.front();
    // Only the first translation is consulted. An entry of 0x04B00409 gives key 0x040904B0,
    // formatted as 040904b0.
    const unsigned long key = ((entry & 0xFFFFul) << 16) | (entry >> 16);
    CStdStr version;
    if (!platform::queryVersionValue(
            block, CStdStr::Formatted("\\StringFileInfo\\%08lx\\FileVersion", key), version))
        return CStdStr();
    // "1, 0, 3, 5" becomes "1. 0. 3. 5", and atoi in compareVersion skips the spaces.
    version.Replace(',', '.');
    return version;
}

int compareVersion(const PathObject& source, const PathObject& destination) {
    const std::vector<CStdStr> ours = versionPieces(getFileVersion(source));
    const std::vector<CStdStr> theirs = versionPieces(getFileVersion(destination));
    // Pieces compare as numbers, so 1.10 beats 1.9. When one version is a prefix of the other, the
    // longer one is higher, so 1.2.0 beats 1.2. An empty version is lower than any non-empty one,
    // and two empty versions are equal.
    for (size_t at = 0; at < ours.size(); ++at) {
        if (at >= theirs.size())
            return 1;
        const int mine = std::atoi(ours[at].c_str());
        const int other = std::atoi(theirs[at].c_str());
        if (mine != other)
            return mine > other ? 1 : -1;
    }
    return theirs.size() > ours.size() ? -1 : 0;
}

bool shouldCopy(const PathObject& source, const PathObject& destination, int flags) {
    // Without either condition flag, the copy always happens.
    if (!(flags & (COPY_IF_VERSION_DIFFERS | COPY_IF_TIME_DIFFERS)))
        return true;
    if (!fileExists(destination))
        return true;
    // Any difference triggers a copy, whether higher or lower, so an older source still replaces a
    // newer destination; the time test works the same way.
    if ((flags & COPY_IF_VERSION_DIFFERS) && compareVersion(source, destination) != 0)
        return true;
    if ((flags & COPY_IF_TIME_DIFFERS) && IsNewerTime(source, destination) != 0)
        return true;
    return false;
}

bool Copy(const PathObject& source, const PathObject& destination, int flags) {
    // A skipped copy counts as success.
    if (!shouldCopy(source, destination, flags))
        return true;
    const CStdStr from = source.getFullPath();
    const CStdStr to = destination.getFullPath();
    int error = platform::copyFile(from, to);
    if (error == 0)
        return true;
    if (!isInUse(error, flags)) {
        KENDRY_LOG(kSource, "FileOp::Copy", LOG_ERROR, "CopyFile failed with code %d", error);
        return false;
    }
    // With COPY_RECHECK_IN_USE, a locked destination whose version and time both match the source
    // is left alone and counts as success, even when no condition flag was passed.
    if ((flags & COPY_RECHECK_IN_USE) &&
        !shouldCopy(source, destination, COPY_IF_VERSION_DIFFERS | COPY_IF_TIME_DIFFERS))
        return true;
    KENDRY_LOG(kSource, "FileOp::Copy", LOG_PLAIN,
               "FileOp::Copy(): destination file %s is in use.  Trying to rename it...",
               to.c_str());

    // Step two moves the locked file to a free name in its folder and tries the copy again under
    // the original name.
    const PathObject aside = freeTempName(destination);
    bool movedAside = aside.hasName() && platform::moveFile(to, aside.getFullPath()) == 0;
    if (movedAside) {
        error = platform::copyFile(from, to);
        if (error == 0) {
            // Called without flags, deleteFile falls back to deletion at restart when the
            // moved-aside file is still held.
            deleteFile(aside, 0);
            return true;
        }
        KENDRY_LOG(kSource, "FileOp::Copy", LOG_ERROR, "second CopyFile try failed with code %d",
                   error);
        // The installed file goes back under its own name at once: the copy
        // at restart must not be the only way it returns.
        if (platform::moveFile(aside.getFullPath(), to) == 0)
            movedAside = false;
    }
    // The moved-aside file is never overwritten; it only stays aside when it
    // could not be moved back.
    const PathObject target = movedAside ? freeTempName(destination) : aside;
    KENDRY_LOG(kSource, "FileOp::Copy", LOG_PLAIN,
               "FileOp::Copy(): that just won't budge.  Replacing %s with %s after reboot.",
               to.c_str(), target.getFullPath().c_str());
    // Once the old file has gone back, aside names a free slot again and takes the new copy; if it
    // is still aside, a fresh free name is used. Step three copies the new content there now, and
    // replaceOnReboot moves it over the destination at restart.
    error = platform::copyFile(from, target.getFullPath());
    if (error != 0) {
        KENDRY_LOG(kSource, "FileOp::Copy", LOG_ERROR, "third CopyFile try failed with code %d",
                   error);
        return false;
    }
    // The result is not checked, since replaceOnReboot is false only for an empty source.
    replaceOnReboot(target.getFullPath(), to);
    KENDRY_LOG(kSource, "FileOp::Copy", LOG_PLAIN,
               "FileOp::Copy(): ! Reboot Required: To replace locked file.");
    return true;
}

// The name part decides: a path with a name is a file, whatever its directory part.
bool Remove(const PathObject& path, int flags) {
    if (path.hasName())
        return deleteFile(path, flags);
    if (path.hasDirectory())
        return deleteDir(path);
    // With neither part set there is nothing to remove.
    KENDRY_LOG(kSource, "FileOp::Remove", LOG_ERROR, "nothin' from nothin' leaves nothin'!");
    return false;
}

bool deleteFile(const PathObject& path, int flags) {
    const CStdStr fullPath = path.getFullPath();
    // The read-only flag is cleared before either the immediate or the scheduled deletion. A
    // missing file has invalid attributes and skips this step.
    const std::uint32_t attributes = platform::getFileAttributes(fullPath);
    if (attributes != platform::kInvalidAttributes)
        platform::setFileAttributes(fullPath, attributes & ~platform::kAttributeReadOnly);
    // REMOVE_AT_RESTART_ONLY skips the immediate attempt and goes straight to scheduling.
    if (!(flags & REMOVE_AT_RESTART_ONLY)) {
        const int error = platform::deleteFile(fullPath);
        if (error == 0)
            return true;
        // A missing file or path is not scheduled and gives false. With
        // REMOVE_NO_RESTART_FALLBACK, every failure gives false instead of scheduling.
        if ((flags & REMOVE_NO_RESTART_FALLBACK) || error == winerr::FILE_NOT_FOUND ||
            error == winerr::PATH_NOT_FOUND)
            return false;
    }
    // This is true whenever an entry was scheduled, by the platform or in the fallbacks.
    return replaceOnReboot(fullPath);
}

bool deleteDir(const PathObject& path) {
    const CStdStr folder = path.getDirectory();
    const int error = platform::removeDirectory(folder);
    // The trailing backslash tells replaceOnReboot this is a folder. Its result is ignored, and
    // deleteDir returns true even for a folder left for restart.
    if (error != 0 && error != winerr::FILE_NOT_FOUND)
        replaceOnReboot(folder + "\\");
    return true;
}

bool replaceOnReboot(const CStdStr& source, const CStdStr& destination) {
    if (source.empty())
        return false;
    // An empty destination means deletion at restart.
    const bool deleting = destination.empty();
    KENDRY_LOG(kSource, "FileOp::replaceOnReboot", LOG_PLAIN,
               "FileOp::replaceOnReboot(): Attempting to move %s to %s on reboot.", source.c_str(),
               deleting ? "NULL" : destination.c_str());
    // The platform's restart move is tried first; the batch file and the pending list are used
    // only when it fails.
    if (platform::moveFileAtRestart(source, destination) == 0) {
        KENDRY_LOG(kSource, "FileOp::replaceOnReboot", LOG_PLAIN,
                   "FileOp::replaceOnReboot(): ! Reboot Required: To replace locked file. "
                   "(MoveFileEx call)");
        return true;
    }
    const PathObject split(source);
    // A source that ends with a backslash parses as a directory with no name, so folders go to the
    // batch file.
    if (split.hasDirectory() && !split.hasName()) {
        addToRebootBatFile(split.getDirectory());
    } else {
        // Entries read destination=source in short form. A deletion is NUL= followed by the
        // source's short form.
        const CStdStr target = deleting ? CStdStr("NUL") : shortForm(destination);
        addPendingRename(CStdStr::Formatted("%s=%s", target.c_str(), shortForm(source).c_str()));
    }
    KENDRY_LOG(kSource, "FileOp::replaceOnReboot", LOG_PLAIN,
               "FileOp::replaceOnReboot(): ! Reboot Required: To replace file on reboot. "
               "(wininit.ini change)");
    // Reaching here counts as scheduled, because addToRebootBatFile reports nothing back.
    return true;
}

void addToRebootBatFile(const CStdStr& folder) {
    const CStdStr batchPath = inSystemFolder(PathCode::TempFolder, kRebootBatchName);
    // inSystemFolder returns only the bare name when the temporary folder is unknown, and equality
    // with that name marks the case.
    if (batchPath == kRebootBatchName) {
        KENDRY_LOG(kSource, "FileOp::addToRebootBatFile", LOG_ERROR, "file %s could not be saved.",
                   batchPath.c_str());
        return;
    }
    std::vector<CStdStr> lines = readBatchLines(batchPath);
    // The earlier self-deleting del line is dropped so that it stays last. With rmdir "A" and del
    // "bat" already there, adding B gives rmdir A, rmdir B, del bat.
    if (!lines.empty() && lines.back().Find("del") >= 0)
        lines.pop_back();
    lines.push_back(CStdStr::Formatted("rmdir \"%s\"", folder.c_str()));
    // The batch file deletes itself last.
    lines.push_back(CStdStr::Formatted("del \"%s\"", batchPath.c_str()));
    if (!writeBatchLines(batchPath, lines)) {
        KENDRY_LOG(kSource, "FileOp::addToRebootBatFile", LOG_ERROR, "file %s could not be saved.",
                   batchPath.c_str());
        return;
    }
    // The RunOnce value runs the batch through command.com from the Windows folder with /C.
    // Windows runs a RunOnce entry a single time.
    RegValue command;
    command.type = VALUE_STRING;
    command.text = CStdStr::Formatted(
        "%s /C \"%s\"", inSystemFolder(PathCode::WindowsFolder, "command.com").c_str(),
        batchPath.c_str());
    Registry().WriteValue("HKLM", kRunOnceKey, kRunOnceValue, command);
}

void addPendingRename(const CStdStr& entry) {
    CStdStringList& list = pendingRenameList();
    // The scan is linear and ignores case, so C:\A=C:\B and c:\a=c:\b count as one entry.
    for (const CStdStr& held : list) {
        if (held.EqualsNoCase(entry.c_str()))
            return;
    }
    // Kept in the order asked for, not sorted.
    list.push_back(entry);
}

const CStdStringList& pendingRenames() {
    return pendingRenameList();
}

} // namespace FileOp
