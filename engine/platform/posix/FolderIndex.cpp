#include "FolderIndex.h"

#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <list>
#include <mutex>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <unordered_map>

namespace posix {
namespace {

using Clock = std::chrono::steady_clock;

// File times move in the kernel's clock ticks: a change in the same tick as the reading leaves
// them as they were. An index taken that close to the folder's last change is trusted only for
// as long as a few lookups take, then read again. Likewise this process's own change is added
// to an index only when the folder was last seen unchanged that recently: a change of someone
// else's may hide behind it otherwise.
constexpr std::chrono::milliseconds kRacyWindow(50);
// The copy moves folder by folder; a few indexes cover the folders it works in.
constexpr size_t kKeptFolders = 8;

struct Index {
    std::string key;
    struct stat identity = {};
    // When the index was taken, and when the folder was last seen in the state it records.
    Clock::time_point takenAt;
    Clock::time_point seenAt;
    bool racy = false;
    // Folded name to the first entry in byte order with that folding.
    std::unordered_map<std::string, std::string> names;
};

std::string folded(const std::string& name) {
    std::string result = name;
    for (char& ch : result) {
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    }
    return result;
}

bool sameState(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool statFolder(const FolderRef& folder, struct stat& info) {
    if (folder.fd >= 0)
        return ::fstat(folder.fd, &info) == 0;
    return ::stat(folder.key.empty() ? "." : folder.key.c_str(), &info) == 0;
}

long long nanoseconds(const timespec& when) {
    return static_cast<long long>(when.tv_sec) * 1000000000LL + when.tv_nsec;
}

// True when the folder changed so recently that a change now might not move its times.
bool changedJustNow(const struct stat& info) {
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long last = std::max(nanoseconds(info.st_mtim), nanoseconds(info.st_ctim));
    return nanoseconds(now) - last < std::chrono::nanoseconds(kRacyWindow).count();
}

void stamp(Index& index, const struct stat& info) {
    index.identity = info;
    index.takenAt = index.seenAt = Clock::now();
    index.racy = changedJustNow(info);
}

bool recent(Clock::time_point when) {
    return Clock::now() - when < kRacyWindow;
}

DIR* openListing(const FolderRef& folder) {
    if (folder.fd < 0)
        return ::opendir(folder.key.empty() ? "." : folder.key.c_str());
    const int fd = ::openat(folder.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    DIR* dir = ::fdopendir(fd);
    if (!dir)
        ::close(fd);
    return dir;
}

void addName(Index& index, const std::string& name) {
    auto [at, added] = index.names.emplace(folded(name), name);
    if (!added && name < at->second)
        at->second = name;
}

bool readFolder(const FolderRef& folder, Index& index) {
    DIR* dir = openListing(folder);
    if (!dir)
        return false;
    index.names.clear();
    // The state before reading: a change while reading shows at the next lookup.
    struct stat info;
    const bool known = ::fstat(::dirfd(dir), &info) == 0;
    while (const dirent* entry = ::readdir(dir))
        addName(index, entry->d_name);
    ::closedir(dir);
    if (known)
        stamp(index, info);
    return known;
}

class Indexes {
public:
    Lookup find(const FolderRef& folder, const std::string& wanted, std::string& found) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        Index* index = current(folder);
        if (!index)
            return Lookup::Unreadable;
        const auto at = index->names.find(folded(wanted));
        if (at == index->names.end())
            return Lookup::Missing;
        found = at->second;
        return Lookup::Found;
    }

    void note(const FolderRef& folder, const std::string& name, bool added) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        Index* index = lookup(folder.key);
        if (!index)
            return;
        struct stat info;
        // A removed name may leave another of the same folding: the folder is read again.
        if (!added || !recent(index->seenAt) || !statFolder(folder, info) ||
            info.st_ino != index->identity.st_ino || info.st_dev != index->identity.st_dev) {
            forget(folder.key);
            return;
        }
        addName(*index, name);
        stamp(*index, info);
    }

private:
    Index* lookup(const std::string& key) {
        for (auto at = m_indexes.begin(); at != m_indexes.end(); ++at) {
            if (at->key == key) {
                m_indexes.splice(m_indexes.begin(), m_indexes, at);
                return &m_indexes.front();
            }
        }
        return nullptr;
    }

    void forget(const std::string& key) {
        m_indexes.remove_if([&](const Index& index) { return index.key == key; });
    }

    bool trusted(Index& index, const struct stat& info) const {
        if (!sameState(index.identity, info) || (index.racy && !recent(index.takenAt)))
            return false;
        index.seenAt = Clock::now();
        return true;
    }

    Index* current(const FolderRef& folder) {
        struct stat info;
        if (!statFolder(folder, info))
            return nullptr;
        Index* index = lookup(folder.key);
        if (index && trusted(*index, info))
            return index;
        if (!index) {
            m_indexes.emplace_front();
            m_indexes.front().key = folder.key;
            index = &m_indexes.front();
            if (m_indexes.size() > kKeptFolders)
                m_indexes.pop_back();
        }
        if (!readFolder(folder, *index)) {
            forget(folder.key);
            return nullptr;
        }
        return index;
    }

    std::mutex m_mutex;
    std::list<Index> m_indexes;
};

Indexes& indexes() {
    static Indexes instance;
    return instance;
}

FolderRef parentOf(const std::string& nativePath, std::string& name) {
    std::string path = nativePath;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        name = path;
        return FolderRef{-1, ""};
    }
    name = path.substr(slash + 1);
    return FolderRef{-1, slash == 0 ? "/" : path.substr(0, slash)};
}

} // namespace

Lookup lookUpIgnoringCase(const FolderRef& folder, const std::string& wanted, std::string& found) {
    return indexes().find(folder, wanted, found);
}

bool findIgnoringCase(const FolderRef& folder, const std::string& wanted, std::string& found) {
    return lookUpIgnoringCase(folder, wanted, found) == Lookup::Found;
}

void noteEntryAdded(const FolderRef& folder, const std::string& name) {
    indexes().note(folder, name, true);
}

void noteEntryRemoved(const FolderRef& folder, const std::string& name) {
    indexes().note(folder, name, false);
}

void noteEntryAdded(const std::string& nativePath) {
    std::string name;
    const FolderRef folder = parentOf(nativePath, name);
    noteEntryAdded(folder, name);
}

void noteEntryRemoved(const std::string& nativePath) {
    std::string name;
    const FolderRef folder = parentOf(nativePath, name);
    noteEntryRemoved(folder, name);
}

} // namespace posix
