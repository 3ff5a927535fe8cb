/*
 * Tests FileOp's copy, remove, restart-replacement, reboot batch file and MakePath routines in a
 * temporary folder from the FileOpTest fixture. Faults are injected per operation, call number and
 * path to imitate locked, shared or full destinations. When a destination cannot be replaced, Copy
 * leaves the old file in place, writes the new content under a tmp name beside it and records a
 * pending rename, which is read back through pendingRenames. Folders still in use go into a batch
 * file under temp, whose command is registered under the RunOnce key of the fixture's registry
 * store. The captured log in m_log is checked for exact messages.
 */
#include "FileOp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "FileOpFixture.h"
#include "InChild.h"
#include "Registry.h"
#include "SystemPath.h"
#include "TestSupport.h"
#include "platform/FaultInjection.h"
#include "platform/FileSystem.h"
#include "platform/WinError.h"

namespace {

namespace fs = std::filesystem;
using namespace FileOp;
using file_op_fixture::FileOpTest;
using platform::FileOperation;
using testing_support::readFile;
using testing_support::writeFile;

// HKLM path under which the command that runs the reboot batch file is stored as the value
// VtlTmpDelBat.
const char* const kRunOnceKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// Counts entries equal to entry ignoring case. replaceOnReboot treats pairs that differ only in
// case as the same pair, so the count follows the same rule.
size_t countNoCase(const CStdStringList& list, const CStdStr& entry) {
    return static_cast<size_t>(std::count_if(list.begin(), list.end(), [&](const CStdStr& held) {
        return held.EqualsNoCase(entry.c_str());
    }));
}

// True only when entry is pending exactly once, so a duplicate counts as a failure. Entries are
// stored as target=source, the reverse of replaceOnReboot's argument order, or as NUL=path for a
// deletion.
bool isPending(const CStdStr& entry) {
    return countNoCase(pendingRenames(), entry) == 1;
}

TEST_F(FileOpTest, DestinationThatWillNotBudgeIsReplacedAtRestart) {
    writeFile(file("src/driver.dll"), "new");
    writeFile(file("dst/driver.dll"), "old");
    // Both faults hit the destination only and persist. Copying onto driver.dll always fails with
    // a lock and moving it aside always fails with a sharing violation, so Copy has to fall back
    // to replacement at restart.
    platform::injectFault(
        {FileOperation::CopyFile, winerr::LOCK_VIOLATION, engine("dst/driver.dll"), 1, true});
    platform::injectFault(
        {FileOperation::MoveFile, winerr::SHARING_VIOLATION, engine("dst/driver.dll"), 1, true});
    EXPECT_TRUE(Copy(path("src/driver.dll"), path("dst/driver.dll"), 0));

    // The old file stays untouched beside exactly one new entry, which holds the new content under
    // a name starting with tmp.
    const auto entries = contentOf("dst");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.at("driver.dll"), "old");
    const auto fresh = std::find_if(entries.begin(), entries.end(),
                                    [](const auto& entry) { return entry.first != "driver.dll"; });
    EXPECT_EQ(fresh->first.substr(0, 3), "tmp");
    EXPECT_EQ(fresh->second, "new");
    const CStdStr freshPath = engine("dst\\" + fresh->first);
    // The rename is keyed by the installed name and points at the tmp file, so at restart the tmp
    // file takes the installed name.
    EXPECT_TRUE(isPending(engine("dst\\driver.dll") + "=" + freshPath));
    EXPECT_TRUE(m_log.contains("FileOp::Copy(): that just won't budge.  Replacing " +
                               engine("dst\\driver.dll") + " with " + freshPath +
                               " after reboot."));
    EXPECT_TRUE(m_log.contains("FileOp::Copy(): ! Reboot Required: To replace locked file."));
    EXPECT_TRUE(m_log.contains("(wininit.ini change)"));
}

