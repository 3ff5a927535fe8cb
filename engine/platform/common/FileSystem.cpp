/*
 * Each file operation first asks injectedFault whether an armed fault names its operation and
 * path. If so, it returns that error without touching the file system; if not, it calls the
 * platform's native:: version. A non-zero result is an error code, and compareFileTime alone makes
 * no fault check.
 */
#include "../FileSystem.h"

#include "../FaultInjection.h"
#include "Native.h"

namespace platform {

int getTempFileName(const CStdStr& folder, const CStdStr& prefix, CStdStr& created) {
    // Cleared before the fault check, so a failed call never leaves the previous name behind.
    created.clear();
    if (int error = injectedFault(FileOperation::TempFileName, folder))
        return error;
    return native::getTempFileName(folder, prefix, created);
}

int setCurrentDirectory(const CStdStr& folder) {
    if (int error = injectedFault(FileOperation::SetCurrentDirectory, folder))
        return error;
    return native::setCurrentDirectory(folder);
}

int createDirectory(const CStdStr& path) {
    if (int error = injectedFault(FileOperation::CreateDirectory, path))
        return error;
    return native::createDirectory(path);
}

int setFileAttributes(const CStdStr& path, std::uint32_t attributes) {
    if (int error = injectedFault(FileOperation::SetFileAttributes, path))
        return error;
    return native::setFileAttributes(path, attributes);
}

int getLastWriteTime(const CStdStr& path, std::uint64_t& fileTime) {
    // Zero before the fault check, so a failed call reports no time.
    fileTime = 0;
    if (int error = injectedFault(FileOperation::FileTime, path))
        return error;
    return native::getLastWriteTime(path, fileTime);
}

// Plain numeric order, because a larger file time is later.
int compareFileTime(std::uint64_t first, std::uint64_t second) {
    return first < second ? -1 : (first > second ? 1 : 0);
}

int copyFile(const CStdStr& source, const CStdStr& destination) {
    // The fault check receives both paths, so a fault naming either the source or the destination
    // fails the copy.
    if (int error = injectedFault(FileOperation::CopyFile, source, destination))
        return error;
    return native::copyFile(source, destination);
}

int moveFile(const CStdStr& source, const CStdStr& destination) {
    if (int error = injectedFault(FileOperation::MoveFile, source, destination))
        return error;
    return native::moveFile(source, destination);
}

int deleteFile(const CStdStr& path) {
    if (int error = injectedFault(FileOperation::DeleteFile, path))
        return error;
    return native::deleteFile(path);
}

int removeDirectory(const CStdStr& path) {
    if (int error = injectedFault(FileOperation::RemoveDirectory, path))
        return error;
    return native::removeDirectory(path);
}

} // namespace platform
