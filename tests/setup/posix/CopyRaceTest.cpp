// Links in the destination tree. The path down to the destination may hold links: the user chose
// it. Below it the copy follows none: a sub-folder that is a link, or becomes one while the copy
// runs, fails the files beneath it, and nothing is written outside the destination.
#include <fcntl.h>
#include <grp.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "CopyTestSupport.h"
#include "FileAction.h"
#include "SetupStrings.h"

namespace {

namespace fs = std::filesystem;
using testing_support::engineForm;
using testing_support::LogCapture;
using testing_support::TempDir;
using testing_support::writeFile;

// Relative path to content; a link shows where it points instead.
using Files = std::map<std::string, std::string>;

Files filesBelow(const std::string& root) {
    Files files;
    if (!fs::exists(root))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Lexically: a link below the root must not be resolved.
        const std::string relative = entry.path().lexically_relative(root).string();
        if (entry.is_symlink())
            files[relative] = "-> " + fs::read_symlink(entry.path()).string();
        else if (!entry.is_directory())
            files[relative] = testing_support::readFile(entry.path());
    }
    return files;
}

void writeAll(const std::string& root, const Files& files) {
    for (const auto& [relative, content] : files)
        writeFile(root + "/" + relative, content);
}

// The copy as the folder page runs it, with a log of its own.
struct Copy {
    Copy(const CStdStr& source, const CStdStr& destination) {
        strings.navFoot = "Copying %s";
        result = copy.recursivelyCopyAllFiles(source, destination);
    }
    bool failed(const CStdStr& sourceFile) const {
        return log.contains("FileAction::simpleCopy: could not copy file " + sourceFile + ".\n");
    }

    LogCapture log;
    RecordingPage page;
    SetupStrings strings;
    FileAction copy{page, strings};
    bool result = false;
};

TEST(CopyLinkTest, ASubFolderOfTheDestinationThatIsALinkFailsItsFilesAndLetsNothingOut) {
    CopyFolders folders;
    writeAll(folders.source(), {{"top.txt", "top"}, {"A/a.txt", "a"}, {"B/b.txt", "b"}});
    const std::string outside = folders.dir().file("Outside");
    fs::create_directories(outside);
    fs::create_directories(folders.target());
    fs::create_directory_symlink(outside, folders.target("A"));

    const Copy run(folders.sourceFolder(), folders.targetFolder());
    EXPECT_TRUE(run.result);
    EXPECT_EQ(filesBelow(outside), Files());
    EXPECT_EQ(filesBelow(folders.target()),
              (Files{{"A", "-> " + outside}, {"B/b.txt", "b"}, {"top.txt", "top"}}));
    EXPECT_TRUE(run.failed(folders.dir().enginePath("pkg\\A\\a.txt"))) << run.log.text();
}

TEST(CopyLinkTest, TheDestinationAndTheFoldersAboveItMayBeLinks) {
    CopyFolders folders;
    writeAll(folders.source(), {{"top.txt", "top"}, {"Sub/b.txt", "b"}});
    fs::create_directories(folders.dir().file("Real/Target"));
    fs::create_directory_symlink(folders.dir().file("Real"), folders.dir().file("Via"));
    fs::create_directory_symlink(folders.dir().file("Real/Target"),
                                 folders.dir().file("Real/Chosen"));

    const Copy run(folders.sourceFolder(), folders.dir().enginePath("Via/Chosen") + "\\");
    EXPECT_TRUE(run.result);
    EXPECT_EQ(filesBelow(folders.dir().file("Real/Target")),
              (Files{{"Sub/b.txt", "b"}, {"top.txt", "top"}}));
    EXPECT_EQ(run.log.text().find("could not copy"), std::string::npos) << run.log.text();
}

// --- a folder swapped for a link while the copy runs ------------------------------------------

const uid_t kNobody = 65534;

// The sub-folders the other account swaps, in the order it swaps them in: a folder inside
// another before the one around it, whose swap would hide it.
const std::vector<std::string> kSwapped = {"B/Deep", "A", "B", "C"};

// Files at the top of the payload and in every swapped folder, each name found once, so that a
// file let out through one link is not met again through another.
Files racePayload() {
    std::mt19937 random(17);
    Files files;
    auto add = [&](const std::string& folder, const std::string& name) {
        std::string content(1024 + random() % (15 * 1024), '\0');
        for (char& byte : content)
            byte = static_cast<char>(random());
        files[folder.empty() ? name : folder + "/" + name] = content;
    };
    for (int i = 0; i < 10; ++i)
        add("", "top" + std::to_string(i) + ".dat");
    for (const std::string& folder : kSwapped) {
        const std::string prefix = fs::path(folder).filename().string();
        for (int i = 0; i < 30; ++i)
            add(folder, prefix + std::to_string(i) + ".dat");
    }
    return files;
}

// Shared between the copy and the swapping process.
struct SwapBoard {
    std::atomic<bool> ready{false};
    std::atomic<bool> stop{false};
    std::atomic<long> swaps{0};
    // errno of the first swap that failed; 0 when none did.
    std::atomic<int> error{0};
};

class SharedBoard {
public:
    SharedBoard() {
        void* memory = ::mmap(nullptr, sizeof(SwapBoard), PROT_READ | PROT_WRITE,
                              MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            throw std::bad_alloc();
        m_board = new (memory) SwapBoard;
    }
    ~SharedBoard() {
        m_board->~SwapBoard();
        ::munmap(m_board, sizeof(SwapBoard));
    }
    SharedBoard(const SharedBoard&) = delete;
    SharedBoard& operator=(const SharedBoard&) = delete;
    SwapBoard* operator->() const { return m_board; }
    SwapBoard& operator*() const { return *m_board; }

private:
    SwapBoard* m_board;
};

// Where the link waits while the folder is in place: beside it, so that one exchange of the
// two names swaps them and the folder's name never stands empty.
std::string linkBeside(const std::string& folder) {
    const fs::path path(folder);
    return (path.parent_path() / (".swap-" + path.filename().string())).string();
}

void exchange(SwapBoard& board, const std::string& first, const std::string& second) {
    if (::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) != 0) {
        int none = 0;
        board.error.compare_exchange_strong(none, errno);
    }
}

