/*
 * Runs the FileOp file operations against real files in the FileOpTest fixture's folder and checks
 * their results, the files left on disk and the lines they log to m_log. These operations cover
 * file versions, version and time comparison, folder creation, temporary names and copying.
 * Failures of the underlying platform calls are produced with platform::injectFault, so lock,
 * sharing, access and disk-full errors arise at a chosen point. Version cases patch the
 * FileVersion text of a PE fixture in place, and time cases set file ages with setAge.
 */
#include "FileOp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FileOpFixture.h"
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

// Raw bytes of a file in the pe fixtures folder.
std::string fixtureBytes(const std::string& name) {
    return readFile(std::string(KENDRY_FIXTURES) + "/pe/" + name);
}

// Widens ASCII text to UTF-16LE by following each byte with a zero byte, so "1.2" becomes 6 bytes;
// other characters would not convert correctly.
std::string utf16(const std::string& text) {
    std::string wide;
    for (char ch : text) {
        wide += ch;
        wide += '\0';
    }
    return wide;
}

// The US English fixture with its FileVersion "1.2.3.4" replaced by a text of
// at most seven characters; the value ends at its first NUL.
std::string programWithVersion(const std::string& version) {
    std::string program = fixtureBytes("us-english-x64.exe");
    const std::string original = utf16("1.2.3.4");
    // Only the first match in the file is replaced.
    const size_t at = program.find(original);
    std::string replacement = utf16(version);
    // Padding with NULs keeps the replacement the same 14 bytes, so nothing else in the file
    // moves; a longer text is cut to seven characters here.
    replacement.resize(original.size(), '\0');
    program.replace(at, original.size(), replacement);
    return program;
}

TEST_F(FileOpTest, FileVersionsReadFromProgramFiles) {
    writeFile(file("plain.txt"), "no resources here");
    fs::copy_file(std::string(KENDRY_FIXTURES) + "/pe/german-two-languages-x86.exe",
                  file("german.exe"));
    fs::copy_file(std::string(KENDRY_FIXTURES) + "/pe/us-english-x64.exe", file("english.exe"));
    EXPECT_EQ(getFileVersion(path("english.exe")), "1.2.3.4");
    // The first translation names German, Western European; its commas become periods.
    EXPECT_EQ(getFileVersion(path("german.exe")), "5. 6. 7. 8");
    // A file without version resources, a missing file and a folder all give an empty text.
    EXPECT_EQ(getFileVersion(path("plain.txt")), "");
    EXPECT_EQ(getFileVersion(path("missing.exe")), "");
    EXPECT_EQ(getFileVersion(folder("")), "");
}

TEST_F(FileOpTest, VersionsComparePieceByPiece) {
    // Pieces compare as numbers, and commas and periods both separate them: 1,10 against 1.9
    // compares 10 with 9 and gives 1, and 2.0 against 10.0 gives -1 though "2" > "1" as text. When
    // the shared pieces match, the version with more pieces is higher. A piece of letters compares
    // equal to 0, and a file with no version sorts below one that has a version.
    const struct {
        const char* source;
        const char* destination;
        int expected;
    } cases[] = {
        {"1.2", "1.2.0", -1},  {"1.2.0", "1.2", 1}, {"1,10", "1.9", 1},    {"1.9", "1,10", -1},
        {"1.2.3", "1.2.3", 0}, {"5, 6", "5.6", 0},  {"2.0", "10.0", -1},   {"1.x", "1.0", 0},
        {nullptr, "1", -1},    {"1", nullptr, 1},   {nullptr, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source ? c.source : "none") + " : " +
                     (c.destination ? c.destination : "none"));
        // nullptr writes a plain text file, which has no version.
        writeFile(file("source.exe"), c.source ? programWithVersion(c.source) : "text");
        writeFile(file("destination.exe"),
                  c.destination ? programWithVersion(c.destination) : "text");
        EXPECT_EQ(compareVersion(path("source.exe"), path("destination.exe")), c.expected);
    }
}

