#include "../FileSystem.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "../FaultInjection.h"
#include "../WinError.h"
#include "../common/Native.h"
#include "../common/WindowsPath.h"
#include "FileTime.h"
#include "NativePath.h"
#include "PathAt.h"

namespace platform {
namespace {

bool isSeparator(char ch) {
    return ch == '\\' || ch == '/';
}

bool isNetworkPath(const CStdStr& path) {
    return pathStart(path) == PathStart::Network;
}

bool isNetworkPath(const CStdStr& first, const CStdStr& second) {
    return isNetworkPath(first) || isNetworkPath(second);
}

std::string parentOf(const std::string& native) {
    std::string path = native;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool isFolder(const std::string& native) {
    struct stat info;
    return ::stat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Windows tells a missing last component (FILE_NOT_FOUND) from a missing
// folder on the way (PATH_NOT_FOUND).
int errorFor(int error, const std::string& native) {
    if (error == ENOENT)
        return isFolder(parentOf(native)) ? winerr::FILE_NOT_FOUND : winerr::PATH_NOT_FOUND;
    return posix::winErrorFromErrno(error);
}

// A folder that was reached leaves only the entry to be missing.
int errorAt(const posix::PathAt& at, int error) {
    if (error == ENOENT && at.folder() != AT_FDCWD)
        return winerr::FILE_NOT_FOUND;
    return errorFor(error, at.native());
}

// The entry itself, a link as a link: 0, or why it cannot be looked at.
int statEntry(const posix::PathAt& at, struct stat& info) {
    if (at.error())
        return at.error();
    return ::fstatat(at.folder(), at.name(), &info, AT_SYMLINK_NOFOLLOW) == 0 ? 0
                                                                              : errorAt(at, errno);
}

CStdStr joinEngine(const CStdStr& folder, const std::string& name) {
    if (folder.empty() || isSeparator(folder.back()))
        return folder + name;
    return folder + "\\" + name;
}

// A different starting number per process makes collisions between
// installers running side by side rare; each is still resolved by O_EXCL.
unsigned nextTempNumber() {
    static std::atomic<unsigned> counter{static_cast<unsigned>(std::time(nullptr)) ^
                                         static_cast<unsigned>(::getpid() << 4)};
    return counter.fetch_add(1, std::memory_order_relaxed);
}

// The hidden name a copy is completed under before it replaces its destination. Only names of
// this form are ever taken for leftovers of an interrupted copy.
constexpr char kCopyPrefix[] = ".kendry-copy-";
constexpr size_t kCopySuffixSize = 6;
constexpr char kNameCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string newCopyName() {
    thread_local std::minstd_rand random(static_cast<unsigned>(::getpid()) ^
                                         static_cast<unsigned>(std::time(nullptr)));
    std::string name = kCopyPrefix;
    for (size_t i = 0; i < kCopySuffixSize; ++i)
        name += kNameCharacters[random() % (sizeof kNameCharacters - 1)];
    return name;
}

bool isCopyName(const std::string& name) {
    const size_t prefix = sizeof kCopyPrefix - 1;
    if (name.size() != prefix + kCopySuffixSize || name.compare(0, prefix, kCopyPrefix) != 0)
        return false;
    return name.find_first_not_of(kNameCharacters, prefix) == std::string::npos;
}

// A copy holds a lock on the file it writes as long as it runs; a file nobody holds is left
// from a copy that was interrupted.
bool removeIfAbandoned(int folder, const char* name) {
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    const bool abandoned =
        ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    const bool removed = abandoned && ::unlinkat(folder, name, 0) == 0;
    ::close(fd);
    return removed;
}

// Whether the file system of the folder reports every failed write at the write, as local
// ones do; asked again only when the copy moves to another folder.
bool writesFailAtOnce(const posix::FolderRef& folder) {
    thread_local std::string lastFolder;
    thread_local bool lastAnswer = false;
    if (!folder.key.empty() && folder.key == lastFolder)
        return lastAnswer;
    struct statfs system;
    if (::fstatfs(folder.fd, &system) != 0)
        return false;
    constexpr unsigned long kLocal[] = {0xEF53, 0x01021994, 0x58465342, 0x9123683E, 0xF2F52010};
    lastAnswer = false;
    for (unsigned long type : kLocal)
        lastAnswer = lastAnswer || static_cast<unsigned long>(system.f_type) == type;
    lastFolder = folder.key;
    return lastAnswer;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    // Gives up the descriptor without closing it.
    void release() { m_fd = -1; }
    void reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// One copy in progress. The new content is written to a file without a name where the file
// system allows it, so an interrupted copy leaves nothing behind, and linked in when complete;
// replacing an existing file goes through a hidden name and a rename, so the destination holds
// its old content or its new content, never part of it. The file is locked while it is
// written, which tells a later run that a hidden file is an interrupted copy's.
class CopyJob {
public:
    CopyJob(const CStdStr& source, const CStdStr& destination)
        : m_source(source), m_destination(destination), m_from(source), m_to(destination, true) {}
    ~CopyJob() {
        if (!m_temporary.empty())
            ::unlinkat(m_to.folder(), m_temporary.c_str(), 0);
    }
    CopyJob(const CopyJob&) = delete;
    CopyJob& operator=(const CopyJob&) = delete;

    int run() {
        int error = 0;
        if ((error = m_from.error()) || (error = m_to.error()) || (error = openSource()) ||
            (error = checkDestination()) || (error = createTemporary()) || (error = transfer()) ||
            (error = copyMetadata()) || (error = putInPlace()))
            return error;
        m_to.noteAdded();
        return 0;
    }

private:
    int step() { return injectedFault(FileOperation::CopyStep, m_source, m_destination); }

    int openSource() {
        if (int error = step())
            return error;
        // O_NONBLOCK keeps a FIFO at the source from stalling the open.
        m_in.reset(::openat(m_from.folder(), m_from.name(),
                            O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | m_from.openFlags()));
        if (m_in.get() < 0)
            return errorAt(m_from, errno);
        if (::fstat(m_in.get(), &m_sourceInfo) != 0)
            return posix::winErrorFromErrno(errno);
        if (!S_ISREG(m_sourceInfo.st_mode))
            return winerr::ACCESS_DENIED;
        // Read-ahead advice pays only for files larger than one read.
        if (m_sourceInfo.st_size > kAdviseFrom)
            ::posix_fadvise(m_in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
        return 0;
    }

    int checkDestination() {
        if (int error = step())
            return error;
        struct stat info;
        if (m_to.knownMissing())
            return 0;
        if (::fstatat(m_to.folder(), m_to.name(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? 0 : errorAt(m_to, errno);
        m_replacing = true;
        // Replacing would succeed here whoever owns the file; Windows refuses
        // to overwrite a read-only file or a folder.
        if (S_ISDIR(info.st_mode) || (S_ISREG(info.st_mode) && !(info.st_mode & S_IWUSR)))
            return winerr::ACCESS_DENIED;
        return 0;
    }

    int createTemporary() {
        if (int error = step())
            return error;
        m_out.reset(::openat(m_to.folder(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
        if (m_out.get() < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
            if (int error = createNamedTemporary())
                return error;
        } else if (m_out.get() < 0) {
            return errno == ENOENT ? winerr::PATH_NOT_FOUND : posix::winErrorFromErrno(errno);
        }
        return 0;
    }

    // For file systems without unnamed files.
    int createNamedTemporary() {
        for (int tries = 0; tries < 100; ++tries) {
            const std::string name = newCopyName();
            m_out.reset(::openat(m_to.folder(), name.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (m_out.get() >= 0) {
                m_temporary = name;
                ::flock(m_out.get(), LOCK_EX);
                return 0;
            }
            if (errno != EEXIST)
                return errno == ENOENT ? winerr::PATH_NOT_FOUND : posix::winErrorFromErrno(errno);
        }
        return winerr::FILE_EXISTS;
    }

    int transfer() {
        int error = 0;
        bool fallBack = false;
        if ((error = copyWith(&CopyJob::copyRange, true, fallBack)) || !fallBack)
            return error;
        if ((error = copyWith(&CopyJob::sendFile, true, fallBack)) || !fallBack)
            return error;
        return copyWith(&CopyJob::readWrite, false, fallBack);
    }

    // Calls the transfer until the source ends; fallBack is set when the
    // kernel cannot do it this way for these files. The file offsets carry
    // the progress over to the next way.
    int copyWith(ssize_t (CopyJob::*transferBlock)(), bool offload, bool& fallBack) {
        fallBack = false;
        bool copiedAny = false;
        for (;;) {
            if (int error = step())
                return error;
            if (offload && injectedFault(FileOperation::CopyOffload, m_source, m_destination)) {
                fallBack = true;
                return 0;
            }
            const ssize_t copied = (this->*transferBlock)();
            if (copied > 0) {
                copiedAny = true;
                m_copied += copied;
                // The size read at the start is the file's end: no call to find it again.
                if (m_sourceInfo.st_size > 0 && m_copied >= m_sourceInfo.st_size)
                    return 0;
                continue;
            }
            // Files of some file systems (/proc) look empty to the offload,
            // whatever their size says; the buffer reads what is really there.
            if (copied == 0) {
                fallBack = offload && !copiedAny;
                return 0;
            }
            if (errno == EINTR)
                continue;
            if (offload && (errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                            errno == EOPNOTSUPP || errno == EBADF)) {
                fallBack = true;
                return 0;
            }
            return writeError(errno);
        }
    }

    static int writeError(int error) {
        return error == ENOSPC || error == EFBIG || error == EDQUOT
                   ? winerr::DISK_FULL
                   : posix::winErrorFromErrno(error);
    }

    static constexpr size_t kBlock = size_t(1) << 30;
    static constexpr size_t kBufferSize = size_t(1) << 20;
    static constexpr off_t kAdviseFrom = off_t(1) << 20;

    ssize_t copyRange() {
        return ::copy_file_range(m_in.get(), nullptr, m_out.get(), nullptr, kBlock, 0);
    }
    ssize_t sendFile() { return ::sendfile(m_out.get(), m_in.get(), nullptr, kBlock); }
    ssize_t readWrite() {
        if (!m_buffer)
            m_buffer.reset(new char[kBufferSize]);
        const ssize_t got = ::read(m_in.get(), m_buffer.get(), kBufferSize);
        if (got <= 0)
            return got;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(m_out.get(), m_buffer.get() + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                if (put == 0)
                    errno = EIO;
                return -1;
            }
            done += put;
        }
        return got;
    }

    // Windows keeps the last-write time and the attributes; set-user and
    // set-group bits are not carried over, an installed file should not gain
    // privileges by being copied.
    int copyMetadata() {
        if (int error = step())
            return error;
        if (::fchmod(m_out.get(), m_sourceInfo.st_mode & 0777) != 0)
            return posix::winErrorFromErrno(errno);
        if (int error = step())
            return error;
        const timespec times[2] = {m_sourceInfo.st_atim, m_sourceInfo.st_mtim};
        if (::futimens(m_out.get(), times) != 0)
            return posix::winErrorFromErrno(errno);
        return 0;
    }

    // Some file systems report a failed write only when the file is closed: a second handle is
    // closed for that, the first keeps the file and its lock until it has its name. Local file
    // systems report every failure at the write itself.
    int flushWrites() {
        if (writesFailAtOnce(m_to.folderRef()))
            return 0;
        const int probe = ::dup(m_out.get());
        if (probe < 0)
            return posix::winErrorFromErrno(errno);
        return ::close(probe) == 0 ? 0 : writeError(errno);
    }

    int putInPlace() {
        if (int error = step())
            return error;
        if (int error = flushWrites())
            return error;
        if (m_temporary.empty()) {
            // A new file gets its name in one step; one that appeared meanwhile is replaced.
            if (!m_replacing && linkUnnamed(m_to.name()) == 0)
                return 0;
            if (errno != EEXIST && !m_replacing)
                return errorAt(m_to, errno);
            if (int error = nameTemporary())
                return error;
        }
        // The rename replaces the name: a link at the destination is not followed
        // and a running program there keeps its old file.
        if (::renameat(m_to.folder(), m_temporary.c_str(), m_to.folder(), m_to.name()) != 0)
            return errorAt(m_to, errno);
        m_temporary.clear();
        return 0;
    }

    // A process that may link a handle itself does so (the installer runs privileged); others
    // go through the handle's name in /proc. Which way works is learnt once.
    int linkUnnamed(const char* name) {
        static std::atomic<bool> handleLinks{true};
        if (handleLinks.load(std::memory_order_relaxed)) {
            if (::linkat(m_out.get(), "", m_to.folder(), name, AT_EMPTY_PATH) == 0)
                return 0;
            if (errno != ENOENT && errno != EPERM)
                return -1;
            handleLinks.store(false, std::memory_order_relaxed);
        }
        const std::string self = "/proc/self/fd/" + std::to_string(m_out.get());
        return ::linkat(AT_FDCWD, self.c_str(), m_to.folder(), name, AT_SYMLINK_FOLLOW);
    }

    int nameTemporary() {
        // From the moment it has a name, the lock tells a later run the file is not abandoned.
        ::flock(m_out.get(), LOCK_EX);
        for (int tries = 0; tries < 100; ++tries) {
            const std::string name = newCopyName();
            if (linkUnnamed(name.c_str()) == 0) {
                m_temporary = name;
                return 0;
            }
            if (errno != EEXIST)
                return errorAt(m_to, errno);
        }
        return winerr::FILE_EXISTS;
    }

    CStdStr m_source;
    CStdStr m_destination;
    posix::PathAt m_from;
    posix::PathAt m_to;
    std::string m_temporary;
    bool m_replacing = false;
    off_t m_copied = 0;
    FileDescriptor m_in;
    FileDescriptor m_out;
    struct stat m_sourceInfo = {};
    std::unique_ptr<char[]> m_buffer;
};

int moveAcrossDevices(const CStdStr& source, const CStdStr& destination,
                      const posix::PathAt& from) {
    struct stat info;
    if (::fstatat(from.folder(), from.name(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errorAt(from, errno);
    if (!S_ISREG(info.st_mode))
        return winerr::NOT_SAME_DEVICE;
    if (int error = copyFile(source, destination))
        return error;
    if (::unlinkat(from.folder(), from.name(), 0) != 0)
        return posix::winErrorFromErrno(errno);
    from.noteRemoved();
    return 0;
}

bool sameEntry(const posix::PathAt& first, const posix::PathAt& second) {
    struct stat a, b;
    return ::fstatat(first.folder(), first.name(), &a, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstatat(second.folder(), second.name(), &b, AT_SYMLINK_NOFOLLOW) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Renames without replacing; 0 or errno.
int renameInto(const posix::PathAt& from, const posix::PathAt& to, const char* toName) {
    if (::renameat2(from.folder(), from.name(), to.folder(), toName, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without no-replace renames: check, then rename.
    struct stat info;
    if (::fstatat(to.folder(), toName, &info, AT_SYMLINK_NOFOLLOW) == 0 && !sameEntry(from, to))
        return EEXIST;
    return ::renameat(from.folder(), from.name(), to.folder(), toName) == 0 ? 0 : errno;
}

// What every operation checks first: the names no operation can act on. No
// network share can be reached from here.
int checkPath(const CStdStr& path, int emptyError = winerr::PATH_NOT_FOUND) {
    if (path.empty())
        return emptyError;
    return isNetworkPath(path) ? winerr::BAD_NETPATH : 0;
}

int checkPaths(const CStdStr& source, const CStdStr& destination) {
    if (source.empty() || destination.empty())
        return winerr::PATH_NOT_FOUND;
    return isNetworkPath(source, destination) ? winerr::BAD_NETPATH : 0;
}

} // namespace

int native::getTempFileName(const CStdStr& folder, const CStdStr& prefix, CStdStr& created) {
    if (int error = checkPath(folder))
        return error;
    const posix::PathAt where(folder);
    struct stat info;
    if (where.error() || ::fstatat(where.folder(), where.name(), &info, where.statFlags()) != 0)
        return winerr::PATH_NOT_FOUND;
    if (!S_ISDIR(info.st_mode))
        return winerr::DIRECTORY;
    const std::string stem = prefix.substr(0, 3);
    // Windows numbers with 16 bits and never uses 0.
    for (unsigned tries = 0; tries < 0xFFFF; ++tries) {
        const unsigned number = nextTempNumber() % 0xFFFF + 1;
        char name[32];
        std::snprintf(name, sizeof name, "%s%X.tmp", stem.c_str(), number);
        const posix::PathAt file(joinEngine(folder, name));
        if (file.error())
            return file.error();
        const int fd = ::openat(file.folder(), file.name(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            file.noteAdded();
            created = joinEngine(folder, name);
            return 0;
        }
        if (errno != EEXIST)
            return posix::winErrorFromErrno(errno);
    }
    return winerr::FILE_EXISTS;
}

int getCurrentDirectory(CStdStr& folder) {
    std::string buffer(256, '\0');
    while (!::getcwd(&buffer[0], buffer.size())) {
        if (errno != ERANGE)
            return posix::winErrorFromErrno(errno);
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(buffer.find('\0'));
    folder = posix::toEngine(buffer);
    return 0;
}

int native::setCurrentDirectory(const CStdStr& folder) {
    if (int error = checkPath(folder, winerr::INVALID_NAME))
        return error;
    const std::string native = posix::toNative(folder);
    if (::chdir(native.c_str()) == 0)
        return 0;
    if (errno == ENOTDIR) {
        std::string withoutSlash = native;
        while (withoutSlash.size() > 1 && withoutSlash.back() == '/')
            withoutSlash.pop_back();
        struct stat info;
        const bool isFile = ::stat(withoutSlash.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
        return isFile ? winerr::DIRECTORY : winerr::PATH_NOT_FOUND;
    }
    return errorFor(errno, native);
}

int native::createDirectory(const CStdStr& path) {
    if (int error = checkPath(path))
        return error;
    const posix::PathAt at(path);
    if (at.error())
        return at.error();
    if (::mkdirat(at.folder(), at.name(), 0777) != 0)
        return errno == ENOENT ? winerr::PATH_NOT_FOUND : posix::winErrorFromErrno(errno);
    at.noteAdded();
    return 0;
}

std::uint32_t getFileAttributes(const CStdStr& path) {
    if (path.empty() || isNetworkPath(path))
        return kInvalidAttributes;
    const posix::PathAt at(path);
    struct stat info;
    if (at.error() || at.knownMissing() ||
        ::fstatat(at.folder(), at.name(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return kInvalidAttributes;
    if (S_ISLNK(info.st_mode)) {
        const bool toFolder =
            ::fstatat(at.folder(), at.name(), &info, 0) == 0 && S_ISDIR(info.st_mode);
        return kAttributeReparsePoint | (toFolder ? kAttributeDirectory : 0);
    }
    std::uint32_t attributes = 0;
    if (S_ISDIR(info.st_mode))
        attributes |= kAttributeDirectory;
    if (!(info.st_mode & S_IWUSR))
        attributes |= kAttributeReadOnly;
    return attributes == 0 ? kAttributeNormal : attributes;
}

int native::setFileAttributes(const CStdStr& path, std::uint32_t attributes) {
    if (int error = checkPath(path))
        return error;
    const posix::PathAt at(path);
    struct stat info;
    if (int error = statEntry(at, info))
        return error;
    if (S_ISLNK(info.st_mode))
        return 0;
    mode_t mode = info.st_mode & 07777;
    if (attributes & kAttributeReadOnly)
        mode &= ~mode_t(0222);
    else
        mode |= S_IWUSR;
    if (mode == (info.st_mode & 07777))
        return 0;
    // Not following a link that appeared since the check.
    return ::fchmodat(at.folder(), at.name(), mode, AT_SYMLINK_NOFOLLOW) == 0
               ? 0
               : posix::winErrorFromErrno(errno);
}

int native::getLastWriteTime(const CStdStr& path, std::uint64_t& fileTime) {
    if (int error = checkPath(path))
        return error;
    const posix::PathAt at(path);
    if (at.error())
        return at.error();
    struct stat info;
    if (::fstatat(at.folder(), at.name(), &info, at.statFlags()) != 0)
        return errorAt(at, errno);
    if (S_ISDIR(info.st_mode) || S_ISLNK(info.st_mode))
        return winerr::ACCESS_DENIED;
    fileTime = posix::toFileTime(info.st_mtim);
    return 0;
}

int native::copyFile(const CStdStr& source, const CStdStr& destination) {
    if (int error = checkPaths(source, destination))
        return error;
    return CopyJob(source, destination).run();
}

int native::moveFile(const CStdStr& source, const CStdStr& destination) {
    if (int error = checkPaths(source, destination))
        return error;
    const posix::PathAt from(source);
    const posix::PathAt to(destination);
    if (from.error())
        return from.error();
    if (to.error())
        return to.error();
    // A new spelling of the same name is a rename Windows allows.
    std::string spelled = to.name();
    if (sameEntry(from, to)) {
        const std::string literal = posix::toNativeLiteral(destination);
        spelled = to.folder() == AT_FDCWD ? literal : literal.substr(literal.rfind('/') + 1);
    }
    const int result = renameInto(from, to, spelled.c_str());
    if (result == 0) {
        from.noteRemoved();
        to.noteAdded();
        return 0;
    }
    if (result == EXDEV)
        return moveAcrossDevices(source, destination, from);
    // The source is there: the destination's folder is what is missing.
    struct stat info;
    if (result == ENOENT && ::fstatat(from.folder(), from.name(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        return winerr::PATH_NOT_FOUND;
    return errorAt(from, result);
}

int native::deleteFile(const CStdStr& path) {
    if (int error = checkPath(path))
        return error;
    const posix::PathAt at(path);
    struct stat info;
    if (int error = statEntry(at, info))
        return error;
    if (S_ISDIR(info.st_mode) || (S_ISREG(info.st_mode) && !(info.st_mode & S_IWUSR)))
        return winerr::ACCESS_DENIED;
    if (::unlinkat(at.folder(), at.name(), 0) != 0)
        return errorAt(at, errno);
    at.noteRemoved();
    return 0;
}

int native::removeDirectory(const CStdStr& path) {
    if (int error = checkPath(path))
        return error;
    const posix::PathAt at(path);
    if (at.error())
        return at.error();
    if (::unlinkat(at.folder(), at.name(), AT_REMOVEDIR) == 0) {
        at.noteRemoved();
        return 0;
    }
    if (errno == ENOTEMPTY || errno == EEXIST)
        return winerr::DIR_NOT_EMPTY;
    struct stat info;
    if (errno == ENOTDIR && ::fstatat(at.folder(), at.name(), &info, at.statFlags()) == 0 &&
        !S_ISDIR(info.st_mode))
        return winerr::DIRECTORY;
    return errorAt(at, errno);
}

int removeInterruptedCopies(const CStdStr& folder) {
    if (checkPath(folder))
        return 0;
    const posix::PathAt at(joinEngine(folder, "."), true);
    const int fd = at.error() ? -1 : ::openat(at.folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (isCopyName(entry->d_name) && removeIfAbandoned(::dirfd(dir), entry->d_name))
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

ConfinedFolder::ConfinedFolder(const CStdStr& folder) {
    posix::confineBelow(folder);
}

ConfinedFolder::~ConfinedFolder() {
    posix::endConfinement();
}

// Nothing here runs at restart.
int moveFileAtRestart(const CStdStr&, const CStdStr&) {
    return winerr::NOT_SUPPORTED;
}

// File names have no 8.3 form here: the short form is the path itself.
int getShortPathName(const CStdStr& path, CStdStr& shortPath) {
    shortPath.clear();
    if (isNetworkPath(path))
        return winerr::BAD_NETPATH;
    if (path.empty())
        return winerr::PATH_NOT_FOUND;
    const posix::PathAt at(path);
    struct stat info;
    if (int error = statEntry(at, info))
        return error;
    shortPath = path;
    return 0;
}

int checkPathLength(const CStdStr& path) {
    const std::string native = posix::toNativeLiteral(path);
    size_t nameStart = 0;
    for (size_t at = 0; at <= native.size(); ++at) {
        if (at < native.size() && native[at] != '/')
            continue;
        if (at - nameStart > NAME_MAX)
            return winerr::FILENAME_EXCED_RANGE;
        nameStart = at + 1;
    }
    return native.size() >= PATH_MAX ? winerr::FILENAME_EXCED_RANGE : 0;
}

} // namespace platform
