#include "PathAt.h"

#include <cerrno>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "../WinError.h"
#include "NativePath.h"

namespace posix {
namespace {

// The folder below which no link is followed; its handle is opened when first needed, since
// the copy may make the folder itself.
struct Confinement {
    bool active = false;
    std::string root;
    int rootFd = -1;
};

Confinement& confinement() {
    static Confinement state;
    return state;
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// One spelling per folder for the comparison with the confined folder: no doubled separators
// and no "." between them, so no way of writing a path below it slips past.
std::string normalised(const std::string& path) {
    std::string result;
    for (size_t at = 0; at < path.size(); ++at) {
        if (path[at] == '/' && !result.empty() && result.back() == '/')
            continue;
        if (path[at] == '.' && (at + 1 == path.size() || path[at + 1] == '/') && !result.empty() &&
            result.back() == '/')
            continue;
        result += path[at];
    }
    return withoutTrailingSlashes(result);
}

void splitLast(const std::string& path, std::string& folder, std::string& name) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
    } else if (slash + 1 == path.size()) {
        folder = path;
        name = ".";
    } else {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

// The part of folder below the confined folder ("." for the folder itself).
bool belowRoot(const std::string& path, std::string& relative) {
    const Confinement& state = confinement();
    if (!state.active)
        return false;
    const std::string folder = normalised(path);
    const std::string& root = state.root;
    if (folder == root) {
        relative = ".";
        return true;
    }
    const size_t skip = root == "/" ? root.size() : root.size() + 1;
    if (folder.size() <= skip || folder.compare(0, root.size(), root) != 0 ||
        (root != "/" && folder[root.size()] != '/'))
        return false;
    relative = folder.substr(skip);
    return true;
}

int rootHandle() {
    Confinement& state = confinement();
    if (state.rootFd < 0)
        state.rootFd =
            ::open(toNative(toEngine(state.root)).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return state.rootFd;
}

bool isFolderHandle(int fd) {
    struct stat info;
    return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

// One folder below from, following no link; -1 with errno ELOOP for a link.
int openOneBelow(int from, const std::string& name) {
    if (name == "..") {
        errno = EXDEV;
        return -1;
    }
    const int fd = ::openat(from, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && !isFolderHandle(fd)) {
        ::close(fd);
        errno = ELOOP;
        return -1;
    }
    return fd;
}

// The folder at relative below from, in one call where the kernel can keep the lookup beneath
// and free of links itself.
int openBelow(int from, const std::string& relative) {
    open_how how = {};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, from, relative.c_str(), &how, sizeof how);
    if (fd >= 0 || errno != ENOSYS)
        return static_cast<int>(fd);
    return -2;
}

int confinedError(int error) {
    switch (error) {
    case ELOOP:
    case EXDEV:
        return winerr::ACCESS_DENIED;
    case ENOENT:
    case ENOTDIR:
        return winerr::PATH_NOT_FOUND;
    default:
        return winErrorFromErrno(error);
    }
}

} // namespace

PathAt::PathAt(const CStdStr& enginePath, bool withFolder) {
    const std::string literal = withoutTrailingSlashes(toNativeLiteral(enginePath));
    std::string folder;
    splitLast(literal, folder, m_name);
    std::string relative;
    if (belowRoot(folder, relative)) {
        openConfined(relative);
        if (m_error == 0)
            findName();
        return;
    }
    m_native = toNative(enginePath);
    if (!withFolder) {
        m_name = m_native;
        return;
    }
    splitLast(withoutTrailingSlashes(m_native), folder, m_name);
    openFolder(folder);
}

PathAt::~PathAt() {
    if (m_ownsFolder)
        ::close(m_folder);
}

void PathAt::openFolder(const std::string& folderNative) {
    const int fd = ::open(folderNative.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        m_error =
            errno == ENOENT || errno == ENOTDIR ? winerr::PATH_NOT_FOUND : winErrorFromErrno(errno);
        return;
    }
    m_folder = fd;
    m_ownsFolder = true;
    m_folderKey = folderNative;
}

void PathAt::openConfined(const std::string& relative) {
    m_confined = true;
    const int root = rootHandle();
    if (root < 0) {
        m_error = confinedError(errno);
        return;
    }
    std::string resolved = relative;
    int fd = openBelow(root, relative);
    if (fd < 0 && (fd == -2 || errno == ENOENT)) {
        // Walked a folder at a time, each name found ignoring case when not there as written.
        resolved.clear();
        fd = ::dup(root);
        std::string key = confinement().root;
        for (size_t at = 0; fd >= 0 && at <= relative.size() && relative != ".";) {
            size_t end = relative.find('/', at);
            if (end == std::string::npos)
                end = relative.size();
            std::string component = relative.substr(at, end - at);
            at = end + 1;
            if (component.empty() || component == ".")
                continue;
            int next = openOneBelow(fd, component);
            std::string found;
            if (next < 0 && errno == ENOENT &&
                findIgnoringCase(FolderRef{fd, key}, component, found)) {
                component = found;
                next = openOneBelow(fd, component);
            }
            const int error = errno;
            ::close(fd);
            fd = next;
            errno = error;
            resolved += (resolved.empty() ? "" : "/") + component;
            key += (key == "/" ? "" : "/") + component;
        }
    }
    if (fd < 0) {
        m_error = confinedError(errno);
        return;
    }
    m_folder = fd;
    m_ownsFolder = true;
    const std::string& rootPath = confinement().root;
    m_folderKey = resolved.empty() || resolved == "."
                      ? rootPath
                      : rootPath + (rootPath == "/" ? "" : "/") + resolved;
}

void PathAt::findName() {
    m_native = m_folderKey + (m_folderKey == "/" ? "" : "/") + m_name;
    if (m_name == "." || m_name == "..")
        return;
    // The folder's index answers a missing name without asking the folder; only a name that
    // has spellings besides the one asked for needs the folder to say whether it is there.
    std::string found;
    const Lookup lookup = lookUpIgnoringCase(folderRef(), m_name, found);
    m_knownMissing = lookup == Lookup::Missing;
    if (lookup != Lookup::Found || found == m_name)
        return;
    struct stat info;
    if (::fstatat(m_folder, m_name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
        m_name = found;
        m_native = m_folderKey + (m_folderKey == "/" ? "" : "/") + m_name;
    }
}

void PathAt::noteAdded() const {
    if (m_ownsFolder)
        noteEntryAdded(folderRef(), m_name);
    else
        noteEntryAdded(m_native);
}

void PathAt::noteRemoved() const {
    if (m_ownsFolder)
        noteEntryRemoved(folderRef(), m_name);
    else
        noteEntryRemoved(m_native);
}

void confineBelow(const CStdStr& folder) {
    endConfinement();
    Confinement& state = confinement();
    state.root = normalised(toNativeLiteral(folder));
    state.active = !state.root.empty();
}

void endConfinement() {
    Confinement& state = confinement();
    if (state.rootFd >= 0)
        ::close(state.rootFd);
    state = Confinement();
}

} // namespace posix