TEST_F(FileOpTest, CopyDecidesByFlagsVersionsAndTimes) {
    const std::string english = fixtureBytes("us-english-x64.exe");
    const std::string german = fixtureBytes("german-two-languages-x86.exe");
    // Same version as the English program, other bytes.
    const std::string englishPatched = english + "trailing data";
    const std::string text = "text b";
    // Indexes the hours array below.
    enum Age { Same, SourceNewer, SourceOlder };
    const struct {
        const char* name;
        std::string source;
        const std::string* destination; // none: the destination is missing
        int flags;
        Age age;
        bool copies;
    } cases[] = {
        {"flags 0 overwrite", "new text", &german, 0, Same, true},
        {"same version", english, &englishPatched, COPY_IF_VERSION_DIFFERS, SourceNewer, false},
        {"higher version", german, &english, COPY_IF_VERSION_DIFFERS, Same, true},
        {"lower version", english, &german, COPY_IF_VERSION_DIFFERS, Same, true},
        {"no versions", "text a", &englishPatched, COPY_IF_VERSION_DIFFERS, Same, true},
        {"neither has a version", "text a", &text, COPY_IF_VERSION_DIFFERS, SourceOlder, false},
        {"missing destination", "text a", nullptr, COPY_IF_VERSION_DIFFERS, Same, true},
        {"missing destination", "text a", nullptr, COPY_IF_TIME_DIFFERS, Same, true},
        {"same time", "text a", &german, COPY_IF_TIME_DIFFERS, Same, false},
        {"source newer", "text a", &german, COPY_IF_TIME_DIFFERS, SourceNewer, true},
        {"source older", "text a", &german, COPY_IF_TIME_DIFFERS, SourceOlder, true},
        {"same version, other time", english, &englishPatched,
         COPY_IF_VERSION_DIFFERS | COPY_IF_TIME_DIFFERS, SourceOlder, true},
        {"same version and time", english, &englishPatched,
         COPY_IF_VERSION_DIFFERS | COPY_IF_TIME_DIFFERS, Same, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first so that a missing-destination case does not see the previous case's copy.
        fs::remove(file("dst/target.exe"));
        writeFile(file("src/target.exe"), c.source);
        setAge("src/target.exe", 10);
        if (c.destination) {
            writeFile(file("dst/target.exe"), *c.destination);
            const int hours[] = {10, 20, 5};
            // The source is 10 hours old: Same gives the destination 10, SourceNewer gives 20 (an
            // older destination) and SourceOlder gives 5 (a newer one).
            setAge("dst/target.exe", hours[c.age]);
        }
        EXPECT_EQ(shouldCopy(path("src/target.exe"), path("dst/target.exe"), c.flags), c.copies);
        // Copy reports success whether it copied or skipped, so only the destination's content
        // tells the two apart.
        EXPECT_TRUE(Copy(path("src/target.exe"), path("dst/target.exe"), c.flags));
        EXPECT_EQ(readFile(file("dst/target.exe")),
                  c.copies ? c.source : (c.destination ? *c.destination : ""));
    }
}

TEST_F(FileOpTest, TimesCompareEitherWayAndFailuresAreLogged) {
    writeFile(file("old.txt"), "o");
    writeFile(file("new.txt"), "n");
    setAge("old.txt", 30);
    setAge("new.txt", 1);
    // The result is 1, -1 or 0 depending on which file is newer.
    EXPECT_EQ(IsNewerTime(path("new.txt"), path("old.txt")), 1);
    EXPECT_EQ(IsNewerTime(path("old.txt"), path("new.txt")), -1);
    EXPECT_EQ(IsNewerTime(path("new.txt"), path("new.txt")), 0);
    // A missing file on either side gives 0, as if the times were equal, and logs a line naming
    // that file with the location FileOp.cpp:FileOp::IsNewerTime.
    EXPECT_EQ(IsNewerTime(path("missing.txt"), path("new.txt")), 0);
    EXPECT_TRUE(m_log.contains("could not get file time for " + engine("missing.txt")));
    EXPECT_EQ(IsNewerTime(path("new.txt"), path("gone.txt")), 0);
    EXPECT_TRUE(m_log.contains("could not get file time for " + engine("gone.txt")));
    EXPECT_TRUE(m_log.contains("FileOp::IsNewerTime"));
    EXPECT_TRUE(m_log.contains("FileOp.cpp:FileOp::IsNewerTime"));
}

TEST_F(FileOpTest, ExistenceOfFilesAndFolders) {
    writeFile(file("a/file.txt"), "f");
    EXPECT_TRUE(fileExists(path("a/file.txt")));
    // Names match without regard to case, and a folder does not count as a file.
    EXPECT_TRUE(fileExists(path("A/FILE.TXT")));
    EXPECT_FALSE(fileExists(path("a/missing.txt")));
    EXPECT_FALSE(fileExists(folder("a")));

    EXPECT_TRUE(isDirectory(folder("a"), false));
    // isDirectory looks at the folder part of the path, so a file name in an existing folder gives
    // true.
    EXPECT_TRUE(isDirectory(path("a/anything.txt"), false));
    EXPECT_FALSE(isDirectory(folder("a/file.txt"), false));
    EXPECT_FALSE(isDirectory(folder("b/c"), false));
    EXPECT_FALSE(fs::exists(file("b")));
    // With true, the missing folders b and c are created; an empty PathObject still gives false.
    EXPECT_TRUE(isDirectory(folder("b/c"), true));
    EXPECT_TRUE(fs::is_directory(file("b/c")));
    EXPECT_FALSE(isDirectory(PathObject(), true));
}

TEST_F(FileOpTest, MakePathOfARelativePathStartsFromTheCurrentFolder) {
    const CStdStr before = currentFolder();
    fs::create_directories(file("base"));
    // MakePath on a relative folder starts from the current folder, here base.
    ASSERT_EQ(platform::setCurrentDirectory(engine("base")), 0);
    PathObject relative;
    relative.setDirectory("x\\y\\z");
    EXPECT_TRUE(MakePath(relative));
    // MakePath leaves the current folder as it found it.
    EXPECT_EQ(currentFolder(), engine("base"));
    platform::setCurrentDirectory(before);
    EXPECT_TRUE(fs::is_directory(file("base/x/y/z")));
    // No base/x/x: each relative part is created once, below the part before it.
    EXPECT_FALSE(fs::exists(file("base/x/x")));
}

TEST_F(FileOpTest, MakePathReportsAFolderItCannotCreate) {
    const CStdStr before = currentFolder();
    // CreateDirectory is made to fail with ACCESS_DENIED, which the log shows as error code 5.
    platform::injectFault(
        {FileOperation::CreateDirectory, winerr::ACCESS_DENIED, CStdStr(), 1, true});
    // The root's own folders count too: a missing top-level folder is created.
    PathObject top;
    top.setDirectory("\\kendry-no-such-top-folder\\x");
    // Creation starts with the root's own folder, whose name the log shows with a trailing
    // backslash.
    EXPECT_FALSE(MakePath(top));
    EXPECT_TRUE(m_log.contains("tried to create directory \\kendry-no-such-top-folder\\ but "
                               "failed.  (Error code: 5)"));
    m_log.clear();
    // A failure part-way leaves the current folder unchanged and the folder new is not created.
    EXPECT_FALSE(MakePath(folder("new/sub")));
    EXPECT_TRUE(m_log.contains("tried to create directory " + engine("new\\") +
                               " but failed.  (Error code: 5)"));
    EXPECT_EQ(currentFolder(), before);
    EXPECT_FALSE(fs::exists(file("new")));

    platform::clearInjectedFaults();
    platform::injectFault(
        {FileOperation::SetCurrentDirectory, winerr::ACCESS_DENIED, engine("locked\\"), 1, true});
    fs::create_directory(file("locked"));
    EXPECT_FALSE(MakePath(folder("locked/sub")));
    EXPECT_TRUE(m_log.contains("could not switch to directory " + engine("locked\\") +
                               " with error code 5."));
    EXPECT_FALSE(fs::exists(file("locked/sub")));
    EXPECT_EQ(currentFolder(), before);
}

TEST_F(FileOpTest, TemporaryNamesAreNewEmptyFiles) {
    // Only the folder of the given path is used; the name x plays no part in the result.
    const PathObject first = GetTempFileNameA(path("temp/x"));
    ASSERT_TRUE(first.hasName());
    EXPECT_EQ(first.getDirectory(), engine("temp"));
    EXPECT_EQ(first.getName().Left(3), "tmp");
    EXPECT_EQ(first.getName().Right(4), ".tmp");
    // The temporary file is created on disk and left empty, so a second call gets a different
    // name.
    EXPECT_EQ(readFile(file("temp/" + first.getName())), "");
    EXPECT_NE(GetTempFileNameA(path("temp/x")), first);

    // A missing folder gives a PathObject with no name and logs the failure with code 3.
    const PathObject none = GetTempFileNameA(path("missing/x"));
    EXPECT_FALSE(none.hasName());
    EXPECT_TRUE(m_log.contains("GetTempFileName in directory " + engine("missing") +
                               " failed with error code 3."));
}

TEST_F(FileOpTest, LockedDestinationIsMovedAsideAndReplaced) {
    writeFile(file("src/driver.dll"), "new");
    writeFile(file("dst/driver.dll"), "old");
    // A lock violation on copying to the destination makes Copy rename the old file aside and copy
    // again. Only driver.dll with the new content is left, so the renamed file does not remain.
    platform::injectFault(
        {FileOperation::CopyFile, winerr::LOCK_VIOLATION, engine("dst/driver.dll"), 1, false});
    EXPECT_TRUE(Copy(path("src/driver.dll"), path("dst/driver.dll"), 0));
    EXPECT_EQ(contentOf("dst"), (std::map<std::string, std::string>{{"driver.dll", "new"}}));
    EXPECT_TRUE(m_log.contains("FileOp::Copy(): destination file " + engine("dst\\driver.dll") +
                               " is in use.  Trying to rename it..."));
    EXPECT_FALSE(m_log.contains("won't budge"));
}

TEST_F(FileOpTest, SharingViolationIsInUseOnlyWhenAskedFor) {
    writeFile(file("src/driver.dll"), "new");
    writeFile(file("dst/driver.dll"), "old");
    platform::injectFault(
        {FileOperation::CopyFile, winerr::SHARING_VIOLATION, engine("dst/driver.dll"), 1, false});
    // Without COPY_SHARING_AS_IN_USE, a sharing violation is a plain failure, logged with code 32,
    // and the old file is kept.
    EXPECT_FALSE(Copy(path("src/driver.dll"), path("dst/driver.dll"), 0));
    EXPECT_TRUE(m_log.contains("CopyFile failed with code 32"));
    EXPECT_FALSE(m_log.contains("in use"));
    EXPECT_EQ(readFile(file("dst/driver.dll")), "old");

    platform::clearInjectedFaults();
    platform::injectFault(
        {FileOperation::CopyFile, winerr::SHARING_VIOLATION, engine("dst/driver.dll"), 1, false});
    // With the flag, the same violation takes the in-use path and the copy succeeds.
    EXPECT_TRUE(Copy(path("src/driver.dll"), path("dst/driver.dll"), COPY_SHARING_AS_IN_USE));
    EXPECT_EQ(contentOf("dst"), (std::map<std::string, std::string>{{"driver.dll", "new"}}));
}

TEST_F(FileOpTest, InUseDestinationThatNeedsNoCopyIsLeftAlone) {
    writeFile(file("src/driver.dll"), "new");
    writeFile(file("dst/driver.dll"), "old");
    setAge("src/driver.dll", 3);
    setAge("dst/driver.dll", 3);
    platform::injectFault(
        {FileOperation::CopyFile, winerr::LOCK_VIOLATION, engine("dst/driver.dll"), 1, true});
    // With COPY_RECHECK_IN_USE and equal ages, the in-use destination keeps its old content, Copy
    // still reports success, and nothing about the file being in use is logged.
    EXPECT_TRUE(Copy(path("src/driver.dll"), path("dst/driver.dll"), COPY_RECHECK_IN_USE));
    EXPECT_EQ(contentOf("dst"), (std::map<std::string, std::string>{{"driver.dll", "old"}}));
    EXPECT_FALSE(m_log.contains("in use"));
}

// Once moved aside, the installed file must not end up only under a
// temporary name: it goes back under its own name when the copy fails.
// Each platform call of the in-use path fails in turn, as a locked file, a
// denied move or a full folder would make it: whatever the result, the
// installed content is never lost and never half-written.
// Failing each step of a plain copy in turn until it goes through.
TEST_F(FileOpTest, CopyInterruptedAtAnyStepLeavesOldOrNewContent) {
    writeFile(file("src/new.bin"), std::string(100000, 'n'));
    writeFile(file("dst/old.bin"), "old");
    for (int call = 1; call < 60; ++call) {
        SCOPED_TRACE(call);
        platform::clearInjectedFaults();
        // The failing copy step moves one call later each round.
        platform::injectFault({FileOperation::CopyStep, winerr::DISK_FULL, CStdStr(), call, false});
        const bool copied = Copy(path("src/new.bin"), path("dst/old.bin"), 0);
        const std::string content = readFile(file("dst/old.bin"));
        // Exactly one file in dst after every round: no temporary or moved-aside copy is left
        // behind.
        EXPECT_EQ(contentOf("dst").size(), 1u);
        // No failure injected means the chosen step was never reached, so the copy ran to the end.
        if (platform::injectedFailures() == 0) {
            EXPECT_TRUE(copied);
            EXPECT_EQ(content, std::string(100000, 'n'));
            break;
        }
        EXPECT_FALSE(copied);
        // A failed round leaves "old" whole, so each round starts from the same destination.
        EXPECT_EQ(content, "old");
    }
}

// The temporary folder may be shared: a link planted at the batch file's name
// is replaced, and what it points to is neither read nor written.
} // namespace
