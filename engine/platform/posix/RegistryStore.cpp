/*
 * Keeps each registry root in a .reg file whose place comes from the environment, loading and
 * parsing that file afresh for every query and, for a write, taking a file lock, loading again,
 * changing the parsed file and replacing it. Keys are matched in canonical form, prefixed with the
 * root's name, and the platform defaults answer whenever the file lacks a key or value. A file
 * that cannot be read or parsed is logged through a process-wide map, once per file and message,
 * and that entry is dropped whenever the file is missing or loads without problems.
 */
#include "RegistryStore.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <pwd.h>
#include <unistd.h>

#include "../FaultReport.h"
#include "../WinError.h"
#include "AtomicFile.h"
#include "NativePath.h"
#include "RegistryDefaults.h"

namespace posix {
namespace {

const char* const kSource = ".\\RegistryStore.cpp";

// $HOME when set and non-empty, else the password entry of the real user, else "/" so a store path
// can still be formed.
std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    const passwd* user = ::getpwuid(::getuid());
    return user && user->pw_dir ? user->pw_dir : "/";
}

// A file that follows a symbolic link is replaced where the link points.
std::string resolveLink(const std::string& path) {
    // realpath fails when the file does not exist yet, so a store not yet written keeps the path
    // as given.
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

// What was last said about each store file, so each problem is logged once
// into a named log (lines before the log has a name are lost, so those do
// not count).
std::map<std::string, std::string>& reported() {
    static std::map<std::string, std::string> said;
    return said;
}

// The message is recorded only when the report call says it was written, so a report that was lost
// is tried again on the next load.
void reportOnce(const std::string& path, const CStdStr& message) {
    const auto said = reported().find(path);
    if (said != reported().end() && said->second == message)
        return;
    if (KENDRY_REPORT_FAULT(kSource, "RegistryStore::load", "%s", message.c_str()))
        reported()[path] = message;
}

// Once a file is fine again, a later return of the same problem is reported anew.
void forget(const std::string& path) {
    reported().erase(path);
}

// The nearest folder above the path that exists.
std::string existingFolder(std::string path) {
    // The path itself is never returned. Example: for /var/lib/kendry/registry.reg with only
    // /var/lib present, /var/lib/kendry is tried, then /var/lib is returned; the walk stops at "/"
    // or "." whether or not they exist.
    do {
        path = parentFolder(path);
    } while (path != "/" && path != "." && ::access(path.c_str(), F_OK) != 0);
    return path;
}

} // namespace

// Any value not listed falls through to HKEY_LOCAL_MACHINE.
const char16_t* rootName(RegRoot root) {
    switch (root) {
    case RegRoot::CurrentUser:
        return u"HKEY_CURRENT_USER";
    case RegRoot::Users:
        return u"HKEY_USERS";
    case RegRoot::CurrentConfig:
        return u"HKEY_CURRENT_CONFIG";
    case RegRoot::LocalMachine:
        break;
    }
    return u"HKEY_LOCAL_MACHINE";
}

// A relative $XDG_CONFIG_HOME is ignored and the home folder is used.
std::string registryStorePath(RegRoot root) {
    const char* named = std::getenv("KENDRY_REGISTRY");
    if (named && *named)
        return named;
    if (root != RegRoot::CurrentUser)
        return "/var/lib/kendry/registry.reg";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return std::string(config) + "/kendry/user.reg";
    return homeFolder() + "/.config/kendry/user.reg";
}

// The link is resolved once here, so the replacement is written where a linked store file really
// lives.
RegistryStore::RegistryStore(RegRoot root)
    : m_root(root), m_path(resolveLink(registryStorePath(root))) {}

// Example: "Software\Pellam" under CurrentUser becomes the canonical form of
// "HKEY_CURRENT_USER\Software\Pellam".
std::u16string RegistryStore::fullKey(const std::u16string& path) const {
    return canonicalKey(std::u16string(rootName(m_root)) + u"\\" + path);
}

bool RegistryStore::isRoot(const std::u16string& path) const {
    return canonicalKey(path).empty();
}

// A missing file is an empty store; one that cannot be read or parsed reads
// as empty too, and says so once.
int RegistryStore::load(RegFile& file) const {
    // Reset first, so every failing path below leaves the caller an empty store.
    file = RegFile();
    std::string bytes;
    const int readError = readWholeFile(m_path, bytes);
    // A missing file, or a missing folder on its path, is an empty store and no error.
    if (readError == ENOENT || readError == ENOTDIR) {
        forget(m_path);
        return 0;
    }
    if (readError != 0) {
        const int error = winErrorFromErrno(readError);
        reportOnce(m_path, CStdStr::Formatted("registry store %s cannot be read (error %d); it "
                                              "reads as empty.",
                                              m_path.c_str(), error));
        return error;
    }
    std::string problem;
    // BADDB stops setValue before it writes, so a file that cannot be parsed is never overwritten.
    if (!file.parse(bytes, problem)) {
        file = RegFile();
        reportOnce(m_path, CStdStr::Formatted("registry store %s cannot be parsed: %s. It reads "
                                              "as empty and is not written.",
                                              m_path.c_str(), problem.c_str()));
        return winerr::BADDB;
    }
    // Unreadable lines are skipped and the rest of the file is still used, with success.
    if (file.unreadableLines() == 0)
        forget(m_path);
    else
        reportOnce(m_path, CStdStr::Formatted("registry store %s: %d line(s) cannot be read and "
                                              "are ignored, the first is line %d.",
                                              m_path.c_str(), file.unreadableLines(),
                                              file.firstUnreadableLine()));
    return 0;
}

// The root always exists; otherwise a key exists in the file or among the defaults. An unreadable
// file reads as empty here, so then only defaults can make a key exist.
int RegistryStore::keyExists(const std::u16string& path) const {
    if (isRoot(path))
        return 0;
    RegFile file;
    load(file);
    const std::u16string key = fullKey(path);
    return file.hasKey(key) || hasDefaultKey(key) ? 0 : winerr::FILE_NOT_FOUND;
}

// An existing file must be writable, and the nearest existing folder must allow writing and
// entering, because the replacement and any missing folders are made there.
int RegistryStore::canWrite() const {
    if (::access(m_path.c_str(), F_OK) == 0 && ::access(m_path.c_str(), W_OK) != 0)
        return winerr::ACCESS_DENIED;
    const std::string folder = existingFolder(m_path);
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : winerr::ACCESS_DENIED;
}

// A value in the file wins over a default of the same name.
int RegistryStore::queryValue(const std::u16string& path, const std::u16string& name,
                              RegData& data) const {
    RegFile file;
    load(file);
    const std::u16string key = fullKey(path);
    const RegData* found = file.findValue(key, name);
    if (!found)
        found = findDefaultValue(key, name);
    if (!found)
        return winerr::FILE_NOT_FOUND;
    data = *found;
    return 0;
}

// Folders come first; the lock then covers load, change and replace, so concurrent writers do not
// drop each other's changes.
int RegistryStore::setValue(const std::u16string& path, const std::u16string& name,
                            const RegData& data) const {
    if (const int error = makeFolders(parentFolder(m_path)))
        return winErrorFromErrno(error);
    const FileLock lock(m_path);
    if (lock.error() != 0)
        return winErrorFromErrno(lock.error());
    RegFile file;
    if (const int error = load(file))
        return error;
    const std::u16string key = fullKey(path);
    // A key opened earlier but gone from both the file and the defaults by now is not recreated by
    // the write.
    if (!isRoot(path) && !file.hasKey(key) && !hasDefaultKey(key))
        return winerr::KEY_DELETED;
    if (!file.setValue(key, name, data))
        return winerr::INVALID_PARAMETER;
    return winErrorFromErrno(replaceFile(m_path, file.serialize()));
}

} // namespace posix
