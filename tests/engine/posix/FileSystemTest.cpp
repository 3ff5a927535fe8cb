/*
 * Tests the platform file layer, which gives POSIX file operations Windows behaviour and Windows
 * error codes. It covers copy, move, delete, attributes, the current folder, temporary names,
 * confined folders, cleanup of interrupted copies, and the fault injection the other tests rely
 * on. Paths go in engine form with backslashes through TempDir::enginePath, and results are
 * checked on the native tree with the helpers below. Many checks fail one step at a time through
 * injectFault, which takes an operation, an error, a path (empty matches any path), the call
 * number and whether the fault stays.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

#include "InChild.h"
#include "TestSupport.h"
#include "platform/FaultInjection.h"
#include "platform/Files.h"
#include "platform/WinError.h"

namespace {

namespace fs = std::filesystem;
using platform::FileOperation;
using testing_support::entriesOf;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// Permission bits of the path itself, read with lstat so a link is not followed, or 0 when the
// path cannot be examined.
mode_t modeOf(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Content with a period of 251 bytes: the byte at position at is seed plus (at * 7) % 251. For at
// = 40 that gives seed + 29.
std::string bytes(size_t size, char seed) {
    std::string text(size, '\0');
    for (size_t at = 0; at < size; ++at)
        text[at] = static_cast<char>(seed + at * 7 % 251);
    return text;
}

class CopyFileTest : public ::testing::Test {
protected:
    // Every test starts from a 300000-byte source and a destination holding 11 bytes of old
    // content.
    void SetUp() override {
        writeFile(m_dir.file("src/new.bin"), bytes(300000, 'n'));
        writeFile(m_dir.file("dst/old.bin"), "old content");
    }
    CStdStr source() const { return m_dir.enginePath("src/new.bin"); }
    CStdStr destination() const { return m_dir.enginePath("dst/old.bin"); }
    std::string destinationContent() const { return readFile(m_dir.file("dst/old.bin")); }

    TempDir m_dir;
    platform::FaultScope m_faults;
};

TEST_F(CopyFileTest, KeepsLastWriteTimeAndPermissionsAndLeavesNothingElse) {
    const auto when = fs::file_time_type::clock::now() - std::chrono::hours(50);
    fs::last_write_time(m_dir.file("src/new.bin"), when);
    ::chmod(m_dir.file("src/new.bin").c_str(), 0640);

    ASSERT_EQ(platform::copyFile(source(), destination()), 0);
    EXPECT_EQ(destinationContent(), bytes(300000, 'n'));
    // The copy takes the source's write time, set 50 hours back, and its 0640 mode, and no
    // temporary file is left beside it.
    EXPECT_EQ(fs::last_write_time(m_dir.file("dst/old.bin")), when);
    EXPECT_EQ(modeOf(m_dir.file("dst/old.bin")), 0640u);
    EXPECT_EQ(entriesOf(m_dir.file("dst")), std::set<std::string>{"old.bin"});

    std::uint64_t sourceTime = 0, copyTime = 0;
    ASSERT_EQ(platform::getLastWriteTime(source(), sourceTime), 0);
    ASSERT_EQ(platform::getLastWriteTime(destination(), copyTime), 0);
    EXPECT_EQ(platform::compareFileTime(sourceTime, copyTime), 0);
}

TEST_F(CopyFileTest, ReadOnlySourceGivesReadOnlyCopy) {
    ::chmod(m_dir.file("src/new.bin").c_str(), 0444);
    const CStdStr fresh = m_dir.enginePath("dst/fresh.bin");
    ASSERT_EQ(platform::copyFile(source(), fresh), 0);
    // Mode 0444 maps to read-only, and the copy carries it over.
    EXPECT_EQ(platform::getFileAttributes(fresh), platform::kAttributeReadOnly);
    // Windows refuses to overwrite it, whoever runs the copy.
    EXPECT_EQ(platform::copyFile(source(), fresh), winerr::ACCESS_DENIED);
}

TEST_F(CopyFileTest, RefusalsLeaveTheDestinationAsItWas) {
    fs::create_directory(m_dir.file("dst/folder"));
    writeFile(m_dir.file("dst/locked.bin"), "kept");
    ::chmod(m_dir.file("dst/locked.bin").c_str(), 0444);
    const std::string overlongName = "dst/" + std::string(300, 'n');
    // A folder as source or destination and a read-only destination each give ACCESS_DENIED. A
    // missing folder on either side, or a file used as a folder, gives PATH_NOT_FOUND.
    const struct {
        const char* source;
        const char* destination;
        int error;
    } cases[] = {
        {"src/missing.bin", "dst/old.bin", winerr::FILE_NOT_FOUND},
        {"nofolder/missing.bin", "dst/old.bin", winerr::PATH_NOT_FOUND},
        {"src", "dst/old.bin", winerr::ACCESS_DENIED},
        {"src/new.bin", "nofolder/x.bin", winerr::PATH_NOT_FOUND},
        {"src/new.bin", "dst/folder", winerr::ACCESS_DENIED},
        {"src/new.bin", "dst/locked.bin", winerr::ACCESS_DENIED},
        {"src/new.bin", "dst/old.bin/x", winerr::PATH_NOT_FOUND},
        {"src/new.bin", overlongName.c_str(), winerr::FILENAME_EXCED_RANGE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.destination);
        EXPECT_EQ(platform::copyFile(m_dir.enginePath(c.source), m_dir.enginePath(c.destination)),
                  c.error);
    }
    // None of the refusals changed old.bin or locked.bin, or left a new entry in dst.
    EXPECT_EQ(destinationContent(), "old content");
    EXPECT_EQ(readFile(m_dir.file("dst/locked.bin")), "kept");
    EXPECT_EQ(entriesOf(m_dir.file("dst")),
              (std::set<std::string>{"folder", "locked.bin", "old.bin"}));
}

TEST_F(CopyFileTest, PathsLongerThanWindowsAllowsWork) {
    // Folder names are added until the relative path passes 300 characters, so the engine path
    // exceeds the 260-character Windows limit.
    std::string deep = "dst";
    while (deep.size() < 300)
        deep += "/a-folder-name-of-some-length";
    fs::create_directories(m_dir.file(deep));
    const CStdStr target = m_dir.enginePath(deep + "/copy.bin");
    ASSERT_GT(target.size(), 300u);
    ASSERT_EQ(platform::copyFile(source(), target), 0);
    EXPECT_EQ(readFile(m_dir.file(deep + "/copy.bin")), bytes(300000, 'n'));
}

TEST_F(CopyFileTest, LinkAtTheDestinationIsReplacedNotFollowed) {
    writeFile(m_dir.file("elsewhere/target.bin"), "not yours");
    // dst/link.bin is a symbolic link to a file outside dst.
    fs::create_symlink(m_dir.file("elsewhere/target.bin"), m_dir.file("dst/link.bin"));
    ASSERT_EQ(platform::copyFile(source(), m_dir.enginePath("dst/link.bin")), 0);
    EXPECT_FALSE(fs::is_symlink(m_dir.file("dst/link.bin")));
    EXPECT_EQ(readFile(m_dir.file("dst/link.bin")), bytes(300000, 'n'));
    // The link's target keeps its content, so the copy replaced the link instead of writing
    // through it.
    EXPECT_EQ(readFile(m_dir.file("elsewhere/target.bin")), "not yours");
}

TEST_F(CopyFileTest, DestinationNamedIgnoringCaseIsTheExistingFile) {
    // The upper-case spelling reaches the existing lower-case file, and no second entry appears.
    ASSERT_EQ(platform::copyFile(source(), m_dir.enginePath("DST/OLD.BIN")), 0);
    EXPECT_EQ(destinationContent(), bytes(300000, 'n'));
    EXPECT_EQ(entriesOf(m_dir.file("dst")), std::set<std::string>{"old.bin"});
}

TEST_F(CopyFileTest, RunningProgramIsReplaced) {
    const std::string program = m_dir.file("dst/program");
    // A copy of sleep is run from dst, so the file being replaced is the image of a live process.
    fs::copy_file("/bin/sleep", program);
    pid_t pid = 0;
    char* const argv[] = {const_cast<char*>("program"), const_cast<char*>("30"), nullptr};
    ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, nullptr), 0);
    // Opening a running program's file for writing fails with ETXTBSY on Linux, so success here
    // means copyFile puts a new file in place instead of writing into the old one.
    EXPECT_EQ(platform::copyFile(source(), m_dir.enginePath("dst/program")), 0);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    EXPECT_EQ(readFile(program), bytes(300000, 'n'));
}

// Every way the kernel may copy: the offload, sendfile after it, and the
// buffer when neither can; a change of way midway goes on where it stopped.
TEST_F(CopyFileTest, EveryWayOfCopyingGivesTheSameBytes) {
    // 3 MiB plus 17 bytes, so the last block is partial.
    const std::string big = bytes(3 * 1024 * 1024 + 17, 'b');
    writeFile(m_dir.file("src/big.bin"), big);
    for (const bool persistent : {false, true}) {
        for (int call = 1; call <= 4; ++call) {
            SCOPED_TRACE(call);
            platform::clearInjectedFaults();
            // The offload is failed at call 1 to 4. A one-shot fault switches the copy to another
            // way midway, while a persistent one keeps the offload off from that call on.
            platform::injectFault({FileOperation::CopyOffload, 1, CStdStr(), call, persistent});
            fs::remove(m_dir.file("dst/big.bin"));
            ASSERT_EQ(platform::copyFile(m_dir.enginePath("src/big.bin"),
                                         m_dir.enginePath("dst/big.bin")),
                      0);
            EXPECT_EQ(readFile(m_dir.file("dst/big.bin")), big);
        }
    }
    // A file the kernel generates as it is read, with no size of its own.
    platform::clearInjectedFaults();
    // The engine path \proc\version maps to /proc/version, and the copy has to read until end of
    // file rather than stop at a size.
    ASSERT_EQ(platform::copyFile("\\proc\\version", m_dir.enginePath("dst/version")), 0);
    EXPECT_EQ(readFile(m_dir.file("dst/version")), readFile("/proc/version"));
    EXPECT_FALSE(readFile("/proc/version").empty());
    // And from another file system, where the offload cannot reach.
    if (fs::is_directory("/dev/shm")) {
        platform::clearInjectedFaults();
        writeFile("/dev/shm/kendry-copy-test.bin", big);
        EXPECT_EQ(platform::copyFile(platform::enginePath("/dev/shm/kendry-copy-test.bin"),
                                     m_dir.enginePath("dst/shm.bin")),
                  0);
        fs::remove("/dev/shm/kendry-copy-test.bin");
        EXPECT_EQ(readFile(m_dir.file("dst/shm.bin")), big);
    }
}

// Failing each step of the copy in turn, until the copy gets through: every
// time the destination holds its old content, or is still absent, and no
// partial file is left anywhere. With the offload and with the buffer.
TEST_F(CopyFileTest, FailureAtAnyStepLeavesOldContentOrNothing) {
    // Without the offload, a persistent fault from its first call forces the buffer path. Each run
    // then fails CopyStep at one call number, counting up until a run needs fewer steps than that.
    for (const bool offload : {true, false}) {
        for (const bool hadDestination : {true, false}) {
            SCOPED_TRACE(std::string(offload ? "offload" : "buffer") +
                         (hadDestination ? ", replacing" : ", new"));
            // Each way of copying is run both over an existing file and onto a name not yet
            // present.
            const CStdStr target =
                hadDestination ? destination() : m_dir.enginePath("dst/none.bin");
            const std::string native = m_dir.file(hadDestination ? "dst/old.bin" : "dst/none.bin");
            int failures = 0;
            for (int call = 1; call < 100; ++call) {
                SCOPED_TRACE(call);
                platform::clearInjectedFaults();
                if (!offload)
                    platform::injectFault({FileOperation::CopyOffload, 1, CStdStr(), 1, true});
                platform::injectFault(
                    {FileOperation::CopyStep, winerr::DISK_FULL, CStdStr(), call, false});
                const int error = platform::copyFile(source(), target);
                // No CopyStep failure means call lies past the last step, so the copy must have
                // gone through whole.
                if (platform::injectedFailures(FileOperation::CopyStep) == 0) {
                    EXPECT_EQ(error, 0);
                    EXPECT_EQ(readFile(native), bytes(300000, 'n'));
                    break;
                }
                ++failures;
                EXPECT_EQ(error, winerr::DISK_FULL);
                if (hadDestination)
                    EXPECT_EQ(readFile(native), "old content");
                else
                    EXPECT_FALSE(testing_support::fileExists(native));
                // dst still holds only old.bin: the temporary file was removed after each failure,
                // and a new target left nothing.
                EXPECT_EQ(entriesOf(m_dir.file("dst")).size(), 1u);
            }
            // Every step of the copy was failed once: open, check, create, each transfer call up
            // to the size read at the start, times, permissions, putting in place.
            EXPECT_GE(failures, offload ? 7 : 9);
            // Restores the starting state for the next pair: no none.bin, and old.bin with its old
            // content.
            fs::remove(m_dir.file("dst/none.bin"));
            writeFile(m_dir.file("dst/old.bin"), "old content");
        }
    }
}

TEST_F(CopyFileTest, FullDiskLeavesOldContentOrNothing) {
    for (const char* name : {"old.bin", "none.bin"}) {
        SCOPED_TRACE(name);
        const std::string before = readFile(m_dir.file(std::string("dst/") + name));
        const CStdStr target = m_dir.enginePath(std::string("dst/") + name);
        // The 300000-byte source cannot be written under a 64 KiB file size limit, and copyFile
        // reports the refusal as DISK_FULL.
        const int error = in_child::runWithFileSizeLimit(
            64 * 1024, [&] { return platform::copyFile(source(), target); });
        EXPECT_EQ(error, winerr::DISK_FULL);
        EXPECT_EQ(readFile(m_dir.file(std::string("dst/") + name)), before);
        EXPECT_EQ(entriesOf(m_dir.file("dst")), std::set<std::string>{"old.bin"});
    }
}

TEST_F(CopyFileTest, PermissionsCountWithoutPrivilege) {
    ::chmod(m_dir.path().c_str(), 0755);
    ::chmod(m_dir.file("dst").c_str(), 0555);
    // The secret source has mode 0 and dst has 0555. Without privilege the first copy cannot write
    // into dst, and the second cannot read its source even though open is 0777.
    writeFile(m_dir.file("src/secret.bin"), "secret");
    ::chmod(m_dir.file("src/secret.bin").c_str(), 0);
    writeFile(m_dir.file("open/x.bin"), "x");
    ::chmod(m_dir.file("open").c_str(), 0777);

    // Both copies run in an unprivileged child, because a privileged process ignores these modes.
    EXPECT_EQ(in_child::runUnprivileged(
                  [&] { return platform::copyFile(source(), m_dir.enginePath("dst/old.bin")); }),
              winerr::ACCESS_DENIED);
    EXPECT_EQ(in_child::runUnprivileged([&] {
                  return platform::copyFile(m_dir.enginePath("src/secret.bin"),
                                            m_dir.enginePath("open/y.bin"));
              }),
              winerr::ACCESS_DENIED);
    EXPECT_EQ(destinationContent(), "old content");
    EXPECT_EQ(entriesOf(m_dir.file("dst")), std::set<std::string>{"old.bin"});
    EXPECT_EQ(entriesOf(m_dir.file("open")), std::set<std::string>{"x.bin"});
}

TEST(MoveFileTest, RenamesButNeverReplaces) {
    TempDir dir;
    writeFile(dir.file("a.txt"), "a");
    writeFile(dir.file("b.txt"), "b");
    fs::create_directory(dir.file("folder"));
    // moveFile never overwrites: an existing destination gives ALREADY_EXISTS, and both files keep
    // their content.
    EXPECT_EQ(platform::moveFile(dir.enginePath("a.txt"), dir.enginePath("b.txt")),
              winerr::ALREADY_EXISTS);
    EXPECT_EQ(readFile(dir.file("a.txt")), "a");
    EXPECT_EQ(readFile(dir.file("b.txt")), "b");
    EXPECT_EQ(platform::moveFile(dir.enginePath("gone.txt"), dir.enginePath("c.txt")),
              winerr::FILE_NOT_FOUND);
    EXPECT_EQ(platform::moveFile(dir.enginePath("a.txt"), dir.enginePath("nofolder\\c.txt")),
              winerr::PATH_NOT_FOUND);

    EXPECT_EQ(platform::moveFile(dir.enginePath("a.txt"), dir.enginePath("c.txt")), 0);
    EXPECT_EQ(readFile(dir.file("c.txt")), "a");
    // A rename that changes only case is allowed, although both names match when case is ignored.
    EXPECT_EQ(platform::moveFile(dir.enginePath("c.txt"), dir.enginePath("C.TXT")), 0);
    EXPECT_EQ(readFile(dir.file("C.TXT")), "a");
    EXPECT_EQ(platform::moveFile(dir.enginePath("folder"), dir.enginePath("renamed")), 0);
    EXPECT_TRUE(fs::is_directory(dir.file("renamed")));
}

TEST(MoveFileTest, MovesAFileToAnotherFileSystem) {
    if (!fs::is_directory("/dev/shm"))
        GTEST_SKIP() << "no second file system";
    TempDir dir;
    writeFile(dir.file("a.txt"), "across");
    const CStdStr target = platform::enginePath("/dev/shm/kendry-move-test.txt");
    fs::remove("/dev/shm/kendry-move-test.txt");
    // rename cannot cross file systems, yet moveFile succeeds and the source is gone afterwards.
    ASSERT_EQ(platform::moveFile(dir.enginePath("a.txt"), target), 0);
    EXPECT_EQ(readFile("/dev/shm/kendry-move-test.txt"), "across");
    EXPECT_FALSE(testing_support::fileExists(dir.file("a.txt")));
    fs::remove("/dev/shm/kendry-move-test.txt");
}

TEST(DeleteTest, FilesAndFoldersAsWindowsDeletesThem) {
    TempDir dir;
    writeFile(dir.file("plain.txt"), "p");
    writeFile(dir.file("readonly.txt"), "r");
    ::chmod(dir.file("readonly.txt").c_str(), 0444);
    writeFile(dir.file("full/inside.txt"), "i");
    fs::create_directory(dir.file("empty"));
    writeFile(dir.file("target.txt"), "t");
    fs::create_symlink(dir.file("target.txt"), dir.file("link.txt"));
    // deleteFile refuses read-only files and folders, and on a link it removes the link and not
    // its target. removeDirectory needs an empty folder and refuses a file with DIRECTORY.
    const struct {
        int (*remove)(const CStdStr&);
        const char* path;
        int error;
    } cases[] = {
        {platform::deleteFile, "readonly.txt", winerr::ACCESS_DENIED},
        {platform::deleteFile, "empty", winerr::ACCESS_DENIED},
        {platform::deleteFile, "missing.txt", winerr::FILE_NOT_FOUND},
        {platform::deleteFile, "nofolder/missing.txt", winerr::PATH_NOT_FOUND},
        {platform::deleteFile, "plain.txt", 0},
        {platform::deleteFile, "link.txt", 0},
        {platform::removeDirectory, "full", winerr::DIR_NOT_EMPTY},
        {platform::removeDirectory, "missing", winerr::FILE_NOT_FOUND},
        {platform::removeDirectory, "target.txt", winerr::DIRECTORY},
        {platform::removeDirectory, "empty", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.remove(dir.enginePath(c.path)), c.error);
    }
    // target.txt outlives its link, and full and readonly.txt were refused.
    EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"full", "readonly.txt", "target.txt"}));
}

TEST(AttributesTest, ReadOnlyFollowsTheOwnersWritePermission) {
    TempDir dir;
    writeFile(dir.file("file.txt"), "f");
    fs::create_directory(dir.file("folder"));
    EXPECT_EQ(platform::getFileAttributes(dir.enginePath("file.txt")), platform::kAttributeNormal);
    EXPECT_EQ(platform::getFileAttributes(dir.enginePath("FOLDER")), platform::kAttributeDirectory);
    EXPECT_EQ(platform::getFileAttributes(dir.enginePath("missing")), platform::kInvalidAttributes);

    ::chmod(dir.file("file.txt").c_str(), 0664);
    // Setting read-only clears all write bits, so 0664 becomes 0444. Clearing it gives back only
    // the owner's write bit, 0644, not group write.
    ASSERT_EQ(platform::setFileAttributes(dir.enginePath("file.txt"), platform::kAttributeReadOnly),
              0);
    EXPECT_EQ(modeOf(dir.file("file.txt")), 0444u);
    EXPECT_EQ(platform::getFileAttributes(dir.enginePath("file.txt")),
              platform::kAttributeReadOnly);
    ASSERT_EQ(platform::setFileAttributes(dir.enginePath("file.txt"), platform::kAttributeNormal),
              0);
    EXPECT_EQ(modeOf(dir.file("file.txt")), 0644u);
    EXPECT_EQ(platform::setFileAttributes(dir.enginePath("missing"), platform::kAttributeNormal),
              winerr::FILE_NOT_FOUND);

    // A link answers for itself; clearing read-only through it must not make
    // what it points to writable.
    ::chmod(dir.file("file.txt").c_str(), 0444);
    fs::create_symlink(dir.file("file.txt"), dir.file("link"));
    fs::create_symlink(dir.file("folder"), dir.file("folder-link"));
    // A link reports reparse point, plus directory when it points to a folder, and never takes
    // read-only from its target.
    EXPECT_EQ(platform::getFileAttributes(dir.enginePath("link")),
              platform::kAttributeReparsePoint);
    EXPECT_EQ(platform::getFileAttributes(dir.enginePath("folder-link")),
              platform::kAttributeReparsePoint | platform::kAttributeDirectory);
    // Clearing read-only on the link succeeds but leaves the target at 0444.
    EXPECT_EQ(platform::setFileAttributes(dir.enginePath("link"), platform::kAttributeNormal), 0);
    EXPECT_EQ(modeOf(dir.file("file.txt")), 0444u);

    std::uint64_t when = 0;
    // A folder gives ACCESS_DENIED here, and a missing path FILE_NOT_FOUND.
    EXPECT_EQ(platform::getLastWriteTime(dir.enginePath("folder"), when), winerr::ACCESS_DENIED);
    EXPECT_EQ(platform::getLastWriteTime(dir.enginePath("missing"), when), winerr::FILE_NOT_FOUND);
}

TEST(FoldersTest, CurrentFolderAndCreationReportWindowsCodes) {
    TempDir dir;
    writeFile(dir.file("file.txt"), "f");
    CStdStr before;
    // The current folder is shared by the whole process, so it is saved here and restored at the
    // end.
    ASSERT_EQ(platform::getCurrentDirectory(before), 0);

    EXPECT_EQ(platform::createDirectory(dir.enginePath("new")), 0);
    EXPECT_EQ(platform::createDirectory(dir.enginePath("new")), winerr::ALREADY_EXISTS);
    EXPECT_EQ(platform::createDirectory(dir.enginePath("no\\new")), winerr::PATH_NOT_FOUND);
    // No network share is reached, so a \\server\share path gives BAD_NETPATH.
    EXPECT_EQ(platform::createDirectory("\\\\server\\share\\new"), winerr::BAD_NETPATH);

    EXPECT_EQ(platform::setCurrentDirectory(dir.enginePath("missing")), winerr::FILE_NOT_FOUND);
    EXPECT_EQ(platform::setCurrentDirectory(dir.enginePath("no\\missing")), winerr::PATH_NOT_FOUND);
    EXPECT_EQ(platform::setCurrentDirectory(dir.enginePath("file.txt")), winerr::DIRECTORY);
    EXPECT_EQ(platform::setCurrentDirectory("\\\\server\\share"), winerr::BAD_NETPATH);
    // Lookup ignores case and finds new, and the current folder reads back in its stored case.
    ASSERT_EQ(platform::setCurrentDirectory(dir.enginePath("NEW")), 0);
    CStdStr now;
    ASSERT_EQ(platform::getCurrentDirectory(now), 0);
    EXPECT_EQ(now, dir.enginePath("new"));
    ASSERT_EQ(platform::setCurrentDirectory(before), 0);
}

TEST(TempFileNameTest, CreatesNewEmptyFilesUnderFreshNames) {
    TempDir dir;
    std::set<std::string> names;
    for (int round = 0; round < 50; ++round) {
        CStdStr created;
        ASSERT_EQ(platform::getTempFileName(dir.enginePath(), "tmp", created), 0);
        // The bare name is what follows the last backslash; it must start with tmp and end with
        // .tmp.
        const std::string name = created.Mid(created.ReverseFind('\\') + 1);
        EXPECT_EQ(created, dir.enginePath(name));
        EXPECT_EQ(name.rfind("tmp", 0), 0u);
        EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
        EXPECT_EQ(readFile(dir.file(name)), "");
        // The next call must not hand out this one again, even once it holds data.
        writeFile(dir.file(name), "in use");
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 50u);
    CStdStr created;
    EXPECT_EQ(platform::getTempFileName(dir.enginePath("missing"), "tmp", created),
              winerr::PATH_NOT_FOUND);
    // On failure the out parameter stays empty.
    EXPECT_TRUE(created.empty());
}

TEST(RestartTest, NothingMovesAtRestartAndShortNamesAreThePaths) {
    TempDir dir;
    writeFile(dir.file("file.txt"), "f");
    // No moves are carried out at restart on this platform, so the call answers NOT_SUPPORTED.
    EXPECT_EQ(platform::moveFileAtRestart(dir.enginePath("file.txt"), CStdStr()),
              winerr::NOT_SUPPORTED);
    CStdStr shortPath;
    // Short names are the full paths unchanged, and a missing file still fails.
    EXPECT_EQ(platform::getShortPathName(dir.enginePath("file.txt"), shortPath), 0);
    EXPECT_EQ(shortPath, dir.enginePath("file.txt"));
    EXPECT_EQ(platform::getShortPathName(dir.enginePath("missing"), shortPath),
              winerr::FILE_NOT_FOUND);
}

// Below a confined folder no operation passes through a folder that is a link, and nothing
// reaches what the link points to; the way down to the confined folder may hold links.
TEST(ConfinedFolderTest, NoOperationPassesThroughALinkBelowTheFolder) {
    TempDir dir;
    writeFile(dir.file("pkg/a.txt"), "payload");
    writeFile(dir.file("outside/keep.txt"), "outside");
    fs::create_directories(dir.file("real/Target/Sub"));
    // chosen is a link on the way to the confined folder, which is allowed. Link inside Target
    // points outside and must never be crossed.
    fs::create_directory_symlink(dir.file("real"), dir.file("chosen"));
    fs::create_directory_symlink(dir.file("outside"), dir.file("real/Target/Link"));
    const CStdStr source = dir.enginePath("pkg/a.txt");
    const CStdStr target = dir.enginePath("chosen/Target");
    const CStdStr inLink = target + "\\Link\\keep.txt";
    {
        // Confinement holds while this object exists, and the trailing separator names the folder
        // itself.
        const platform::ConfinedFolder confined(target + "\\");
        EXPECT_EQ(platform::copyFile(source, target + "\\Sub\\a.txt"), 0);
        // Case differences still resolve to Sub and are not taken as a way through a link.
        EXPECT_EQ(platform::copyFile(source, target + "\\SUB\\b.txt"), 0);
        EXPECT_EQ(platform::createDirectory(target + "\\sub\\Made"), 0);

        // Every case would pass through Link or climb out of Target with .., and each must give
        // ACCESS_DENIED.
        const std::vector<std::pair<const char*, int>> refused = {
            {"copy into", platform::copyFile(source, target + "\\Link\\a.txt")},
            {"copy over", platform::copyFile(source, inLink)},
            {"copy out by ..", platform::copyFile(source, target + "\\Sub\\..\\..\\x.txt")},
            {"folder", platform::createDirectory(target + "\\Link\\New")},
            {"delete", platform::deleteFile(inLink)},
            {"move in", platform::moveFile(source, target + "\\Link\\moved.txt")},
            {"move out", platform::moveFile(inLink, target + "\\Sub\\taken.txt")},
            {"attributes", platform::setFileAttributes(inLink, platform::kAttributeReadOnly)},
        };
        for (const auto& [operation, result] : refused)
            EXPECT_EQ(result, winerr::ACCESS_DENIED) << operation;
        // Even reading attributes through Link is refused, reported as invalid attributes.
        EXPECT_EQ(platform::getFileAttributes(inLink), platform::kInvalidAttributes);
        CStdStr created;
        // No temporary name can be created under Link.
        EXPECT_NE(platform::getTempFileName(target + "\\Link", "tmp", created), 0);
    }
    EXPECT_EQ(entriesOf(dir.file("outside")), (std::set<std::string>{"keep.txt"}));
    // keep.txt still has the owner write bit, so the refused read-only change never reached it.
    EXPECT_EQ(modeOf(dir.file("outside/keep.txt")) & 0200, 0200u);
    EXPECT_EQ(entriesOf(dir.file("real/Target/Sub")),
              (std::set<std::string>{"Made", "a.txt", "b.txt"}));
    // The .. copy made no x.txt in real.
    EXPECT_EQ(entriesOf(dir.file("real")), (std::set<std::string>{"Target"}));
    // Once the folder is no longer confined, links are followed as Windows follows them.
    EXPECT_EQ(platform::copyFile(source, target + "\\Link\\after.txt"), 0);
    EXPECT_EQ(readFile(dir.file("outside/after.txt")), "payload");
}

// Only abandoned files of the copy's own hidden names go: a copy under way holds a lock on its
// file, and nothing else of the folder is touched.
TEST(InterruptedCopyTest, RemovesOnlyAbandonedFilesOfTheCopysOwnNames) {
    TempDir dir;
    // Both names are a leading dot, .kendry-copy- and six letters or digits. The other names break
    // that pattern by length, a missing dot or an underscore.
    writeFile(dir.file("f/.kendry-copy-Ab3xY9"), "left by a kill");
    writeFile(dir.file("f/.kendry-copy-Zz0000"), "still being written");
    const std::set<std::string> others = {".kendry-copy-abc", ".kendry-copy-abcdefg",
                                          "kendry-copy-ABCDEF", ".kendry-copy-AB_DEF",
                                          "payload.txt"};
    for (const std::string& name : others)
        writeFile(dir.file("f/" + name), "keep");
    fs::create_directories(dir.file("f/.kendry-copy-Folder"));
    fs::create_symlink(dir.file("f/payload.txt"), dir.file("f/.kendry-copy-LinkXX"));
    // An exclusive flock marks Zz0000 as a copy still being written, so the cleanup skips it.
    const int writer = ::open(dir.file("f/.kendry-copy-Zz0000").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);

    // The count returned is the number removed: only Ab3xY9. A folder and a link with the
    // pattern's name stay.
    EXPECT_EQ(platform::removeInterruptedCopies(dir.enginePath("f")), 1);
    std::set<std::string> expected = others;
    expected.insert({".kendry-copy-Zz0000", ".kendry-copy-Folder", ".kendry-copy-LinkXX"});
    EXPECT_EQ(entriesOf(dir.file("f")), expected);

    ::close(writer);
    // With the lock released, Zz0000 goes on the next pass, and a missing folder gives 0.
    EXPECT_EQ(platform::removeInterruptedCopies(dir.enginePath("f")), 1);
    EXPECT_FALSE(fs::exists(dir.file("f/.kendry-copy-Zz0000")));
    EXPECT_EQ(platform::removeInterruptedCopies(dir.enginePath("missing")), 0);
}

TEST(FaultInjectionTest, FailsTheChosenCallForTheChosenPath) {
    TempDir dir;
    platform::FaultScope faults;
    // DeleteFile fails once, at its second call for A.TXT, matched ignoring case. MoveFile fails
    // at every call from its second on, for any path.
    platform::injectFault(
        {FileOperation::DeleteFile, winerr::LOCK_VIOLATION, dir.enginePath("A.TXT"), 2, false});
    platform::injectFault({FileOperation::MoveFile, winerr::SHARING_VIOLATION, CStdStr(), 2, true});
    for (const char* name : {"a.txt", "b.txt"})
        writeFile(dir.file(name), "x");

    // b.txt does not match the path, so only calls on a.txt count: the first succeeds and the
    // second fails.
    EXPECT_EQ(platform::deleteFile(dir.enginePath("b.txt")), 0);
    EXPECT_EQ(platform::deleteFile(dir.enginePath("a.txt")), 0);
    writeFile(dir.file("a.txt"), "x");
    EXPECT_EQ(platform::deleteFile(dir.enginePath("a.txt")), winerr::LOCK_VIOLATION);
    EXPECT_TRUE(testing_support::fileExists(dir.file("a.txt")));
    EXPECT_EQ(platform::deleteFile(dir.enginePath("a.txt")), 0);

    writeFile(dir.file("m.txt"), "x");
    EXPECT_EQ(platform::moveFile(dir.enginePath("m.txt"), dir.enginePath("n.txt")), 0);
    EXPECT_EQ(platform::moveFile(dir.enginePath("n.txt"), dir.enginePath("o.txt")),
              winerr::SHARING_VIOLATION);
    EXPECT_EQ(platform::moveFile(dir.enginePath("n.txt"), dir.enginePath("o.txt")),
              winerr::SHARING_VIOLATION);
    // Three failures: one delete and two moves.
    EXPECT_EQ(platform::injectedFailures(), 3);

    platform::clearInjectedFaults();
    EXPECT_EQ(platform::moveFile(dir.enginePath("n.txt"), dir.enginePath("o.txt")), 0);
}

} // namespace
