/*
 * Tests the Windows file system layer against the real system. It covers copies that keep time and
 * attributes, the Windows code each refusal gives, sharing violations on held destinations, and
 * confined folders held open. It also covers replacements queued for restart, temporary and short
 * names, and the clearing of interrupted copies. Each test starts from a folder holding source.txt
 * and destination.txt. Many tests end by checking that only the expected names remain, so no stray
 * copy is left. The fixture's destructor clears pending restart renames so no test's queue
 * outlives it.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "FileOp.h"
#include "PathObject.h"
#include "TestSupport.h"
#include "WindowsCalls.h"
#include "platform/FileIdentity.h"
#include "platform/WinError.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;
using windows_test::HeldFile;

// Gives each test a fresh temporary folder in which source.txt holds new content and
// destination.txt old content, so any overwrite shows in the content.
class WindowsFileSystemTest : public ::testing::Test {
protected:
    WindowsFileSystemTest() {
        writeFile(file("source.txt"), "new content");
        writeFile(file("destination.txt"), "old content");
    }
    // Clearing pending renames on teardown keeps entries a test queued from carrying into the next
    // test or the system's next start.
    ~WindowsFileSystemTest() override { windows_test::clearPendingRenames(); }

    std::string file(const std::string& name) const { return m_dir.file(name); }
    // file gives the path for std::filesystem and the test helpers, and engine gives the same
    // entry in the form the platform calls take.
    CStdStr engine(const std::string& name) const { return m_dir.enginePath(name); }

    // Nothing but the named entries is left in the folder: no copy under a
    // name of its own stays behind.
    void expectOnly(std::set<std::string> names) const {
        // Compares whole sets, so an extra entry and a missing one both fail.
        EXPECT_EQ(testing_support::entriesOf(m_dir.path()), names);
    }

    TempDir m_dir;
};

TEST_F(WindowsFileSystemTest, CopyKeepsTimeAndAttributesAndLeavesNothingElse) {
    // Fifty hours back makes the time clearly differ from now, so a copy stamped with a fresh time
    // would fail the equality below.
    const auto written = fs::file_time_type::clock::now() - std::chrono::hours(50);
    fs::last_write_time(file("source.txt"), written);
    // A read-only source checks that the attribute travels with the copy.
    ASSERT_EQ(platform::setFileAttributes(engine("source.txt"), FILE_ATTRIBUTE_READONLY), 0);

    ASSERT_EQ(platform::copyFile(engine("source.txt"), engine("copy.txt")), 0);
    EXPECT_EQ(readFile(file("copy.txt")), "new content");
    EXPECT_TRUE(platform::getFileAttributes(engine("copy.txt")) & platform::kAttributeReadOnly);
    std::uint64_t sourceTime = 0, copyTime = 0;
    ASSERT_EQ(platform::getLastWriteTime(engine("source.txt"), sourceTime), 0);
    ASSERT_EQ(platform::getLastWriteTime(engine("copy.txt"), copyTime), 0);
    EXPECT_EQ(copyTime, sourceTime);
    expectOnly({"source.txt", "destination.txt", "copy.txt"});
    // Read-only files refuse deletion, as checked in a later test, so the attribute is dropped
    // before the folder is cleaned up.
    platform::setFileAttributes(engine("source.txt"), 0);
    platform::setFileAttributes(engine("copy.txt"), 0);
}

// Each refusal leaves the destination as it was and no copy beside it.
TEST_F(WindowsFileSystemTest, CopyRefusalsGiveWindowsCodesAndKeepTheDestination) {
    fs::create_directory(file("folder"));
    writeFile(file("readonly.txt"), "kept");
    ASSERT_EQ(platform::setFileAttributes(engine("readonly.txt"), FILE_ATTRIBUTE_READONLY), 0);
    // A folder on either side gives ACCESS_DENIED, while a missing parent folder of the
    // destination gives PATH_NOT_FOUND rather than FILE_NOT_FOUND.
    const struct {
        const char* source;
        const char* destination;
        int error;
    } cases[] = {
        {"source.txt", "readonly.txt", winerr::ACCESS_DENIED},
        {"source.txt", "folder", winerr::ACCESS_DENIED},
        {"folder", "destination.txt", winerr::ACCESS_DENIED},
        {"missing.txt", "destination.txt", winerr::FILE_NOT_FOUND},
        {"source.txt", "missing\\destination.txt", winerr::PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.destination);
        EXPECT_EQ(platform::copyFile(engine(c.source), engine(c.destination)), c.error);
    }
    EXPECT_EQ(readFile(file("destination.txt")), "old content");
    EXPECT_EQ(readFile(file("readonly.txt")), "kept");
    // Checked once after all cases, so an entry left by any single refusal fails here.
    expectOnly({"source.txt", "destination.txt", "readonly.txt", "folder"});
    platform::setFileAttributes(engine("readonly.txt"), 0);
}

// Whoever holds the destination open, however it shares it, the copy reports
// it in use, as CopyFileA does, and the file keeps its content.
TEST_F(WindowsFileSystemTest, HeldDestinationIsASharingViolation) {
    // Four sharing modes from none to full; even full sharing must still be reported as a
    // violation.
    for (DWORD sharing :
         {DWORD(0), DWORD(FILE_SHARE_READ), DWORD(FILE_SHARE_READ | FILE_SHARE_WRITE),
          DWORD(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)}) {
        SCOPED_TRACE(sharing);
        {
            const HeldFile held(file("destination.txt"), sharing);
            ASSERT_TRUE(held.isOpen());
            EXPECT_EQ(platform::copyFile(engine("source.txt"), engine("destination.txt")),
                      winerr::SHARING_VIOLATION);
        }
        EXPECT_EQ(readFile(file("destination.txt")), "old content");
    }
    expectOnly({"source.txt", "destination.txt"});
}

// Whether the system refuses to rename a folder that someone holds open without sharing its
// deletion, as Windows does; Wine lets it be renamed.
bool foldersHeldOpenStay(const std::string& folder) {
    // Shares reading only, so deletion, and with it renaming, is not shared.
    // FILE_FLAG_BACKUP_SEMANTICS is needed to open a directory handle at all.
    const HANDLE held = ::CreateFileA(folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const bool moved = ::MoveFileA(folder.c_str(), (folder + "-moved").c_str()) != 0;
    ::CloseHandle(held);
    // A rename that went through is undone, so the folder is back under its name for the caller.
    if (moved)
        ::MoveFileA((folder + "-moved").c_str(), folder.c_str());
    // A failed open counts as not staying, since without a held handle nothing was shown.
    return held != INVALID_HANDLE_VALUE && !moved;
}

// Below a confined folder each folder a write passed through is checked once and then held:
// where the system keeps held folders in place, no one else can rename it, to put a junction
// in its place, until the confinement ends. The layer's own operations go on.
TEST_F(WindowsFileSystemTest, ConfinedWritesHoldTheirFoldersUntilTheConfinementEnds) {
    // inner and deep give two levels below the confined root, each a folder that a write passes
    // through.
    fs::create_directories(file("target/inner/deep"));
    // Probed first so the hold is asserted only where the system enforces it.
    const bool heldStays = foldersHeldOpenStay(file("target/inner"));
    const auto renamedByOthers = [this](const std::string& from, const std::string& to) {
        return ::MoveFileA(file(from).c_str(), file(to).c_str()) != 0;
    };
    {
        // The confinement lasts for this block, and the rename after it shows the holds end with
        // it.
        const platform::ConfinedFolder confined(engine("target"));
        ASSERT_EQ(platform::copyFile(engine("source.txt"), engine("target\\inner\\a.txt")), 0);
        ASSERT_EQ(platform::copyFile(engine("source.txt"), engine("target\\inner\\deep\\b.txt")),
                  0);
        if (heldStays)
            EXPECT_FALSE(renamedByOthers("target/inner", "target/swapped"));
        else
            std::printf("[ NOTE     ] this system renames folders held open: hold not shown\n");
        // The layer itself may still rename a held folder, and the copy into the new name shows
        // writes carry on there.
        EXPECT_EQ(platform::moveFile(engine("target\\inner"), engine("target\\moved")), 0);
        EXPECT_EQ(platform::copyFile(engine("source.txt"), engine("target\\moved\\c.txt")), 0);
    }
    // Outside the confinement another caller can rename the folder again.
    EXPECT_TRUE(renamedByOthers("target/moved", "target/renamed"));
    // b.txt went into deep, so deep shows here as an entry and its file is read on its own.
    EXPECT_EQ(testing_support::entriesOf(file("target/renamed")),
              (std::set<std::string>{"a.txt", "c.txt", "deep"}));
    EXPECT_EQ(readFile(file("target/renamed/deep/b.txt")), "new content");
}

TEST_F(WindowsFileSystemTest, RestartReplacementIsRecordedForTheNextStart) {
    windows_test::clearPendingRenames();
    // The second call, with an empty destination, queues the deletion of destination.txt after the
    // replacement.
    ASSERT_EQ(platform::moveFileAtRestart(engine("source.txt"), engine("destination.txt")), 0);
    ASSERT_EQ(platform::moveFileAtRestart(engine("destination.txt"), ""), 0);
    const std::vector<std::string> expected = {"\\??\\" + file("source.txt"),
                                               "!\\??\\" + file("destination.txt"),
                                               "\\??\\" + file("destination.txt"), ""};
    const std::vector<std::string> pending = windows_test::pendingRenames();
    ASSERT_EQ(pending.size(), expected.size());
    // Compared without regard to case, since the system may store the path in another case.
    for (size_t at = 0; at < expected.size(); ++at)
        EXPECT_TRUE(CStdStr(pending[at]).EqualsNoCase(expected[at].c_str())) << pending[at];
    // Nothing moves before then.
    EXPECT_EQ(readFile(file("destination.txt")), "old content");
}

// The engine's way with a destination in use ends in a replacement at restart
// that the system carries out, and the installed file stays until then.
TEST_F(WindowsFileSystemTest, FileInUseIsReplacedAtRestartThroughTheSystem) {
    windows_test::clearPendingRenames();
    testing_support::LogCapture log;
    // Read and write are shared but deletion is not, so the destination cannot be replaced now.
    const HeldFile held(file("destination.txt"), FILE_SHARE_READ | FILE_SHARE_WRITE);
    // With COPY_SHARING_AS_IN_USE, the sharing violation is treated as in use, and the copy
    // reports success while it defers the replacement.
    ASSERT_TRUE(FileOp::Copy(PathObject(engine("source.txt")),
                             PathObject(engine("destination.txt")),
                             FileOp::COPY_SHARING_AS_IN_USE));
    EXPECT_EQ(readFile(file("destination.txt")), "old content");
    EXPECT_TRUE(log.contains("(MoveFileEx call)")) << log.text();
    // Exactly one pair: the staged new content's name, then the held destination.
    const std::vector<std::string> pending = windows_test::pendingRenames();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_TRUE(CStdStr(pending[1]).EqualsNoCase(("!\\??\\" + file("destination.txt")).c_str()));
    // The new content waits under the name recorded first.
    EXPECT_EQ(readFile(pending[0].substr(4)), "new content");
}

// Each refusal maps to its Windows code. A folder cannot be deleted as a file, and a file can
// neither be removed as a folder nor made current. A move onto an existing name is refused rather
// than overwriting it.
TEST_F(WindowsFileSystemTest, FileAndFolderCallsReportWindowsCodes) {
    fs::create_directories(file("full/inner"));
    writeFile(file("readonly.txt"), "x");
    ASSERT_EQ(platform::setFileAttributes(engine("readonly.txt"), FILE_ATTRIBUTE_READONLY), 0);
    // The archive bit is masked out because the system may set it on a newly written file.
    EXPECT_EQ(platform::getFileAttributes(engine("readonly.txt")) & ~FILE_ATTRIBUTE_ARCHIVE,
              platform::kAttributeReadOnly);
    EXPECT_EQ(platform::getFileAttributes(engine("missing")), platform::kInvalidAttributes);

    EXPECT_EQ(platform::deleteFile(engine("readonly.txt")), winerr::ACCESS_DENIED);
    EXPECT_EQ(platform::deleteFile(engine("full")), winerr::ACCESS_DENIED);
    EXPECT_EQ(platform::removeDirectory(engine("full")), winerr::DIR_NOT_EMPTY);
    EXPECT_EQ(platform::removeDirectory(engine("source.txt")), winerr::DIRECTORY);
    EXPECT_EQ(platform::moveFile(engine("source.txt"), engine("destination.txt")),
              winerr::ALREADY_EXISTS);
    EXPECT_EQ(platform::createDirectory(engine("full")), winerr::ALREADY_EXISTS);
    EXPECT_EQ(platform::createDirectory(engine("missing\\inner")), winerr::PATH_NOT_FOUND);
    EXPECT_EQ(platform::setCurrentDirectory(engine("source.txt")), winerr::DIRECTORY);
    EXPECT_EQ(platform::setCurrentDirectory(engine("missing")), winerr::FILE_NOT_FOUND);
    std::uint64_t time = 0;
    EXPECT_EQ(platform::getLastWriteTime(engine("full"), time), winerr::ACCESS_DENIED);

    // Clearing read-only lets the delete refused above succeed, and a folder with contents then
    // moves whole.
    EXPECT_EQ(platform::setFileAttributes(engine("readonly.txt"), platform::kAttributeNormal), 0);
    EXPECT_EQ(platform::deleteFile(engine("readonly.txt")), 0);
    EXPECT_EQ(platform::moveFile(engine("full"), engine("moved")), 0);
    EXPECT_TRUE(fs::is_directory(file("moved/inner")));
}

TEST_F(WindowsFileSystemTest, TemporaryNamesAndShortNamesComeFromTheSystem) {
    CStdStr created;
    // The system keeps only the first three letters of the prefix and creates the file empty.
    ASSERT_EQ(platform::getTempFileName(engine(""), "kendry", created), 0);
    const CStdStr name = PathObject(created).getName();
    EXPECT_TRUE(name.Left(3).EqualsNoCase("ken")) << name;
    EXPECT_TRUE(name.Right(4).EqualsNoCase(".tmp")) << name;
    EXPECT_EQ(fs::file_size(created.c_str()), 0u);
    EXPECT_EQ(platform::getTempFileName(engine("missing"), "tmp", created), winerr::PATH_NOT_FOUND);

    writeFile(file("A Rather Long File Name.text"), "x");
    CStdStr shortPath;
    ASSERT_EQ(platform::getShortPathName(engine("A Rather Long File Name.text"), shortPath), 0);
    const CStdStr shortName = PathObject(shortPath).getName();
    // An 8.3 short name has at most twelve characters, eight plus the dot plus three, and no
    // blanks.
    EXPECT_LE(shortName.size(), 12u) << shortPath;
    EXPECT_EQ(shortName.find(' '), std::string::npos) << shortPath;
    // Comparing file identities rather than names shows the short path reaches the same file.
    platform::FileIdentity longIdentity, shortIdentity;
    ASSERT_EQ(platform::getFileIdentity(engine("A Rather Long File Name.text"), longIdentity), 0);
    ASSERT_EQ(platform::getFileIdentity(shortPath, shortIdentity), 0);
    EXPECT_EQ(shortIdentity, longIdentity);
    EXPECT_EQ(platform::getShortPathName(engine("missing.txt"), shortPath), winerr::FILE_NOT_FOUND);
}

} // namespace

namespace {

// Only the copy's own hidden files go, and only those no copy holds open.
TEST_F(WindowsFileSystemTest, InterruptedCopiesLeaveNothingForTheNextRun) {
    // Two leftovers share the hidden .kendry-copy-…tmp form. The note with another ending and the
    // name without the leading dot are not the copy's own.
    writeFile(file(".kendry-copy-1f0-2.tmp"), "left by a kill");
    writeFile(file(".kendry-copy-1f0-3.tmp"), "still being written");
    writeFile(file(".kendry-copy-note.txt"), "not a copy's");
    writeFile(file("kendry-copy-1f0-4.tmp"), "not a copy's");
    // Holding number 3 open stands for a copy still being written, so it must survive the
    // clearing.
    const HeldFile writer(file(".kendry-copy-1f0-3.tmp"), FILE_SHARE_READ);
    ASSERT_TRUE(writer.isOpen());

    // The count is 1, since only the unheld leftover number 2 is removed.
    EXPECT_EQ(platform::removeInterruptedCopies(engine("")), 1);
    expectOnly({"source.txt", "destination.txt", ".kendry-copy-1f0-3.tmp", ".kendry-copy-note.txt",
                "kendry-copy-1f0-4.tmp"});
}

} // namespace