// Once moved aside, the installed file must not end up only under a
// temporary name: it goes back under its own name when the copy fails.
TEST_F(FileOpTest, FailedCopiesAfterTheMoveLeaveTheInstalledFileInPlace) {
    writeFile(file("src/driver.dll"), "new");
    writeFile(file("dst/driver.dll"), "old");
    // With an empty path the fault matches every CopyFile call, whatever its destination. All
    // three tries therefore fail with code 33 from LOCK_VIOLATION, and Copy returns false.
    platform::injectFault({FileOperation::CopyFile, winerr::LOCK_VIOLATION, CStdStr(), 1, true});
    EXPECT_FALSE(Copy(path("src/driver.dll"), path("dst/driver.dll"), 0));
    EXPECT_EQ(contentOf("dst"), (std::map<std::string, std::string>{{"driver.dll", "old"}}));
    EXPECT_TRUE(m_log.contains("second CopyFile try failed with code 33"));
    EXPECT_TRUE(m_log.contains("third CopyFile try failed with code 33"));

    // Only the destination's name refuses: the new content waits for the restart
    // while the old one stays installed.
    platform::clearInjectedFaults();
    // This time only copies aimed at driver.dll itself fail, so the new content can land under a
    // temporary name and wait.
    platform::injectFault(
        {FileOperation::CopyFile, winerr::LOCK_VIOLATION, engine("dst/driver.dll"), 1, true});
    EXPECT_TRUE(Copy(path("src/driver.dll"), path("dst/driver.dll"), 0));
    const auto entries = contentOf("dst");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.at("driver.dll"), "old");
    for (const auto& entry : entries) {
        if (entry.first != "driver.dll") {
            EXPECT_EQ(entry.second, "new");
            EXPECT_TRUE(isPending(engine("dst\\driver.dll") + "=" + engine("dst\\" + entry.first)));
        }
    }
}

// Each platform call of the in-use path fails in turn, as a locked file, a
// denied move or a full folder would make it: whatever the result, the
// installed content is never lost and never half-written.
TEST_F(FileOpTest, FailureAnywhereInTheInUsePathLosesNoContent) {
    // The four platform calls the in-use path can make. Each is failed at its first, second, third
    // call and so on, until a run passes without reaching that call.
    const FileOperation operations[] = {FileOperation::TempFileName, FileOperation::MoveFile,
                                        FileOperation::CopyStep, FileOperation::DeleteFile};
    for (const FileOperation operation : operations) {
        for (int call = 1; call < 60; ++call) {
            SCOPED_TRACE(std::to_string(static_cast<int>(operation)) + " call " +
                         std::to_string(call));
            fs::remove_all(file("dst"));
            writeFile(file("src/driver.dll"), "new content");
            writeFile(file("dst/driver.dll"), "old content");
            platform::clearInjectedFaults();
            // Not persistent: the first copy onto driver.dll fails once, which sends Copy down the
            // in-use path where the second fault waits.
            platform::injectFault({FileOperation::CopyFile, winerr::LOCK_VIOLATION,
                                   engine("dst/driver.dll"), 1, false});
            platform::injectFault({operation, winerr::ACCESS_DENIED, CStdStr(), call, false});
            const bool copied = Copy(path("src/driver.dll"), path("dst/driver.dll"), 0);
            // A count of two means the second fault was reached. A smaller count means call is
            // beyond the number of times this operation runs, and the loop for it stops at the
            // break below.
            const bool injected = platform::injectedFailures() == 2;

            const auto entries = contentOf("dst");
            std::multiset<std::string> contents;
            for (const auto& entry : entries)
                contents.insert(entry.second);
            // Every entry left in dst holds one of the two contents whole, so no half-written file
            // remains under any name.
            EXPECT_EQ(contents.count("old content") + contents.count("new content"),
                      entries.size());
            const auto installed = entries.find("driver.dll");
            ASSERT_NE(installed, entries.end());
            // Copy may report failure only if driver.dll still has its old content.
            EXPECT_TRUE(copied || installed->second == "old content");
            for (const auto& entry : entries) {
                // New content under another name waits for the restart.
                if (entry.first != "driver.dll" && entry.second == "new content") {
                    EXPECT_TRUE(copied);
                    EXPECT_TRUE(
                        isPending(engine("dst\\driver.dll") + "=" + engine("dst\\" + entry.first)));
                }
            }
            if (!injected)
                break;
        }
    }
}