// The other account: swaps every folder for a link to outside and back until told to stop,
// and leaves each folder in its place.
[[noreturn]] void swapUntilStopped(SwapBoard& board, const std::string& destination,
                                   const std::string& outside) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
        board.error = errno;
        ::_exit(1);
    }
    std::vector<std::string> folders;
    for (const std::string& folder : kSwapped) {
        folders.push_back(destination + "/" + folder);
        if (::symlink(outside.c_str(), linkBeside(folders.back()).c_str()) != 0) {
            board.error = errno;
            ::_exit(1);
        }
    }
    board.ready = true;
    const auto hold = [] { std::this_thread::sleep_for(std::chrono::microseconds(20)); };
    while (!board.stop) {
        for (auto folder = folders.begin(); folder != folders.end(); ++folder)
            exchange(board, *folder, linkBeside(*folder));
        hold();
        for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
            exchange(board, *folder, linkBeside(*folder));
        hold();
        ++board.swaps;
    }
    for (const std::string& folder : folders)
        ::unlink(linkBeside(folder).c_str());
    ::_exit(0);
}

// A destination whose folders the other account may rename.
void makeSwappable(const std::string& destination) {
    fs::create_directories(destination);
    fs::permissions(destination, fs::perms::all);
    for (const std::string& folder : kSwapped) {
        fs::create_directories(destination + "/" + folder);
        fs::permissions(destination + "/" + folder, fs::perms::all);
    }
}

std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += "\n  " + name;
    return text;
}

// What a copy raced by the swaps did wrong: files outside the destination; files in it that are
// not the payload's; payload files neither copied nor logged as failed, or missing though no
// link could have stood in their way.
struct RaceFaults {
    std::vector<std::string> outside;
    std::vector<std::string> notThePayloads;
    std::vector<std::string> lostUnlogged;
    std::vector<std::string> lostAtTheTop;

    RaceFaults(const Files& payload, const Files& outsideFiles, const Files& reached,
               const Copy& copy, const std::string& source) {
        for (const auto& file : outsideFiles)
            outside.push_back(file.first);
        for (const auto& [relative, content] : reached) {
            const auto wanted = payload.find(relative);
            if (wanted == payload.end() || wanted->second != content)
                notThePayloads.push_back(relative);
        }
        for (const auto& file : payload) {
            const std::string& relative = file.first;
            if (reached.count(relative))
                continue;
            if (!copy.failed(engineForm(source + "/" + relative)))
                lostUnlogged.push_back(relative);
            if (relative.find('/') == std::string::npos)
                lostAtTheTop.push_back(relative);
        }
    }
};

// The copy runs as root; an account without privileges that may write the destination swaps its
// sub-folders for links to a folder outside and back, again and again, while the copy runs.
TEST(CopyRaceTest, AFolderSwappedForALinkWhileTheCopyRunsLetsNothingOut) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: the copy must run as another account than the process that "
                        "swaps the folders, and only root can start that process as uid 65534";
    TempDir root;
    fs::permissions(root.path(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    const Files payload = racePayload();
    writeAll(root.file("pkg"), payload);
    const std::string outside = root.file("Outside");
    fs::create_directories(outside);

    const int runs = 30;
    int run = 0;
    long swaps = 0;
    int arrived = 0;
    for (; run < runs && !testing::Test::HasFailure(); ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const std::string destination = root.file("Target-" + std::to_string(run));
        makeSwappable(destination);
        SharedBoard board;
        const pid_t swapper = ::fork();
        ASSERT_GE(swapper, 0);
        if (swapper == 0)
            swapUntilStopped(*board, destination, outside);
        while (!board->ready && ::waitpid(swapper, nullptr, WNOHANG) == 0)
            std::this_thread::yield();

        const Copy copy(root.enginePath("pkg"),
                        root.enginePath("Target-" + std::to_string(run)) + "\\");
        board->stop = true;
        int status = 0;
        ASSERT_EQ(::waitpid(swapper, &status, 0), swapper);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the swapping process failed: " << std::strerror(board->error);
        EXPECT_EQ(board->error, 0) << "a swap failed: " << std::strerror(board->error);
        EXPECT_GT(board->swaps, 0);
        swaps += board->swaps;

        EXPECT_TRUE(copy.result);
        const Files reached = filesBelow(destination);
        const RaceFaults faults(payload, filesBelow(outside), reached, copy, root.file("pkg"));
        EXPECT_TRUE(faults.outside.empty())
            << "written outside the destination:" << listed(faults.outside);
        EXPECT_TRUE(faults.notThePayloads.empty())
            << "in the destination, not the payload's files:" << listed(faults.notThePayloads);
        EXPECT_TRUE(faults.lostUnlogged.empty())
            << "neither copied nor logged as failed:" << listed(faults.lostUnlogged);
        EXPECT_TRUE(faults.lostAtTheTop.empty())
            << "not copied, though beneath no swapped folder:" << listed(faults.lostAtTheTop);
        arrived += static_cast<int>(reached.size());
    }
    std::printf("[ NOTE     ] %d runs, %ld swaps, %d of %d files arrived\n", run, swaps, arrived,
                run * static_cast<int>(payload.size()));
}

} // namespace