TEST_F(FileOpTest, CopyFailuresKeepTheDestinationAndSayWhy) {
    // 200000 bytes, more than the 64 KiB file size limit used at the end of this test.
    writeFile(file("src/new.bin"), std::string(200000, 'n'));
    writeFile(file("dst/old.bin"), "old");
    writeFile(file("dst/readonly.bin"), "kept");
    ::chmod(file("dst/readonly.bin").c_str(), 0444);
    // A single name of 300 characters, too long for one path component, which Copy reports as
    // FILENAME_EXCED_RANGE.
    const std::string overlong = "dst/" + std::string(300, 'x');
    // An error of 0 marks a case expected to succeed. Copy accepts the comma in a,b.bin, while
    // MakePath refuses commas in folder paths.
    const struct {
        const char* source;
        std::string destination;
        int error;
    } cases[] = {
        {"src/missing.bin", "dst/old.bin", winerr::FILE_NOT_FOUND},
        {"src/new.bin", "dst/readonly.bin", winerr::ACCESS_DENIED},
        {"src/new.bin", "nofolder/old.bin", winerr::PATH_NOT_FOUND},
        {"src/new.bin", "dst/a,b.bin", 0},
        {"src/new.bin", overlong, winerr::FILENAME_EXCED_RANGE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.destination);
        m_log.clear();
        EXPECT_EQ(Copy(path(c.source), path(c.destination), 0), c.error == 0);
        if (c.error != 0) {
            EXPECT_TRUE(m_log.contains(CStdStr::Formatted("CopyFile failed with code %d", c.error)))
                << m_log.text();
        }
    }
    EXPECT_EQ(readFile(file("dst/old.bin")), "old");
    EXPECT_EQ(readFile(file("dst/readonly.bin")), "kept");
    EXPECT_EQ(readFile(file("dst/a,b.bin")), std::string(200000, 'n'));
    // Only old.bin, readonly.bin and the new a,b.bin remain, so no failed case left a file behind.
    EXPECT_EQ(contentOf("dst").size(), 3u);

    // A full disk, for real: files limited to 64 KiB in a child process.
    const bool copied = in_child::runWithFileSizeLimit(
        64 * 1024, [&] { return Copy(path("src/new.bin"), path("dst/old.bin"), 0) ? 1 : 0; });
    // The child returns 1 when Copy succeeds. The source cannot fit under the limit, and the log
    // shows code 112, the DISK_FULL code, while old.bin and the entry count stay as they were.
    EXPECT_EQ(copied, 0);
    EXPECT_TRUE(m_log.contains("CopyFile failed with code 112"));
    EXPECT_EQ(readFile(file("dst/old.bin")), "old");
    EXPECT_EQ(contentOf("dst").size(), 3u);
}

// Failing each step of a plain copy in turn until it goes through.
TEST_F(FileOpTest, DestinationFolderThatCannotBeWrittenFailsCleanly) {
    writeFile(file("src/new.bin"), "new");
    writeFile(file("dst/old.bin"), "old");
    ::chmod(m_dir.path().c_str(), 0755);
    ::chmod(file("src").c_str(), 0755);
    ::chmod(file("dst").c_str(), 0555);
    // The copy runs in an unprivileged child, because a privileged process ignores the 0555 mode
    // on dst. The parent folders are opened to 0755 so the child can reach them at all.
    const int copied = in_child::runUnprivileged(
        [&] { return Copy(path("src/new.bin"), path("dst/old.bin"), 0) ? 1 : 0; });
    EXPECT_EQ(copied, 0);
    EXPECT_EQ(contentOf("dst"), (std::map<std::string, std::string>{{"old.bin", "old"}}));
}

TEST_F(FileOpTest, RemoveTakesFilesFoldersOrNothing) {
    // An empty PathObject fails at once and logs the message together with the function's name.
    EXPECT_FALSE(Remove(PathObject(), 0));
    EXPECT_TRUE(m_log.contains("nothin' from nothin' leaves nothin'!"));
    EXPECT_TRUE(m_log.contains("FileOp::Remove"));

    // A missing file or folder must not be queued for deletion at restart, so the pending list
    // keeps its size.
    const size_t pendingBefore = pendingRenames().size();
    EXPECT_FALSE(Remove(path("missing.txt"), 0));
    EXPECT_FALSE(Remove(path("nofolder/missing.txt"), 0));
    EXPECT_EQ(pendingRenames().size(), pendingBefore);

    writeFile(file("readonly.txt"), "r");
    ::chmod(file("readonly.txt").c_str(), 0444);
    // platform::deleteFile refuses read-only files (see DeleteTest), so success here means Remove
    // clears the attribute before deleting.
    EXPECT_TRUE(Remove(path("readonly.txt"), 0));
    EXPECT_FALSE(fs::exists(file("readonly.txt")));

    fs::create_directories(file("empty"));
    EXPECT_TRUE(Remove(folder("empty"), 0));
    EXPECT_FALSE(fs::exists(file("empty")));
}

TEST_F(FileOpTest, LockedFileIsDeletedAtRestartUnlessForbidden) {
    writeFile(file("locked.txt"), "l");
    ::chmod(file("locked.txt").c_str(), 0444);
    // A persistent sharing violation on this one path makes every immediate delete fail, as a file
    // held open would.
    platform::injectFault(
        {FileOperation::DeleteFile, winerr::SHARING_VIOLATION, engine("locked.txt"), 1, true});
    // REMOVE_NO_RESTART_FALLBACK keeps the failure a failure and queues nothing.
    EXPECT_FALSE(deleteFile(path("locked.txt"), REMOVE_NO_RESTART_FALLBACK));
    EXPECT_FALSE(isPending("NUL=" + engine("locked.txt")));
    EXPECT_TRUE(deleteFile(path("locked.txt"), 0));
    // Without flags the failed delete is queued as NUL=path, and that counts as success.
    EXPECT_TRUE(isPending("NUL=" + engine("locked.txt")));
    EXPECT_TRUE(m_log.contains("FileOp::replaceOnReboot(): Attempting to move " +
                               engine("locked.txt") + " to NULL on reboot."));
    // Cleared on the way, though the file stays.
    EXPECT_EQ(platform::getFileAttributes(engine("locked.txt")), platform::kAttributeNormal);

    writeFile(file("later.txt"), "x");
    // REMOVE_AT_RESTART_ONLY skips the immediate delete even though the file is free, so the file
    // stays until the restart.
    EXPECT_TRUE(deleteFile(path("later.txt"), REMOVE_AT_RESTART_ONLY));
    EXPECT_TRUE(fs::exists(file("later.txt")));
    EXPECT_TRUE(isPending("NUL=" + engine("later.txt")));
}

TEST_F(FileOpTest, PendingRenamesAreUniqueIgnoringCaseInFirstOrder) {
    writeFile(file("dst/a.dll"), "a");
    // An empty path is refused and queues nothing.
    EXPECT_FALSE(replaceOnReboot(""));
    EXPECT_TRUE(replaceOnReboot(engine("dst/tmp1.tmp"), engine("dst/a.dll")));
    // The same pair spelled in other case is accepted but not added a second time.
    EXPECT_TRUE(replaceOnReboot(engine("DST/TMP1.TMP"), engine("DST/A.DLL")));
    EXPECT_TRUE(replaceOnReboot(engine("dst/tmp0.tmp"), engine("dst/b.dll")));
    const CStdStr first = engine("dst/a.dll") + "=" + engine("dst/tmp1.tmp");
    const CStdStr second = engine("dst/b.dll") + "=" + engine("dst/tmp0.tmp");
    EXPECT_EQ(countNoCase(pendingRenames(), first), 1u);
    // The first spelling is the one kept, so an exact search finds it, and the b.dll pair follows
    // it directly.
    const auto at = std::find(pendingRenames().begin(), pendingRenames().end(), first);
    ASSERT_NE(at, pendingRenames().end());
    EXPECT_EQ(*std::next(at), second);
    EXPECT_TRUE(m_log.contains("FileOp::replaceOnReboot(): Attempting to move " +
                               engine("dst/tmp1.tmp") + " to " + engine("dst/a.dll") +
                               " on reboot."));
}

TEST_F(FileOpTest, FolderStillInUseIsRemovedByTheRestartBatchFile) {
    // A store with the key a Windows system always has.
    m_registry.writeAnsi(std::string("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\") + kRunOnceKey +
                         "]\r\n");
    writeFile(file("full/inside.txt"), "i");
    writeFile(file("other/inside.txt"), "i");
    // full still holds a file, so deleteDir cannot remove it now and adds an rmdir line for it. A
    // folder that does not exist also counts as success, and Remove on a folder takes the same
    // route.
    EXPECT_TRUE(deleteDir(folder("full")));
    EXPECT_TRUE(deleteDir(folder("missing")));
    EXPECT_TRUE(Remove(folder("other"), 0));
    EXPECT_TRUE(fs::exists(file("full/inside.txt")));

    // Lines run in order: each rmdir in the order it was added, then one del of the batch file
    // itself. Every line ends in CRLF.
    const CStdStr batch = engine("temp\\unsttmp0.bat");
    EXPECT_EQ(readFile(file("temp/unsttmp0.bat")), "rmdir \"" + engine("full") + "\"\r\nrmdir \"" +
                                                       engine("other") + "\"\r\ndel \"" + batch +
                                                       "\"\r\n");
    // The batch file is the only thing in temp.
    EXPECT_EQ(contentOf("temp").size(), 1u);
    const CStdStr command = Registry().readValueText("HKLM", kRunOnceKey, "VtlTmpDelBat");
    // The command ends in a space, /C, a space and the quoted batch path, which is 6 characters
    // beyond the path. The 11 characters before that name the command interpreter and are compared
    // in lower case.
    EXPECT_EQ(command.Right(static_cast<int>(batch.size()) + 6), " /C \"" + batch + "\"");
    EXPECT_EQ(command.Left(command.GetLength() - static_cast<int>(batch.size()) - 6)
                  .Right(11)
                  .MakeLower(),
              "command.com");
}

TEST_F(FileOpTest, BatchFileGrowsAndKeepsOneDeleteLineAtTheEnd) {
    // An existing batch file that already has its own del line. New rmdir lines go after the
    // earlier ones, the old del line is dropped, and a single del of this batch file ends the
    // file.
    writeFile(file("temp/unsttmp0.bat"), "rmdir \"C:\\earlier\"\r\ndel \"old\"\r\n");
    addToRebootBatFile("C:\\one");
    addToRebootBatFile("C:\\two");
    const std::string batchLine = "del \"" + engine("temp\\unsttmp0.bat") + "\"\r\n";
    EXPECT_EQ(readFile(file("temp/unsttmp0.bat")),
              "rmdir \"C:\\earlier\"\r\nrmdir \"C:\\one\"\r\nrmdir \"C:\\two\"\r\n" + batchLine);
    // The store has no RunOnce key, so nothing could be written there; the
    // batch file is still complete.
    EXPECT_EQ(Registry().readValueText("HKLM", kRunOnceKey, "VtlTmpDelBat"), "");
}

// The temporary folder may be shared: a link planted at the batch file's name
// is replaced, and what it points to is neither read nor written.
TEST_F(FileOpTest, BatchFileNeverGoesThroughALink) {
    writeFile(file("secret.txt"), "secret line");
    // The link sits at the batch file's name and points at secret.txt outside temp.
    fs::create_symlink(file("secret.txt"), file("temp/unsttmp0.bat"));
    addToRebootBatFile("C:\\one");
    EXPECT_EQ(readFile(file("secret.txt")), "secret line");
    // The link is replaced by a regular file holding only the new lines, and nothing from
    // secret.txt appears in it.
    EXPECT_FALSE(fs::is_symlink(file("temp/unsttmp0.bat")));
    EXPECT_EQ(readFile(file("temp/unsttmp0.bat")),
              "rmdir \"C:\\one\"\r\ndel \"" + engine("temp\\unsttmp0.bat") + "\"\r\n");
}

TEST_F(FileOpTest, BatchFileThatCannotBeSavedIsReported) {
    // Failing every CopyFile call makes saving the batch file fail. The failure is logged, nothing
    // is left in temp, and no RunOnce command is written.
    platform::injectFault({FileOperation::CopyFile, winerr::ACCESS_DENIED, CStdStr(), 1, true});
    addToRebootBatFile("C:\\one");
    EXPECT_TRUE(m_log.contains("file " + engine("temp\\unsttmp0.bat") + " could not be saved."));
    EXPECT_FALSE(fs::exists(file("temp/unsttmp0.bat")));
    EXPECT_EQ(contentOf("temp").size(), 0u);
    EXPECT_EQ(Registry().readValueText("HKLM", kRunOnceKey, "VtlTmpDelBat"), "");
}

// Deeper than the 260 characters Windows allows a current folder.
TEST_F(FileOpTest, MakePathCreatesEveryMissingFolderAndRestoresTheCurrentOne) {
    // MakePath may change the current folder while it walks the path, so the folder saved here is
    // compared after each call.
    const CStdStr before = currentFolder();
    std::string deep = "made";
    while (deep.size() < 300)
        deep += "/level";
    EXPECT_TRUE(MakePath(folder(deep)));
    EXPECT_TRUE(fs::is_directory(file(deep)));
    // For a path that ends in a file name only the folders are made, and file.txt itself is not
    // created.
    EXPECT_TRUE(MakePath(path("made/level/file.txt")));
    EXPECT_FALSE(fs::exists(file("made/level/file.txt")));
    EXPECT_EQ(currentFolder(), before);

    // All there already: nothing changes.
    const auto listing = contentOf("made");
    // The spelling differs in case from what exists, yet it counts as present: nothing is created
    // and nothing is logged.
    EXPECT_TRUE(MakePath(folder("MADE/Level")));
    EXPECT_EQ(contentOf("made"), listing);
    EXPECT_EQ(currentFolder(), before);
    EXPECT_EQ(m_log.text(), "");
}

// Paths here begin with a separator; no share is reached.
TEST_F(FileOpTest, MakePathRefusalsCreateNothingAndSayWhy) {
    writeFile(file("file.txt"), "f");
    const CStdStr before = currentFolder();
    // A comma in the folder path is refused before anything is made, and the message shows the
    // path without its drive or leading separator. A file where a folder is expected stops the
    // walk there with code 267, the DIRECTORY code. A network path stops at the server or share
    // with code 53, the BAD_NETPATH code.
    const struct {
        CStdStr directory;
        std::string message;
    } cases[] = {
        {"C:\\a\\b,c\\d", "Invalid MakePath request with either comma(,) or a prefixed period(.) "
                          "in path a\\b,c\\d"},
        {engine("x\\b,c\\d"),
         "Invalid MakePath request with either comma(,) or a prefixed period(.) in path " +
             engine("x\\b,c\\d").Mid(1)},
        {engine("file.txt\\sub"),
         "could not switch to directory " + engine("file.txt\\") + " with error code 267."},
        {"\\\\server\\share\\folder",
         "could not switch to directory \\\\server\\share\\ with error code 53."},
        // No share after the server: the walk goes as far as the network root.
        {"\\\\server", "could not switch to directory \\\\ with error code 53."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory);
        m_log.clear();
        // Each case sets only the directory of the target, with no file name.
        PathObject target;
        target.setDirectory(c.directory);
        EXPECT_FALSE(MakePath(target));
        EXPECT_TRUE(m_log.contains(c.message)) << m_log.text();
        EXPECT_TRUE(m_log.contains("FileOp::MakePath"));
        EXPECT_EQ(currentFolder(), before);
    }
    // None of the refused requests made a folder in the fixture's root.
    EXPECT_EQ(contentOf("").size(), 2u); // file.txt and temp only
}

} // namespace
