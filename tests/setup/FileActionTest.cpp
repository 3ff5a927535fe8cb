/*
 * Tests FileAction end to end: how it counts a source tree, how it copies that tree into a
 * destination, how it asks before replacing files, and what it logs. The FileActionTest fixture
 * supplies the folders (m_folders), the action under test (m_copy), a recording page (m_page) and
 * the log (m_log). The overwrite tests build their own FileAction on a RecordingPage instead.
 * There, page.answers is a queue of replies taken one per question, and page.asked records the
 * file named in each question. Version stamps come from a fixture program whose FileVersion text
 * is rewritten in place. Faults are injected per file through platform::FaultScope.
 */
#include "FileAction.h"

#include <chrono>
#include <filesystem>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "CopyFixtures.h"
#include "SetupStrings.h"
#include "TestSupport.h"
#include "platform/FaultInjection.h"
#include "platform/WinError.h"

namespace {

namespace fs = std::filesystem;
using copy_fixtures::FileActionTest;
using testing_support::fileExists;
using testing_support::readFile;
using testing_support::writeFile;

// A program whose FileVersion is the given text of at most seven characters.
std::string programWithVersion(const std::string& version) {
    // Widens ASCII to UTF-16LE by putting a NUL byte after each character. This is enough for
    // version strings.
    auto utf16 = [](const std::string& text) {
        std::string wide;
        for (char ch : text)
            wide += std::string(1, ch) + '\0';
        return wide;
    };
    std::string program = readFile(std::string(KENDRY_FIXTURES) + "/pe/us-english-x64.exe");
    const std::string original = utf16("1.2.3.4");
    std::string replacement = utf16(version);
    replacement.resize(original.size(), '\0');
    program.replace(program.find(original), original.size(), replacement);
    return program;
}

TEST_F(FileActionTest, CopiesTheContentsIntoTheDestinationWithoutTheSourceFoldersName) {
    writeFile(m_folders.source("Setup.exe"), "program");
    writeFile(m_folders.source("Drivers/x86/a.inf"), "driver");
    fs::create_directories(m_folders.source("Empty"));
    fs::create_directories(m_folders.source("Drivers/Blank"));

    int files = 0;
    int folders = 0;
    EXPECT_TRUE(m_copy.GetDirFiles(m_folders.sourceFolder(), files, folders));
    EXPECT_EQ(files, 2);
    // The count of 5 folders includes the source folder itself.
    EXPECT_EQ(folders, 5); // the source itself, Drivers, Blank, x86 and Empty

    EXPECT_TRUE(CopyTree());
    EXPECT_EQ(readFile(m_folders.target("Setup.exe")), "program");
    EXPECT_EQ(readFile(m_folders.target("Drivers/x86/a.inf")), "driver");
    // The target receives the contents of the source, not a folder named after the source.
    EXPECT_FALSE(fileExists(m_folders.target("pkg")));
    // Folders without files are not made.
    EXPECT_FALSE(fileExists(m_folders.target("Empty")));
    EXPECT_FALSE(fileExists(m_folders.target("Drivers/Blank")));

    // Progress reports one value per copied file, starting at 0.
    EXPECT_EQ(m_page.progressValues, (std::vector<int>{0, 1}));
    // The file inside Drivers/x86 is reported before the file at the top of the tree.
    EXPECT_EQ(m_page.footers, (std::vector<std::string>{"Copying a.inf", "Copying Setup.exe"}));
    EXPECT_EQ(m_copy.copyCount(), 2);
    EXPECT_FALSE(m_copy.firstFolder());
    // Each copied file is a line of its own in the log.
    const std::string log = "\n" + m_log.text();
    // Logged paths are engine paths and use backslashes.
    EXPECT_NE(log.find("\n" + m_folders.targetFolder() + "Drivers\\x86\\a.inf\n"),
              std::string::npos);
    EXPECT_NE(log.find("\n" + m_folders.targetFolder() + "Setup.exe\n"), std::string::npos);
}

TEST_F(FileActionTest, AReadOnlySourceArrivesWritable) {
    writeFile(m_folders.source("readme.txt"), "text");
    // Only read permission is left on the source; the copy must still gain owner write permission.
    fs::permissions(m_folders.source("readme.txt"), fs::perms::owner_read | fs::perms::group_read);
    EXPECT_TRUE(CopyTree());
    struct stat info;
    ASSERT_EQ(::stat(m_folders.target("readme.txt").c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IWUSR);
    EXPECT_EQ(readFile(m_folders.target("readme.txt")), "text");
}

// Worked case "no, closed, yes": a is refused; the close box on b keeps that "no"; c gets a "yes",
// so only "c" is replaced. In "closed, then no", the first close keeps the initial "replace", so a
// is replaced.
TEST(FileActionOverwriteTest, EveryAnswerDecidesThisFileAndWhetherToAskAgain) {
    const struct {
        const char* name;
        std::deque<int> answers;
        size_t questions;
        std::string replaced; // of the files a, b and c
    } cases[] = {
        {"yes each time", {OVERWRITE_YES, OVERWRITE_YES, OVERWRITE_YES}, 3, "abc"},
        {"no each time", {OVERWRITE_NO, OVERWRITE_NO, OVERWRITE_NO}, 3, ""},
        {"yes to all", {OVERWRITE_YES_TO_ALL}, 1, "abc"},
        {"no to all", {OVERWRITE_NO_TO_ALL}, 1, ""},
        {"yes, then no to all", {OVERWRITE_YES, OVERWRITE_NO_TO_ALL}, 2, "a"},
        {"no, then yes to all", {OVERWRITE_NO, OVERWRITE_YES_TO_ALL}, 2, "bc"},
        // Cancel or the close box keep the decision so far, which starts as "replace".
        {"closed, then no", {OVERWRITE_CANCEL, OVERWRITE_NO, OVERWRITE_NO}, 3, "a"},
        {"no, closed, yes", {OVERWRITE_NO, OVERWRITE_CANCEL, OVERWRITE_YES}, 3, "c"},
        {"closed otherwise", {0, OVERWRITE_NO, OVERWRITE_NO}, 3, "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CopyFolders folders;
        // The targets are made an hour older than the sources, so the time rule tested next never
        // blocks a replacement here.
        const auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (const std::string name : {"a", "b", "c"}) {
            writeFile(folders.source(name + ".txt"), "new");
            writeFile(folders.target(name + ".txt"), "old");
            fs::last_write_time(folders.target(name + ".txt"), earlier);
        }
        RecordingPage page;
        page.answers = c.answers;
        const SetupStrings strings;
        FileAction copy(page, strings);
        EXPECT_TRUE(copy.recursivelyCopyAllFiles(folders.sourceFolder(), folders.targetFolder()));

        const std::vector<std::string> names{"a.txt", "b.txt", "c.txt"};
        // Questions come in the order a, b, c and stop after any "to all" answer, so the files
        // asked about are always a prefix of the list.
        EXPECT_EQ(page.asked, std::vector<std::string>(names.begin(), names.begin() + c.questions));
        std::string replaced;
        for (const std::string name : {"a", "b", "c"}) {
            if (readFile(folders.target(name + ".txt")) == "new")
                replaced += name;
        }
        EXPECT_EQ(replaced, c.replaced);
    }
}

TEST(FileActionOverwriteTest, AReplacementNeverPutsBackAnOlderVersionOrAnOlderFile) {
    const struct {
        const char* name;
        const char* sourceVersion; // null: a file without version
        const char* targetVersion;
        int sourceMinutesLater;
        bool replaced;
    } cases[] = {
        {"installed version higher, source newer", "1.2.3.4", "2.0.0.0", 60, false},
        {"source version higher, source older", "2.0.0.0", "1.2.3.4", -60, true},
        {"same version, source older", "1.2.3.4", "1.2.3.4", -60, false},
        {"same version, source newer", "1.2.3.4", "1.2.3.4", 60, true},
        {"no versions, source older", nullptr, nullptr, -60, false},
        {"no versions, same time", nullptr, nullptr, 0, true},
        {"no versions, source newer", nullptr, nullptr, 60, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CopyFolders folders;
        // A null version stands for plain text with no version resource.
        const std::string source = c.sourceVersion ? programWithVersion(c.sourceVersion) : "new";
        const std::string target = c.targetVersion ? programWithVersion(c.targetVersion) : "old";
        writeFile(folders.source("driver.dll"), source);
        writeFile(folders.target("driver.dll"), target);
        // The base lies two hours back, so the source stays in the past even at +60 minutes.
        const auto base = fs::file_time_type::clock::now() - std::chrono::hours(2);
        fs::last_write_time(folders.target("driver.dll"), base);
        fs::last_write_time(folders.source("driver.dll"),
                            base + std::chrono::minutes(c.sourceMinutesLater));

        RecordingPage page;
        // A single "yes" is given and exactly one question is asked. Any file that is kept
        // therefore comes from the version and time rules, not from the answer.
        page.answers = {OVERWRITE_YES};
        const SetupStrings strings;
        FileAction copy(page, strings);
        EXPECT_TRUE(copy.recursivelyCopyAllFiles(folders.sourceFolder(), folders.targetFolder()));
        // The cases show that versions decide first; equal or missing versions fall back to the
        // times, and equal times allow the replacement.
        EXPECT_EQ(page.asked.size(), 1u);
        EXPECT_EQ(readFile(folders.target("driver.dll")), c.replaced ? source : target);
    }
}

TEST_F(FileActionTest, AMissingSourceIsLoggedByTheCountAndTheWalkAndCopiesNothing) {
    int files = 0;
    int folders = 0;
    // With a missing source, the count fails and leaves both counters at 0.
    EXPECT_FALSE(m_copy.GetDirFiles(m_folders.sourceFolder(), files, folders));
    EXPECT_EQ(files, 0);
    EXPECT_EQ(folders, 0);
    EXPECT_FALSE(CopyTree());
    EXPECT_TRUE(m_log.contains(
        "FileAction::GetDirFiles: Source path is invalid: " + m_folders.sourceFolder() + "\n"));
    EXPECT_TRUE(m_log.contains("FileAction::recursivelyCopyAllFiles: Source path is invalid: " +
                               m_folders.sourceFolder() + "\n"));
    // The walk fails before creating the destination, and it reports no progress.
    EXPECT_FALSE(fileExists(m_folders.target()));
    EXPECT_TRUE(m_page.progressValues.empty());
}

TEST_F(FileActionTest, FilesThatFailAreLoggedAndCountedAndTheWalkGoesOn) {
    writeFile(m_folders.source("a.txt"), "a");
    writeFile(m_folders.source("b.txt"), "b");
    writeFile(m_folders.source("Drivers/x.inf"), "x");
    writeFile(m_folders.source("z.txt"), "z");
    // A file where the destination needs the folder Drivers.
    writeFile(m_folders.target("Drivers"), "in the way");
    platform::FaultScope faults;
    // Copying b.txt fails with a full-disk error, but only inside this FaultScope.
    platform::injectFault({platform::FileOperation::CopyFile, winerr::DISK_FULL,
                           m_folders.dir().enginePath("pkg\\b.txt")});

    // The tree copy still succeeds even though single files failed.
    EXPECT_TRUE(CopyTree());
    EXPECT_TRUE(m_log.contains("FileAction::createPath: failed to create path " +
                               m_folders.targetFolder() + "Drivers.\n"));
    EXPECT_TRUE(m_log.contains("FileAction::simpleCopy: could not copy file " +
                               m_folders.dir().enginePath("pkg\\b.txt") + ".\n"));
    EXPECT_EQ(readFile(m_folders.target("a.txt")), "a");
    EXPECT_FALSE(fileExists(m_folders.target("b.txt")));
    EXPECT_EQ(readFile(m_folders.target("z.txt")), "z");
    // The failed files are counted too: a, b, x.inf and z make 4.
    EXPECT_EQ(m_copy.copyCount(), 4);
}

TEST_F(FileActionTest, ACopyIntoAFolderTakesTheSourcesName) {
    writeFile(m_folders.source("a.txt"), "a");
    // When the destination is a folder, the copy keeps the source file's name.
    EXPECT_TRUE(
        m_copy.simpleCopy(m_folders.dir().enginePath("pkg\\a.txt"), m_folders.targetFolder()));
    EXPECT_EQ(readFile(m_folders.target("a.txt")), "a");
}

TEST_F(FileActionTest, ADestinationInsideTheSourceIsNeitherCountedNorCopiedIntoItself) {
    writeFile(m_folders.source("a.txt"), "a");
    writeFile(m_folders.source("Sub/b.txt"), "b");
    // Left from an earlier run into the same folder.
    writeFile(m_folders.source("Sub/Out/old.txt"), "old");
    // The path ends in a backslash, as a destination folder does elsewhere in these tests.
    const CStdStr inside = m_folders.dir().enginePath("pkg\\Sub\\Out") + "\\";

    // keepOut leaves the destination subtree out of both the count and the walk, so old.txt is not
    // counted and only a and b are.
    m_copy.keepOut(inside);
    int files = 0;
    int folders = 0;
    EXPECT_TRUE(m_copy.GetDirFiles(m_folders.sourceFolder(), files, folders));
    EXPECT_EQ(files, 2);
    EXPECT_TRUE(m_copy.recursivelyCopyAllFiles(m_folders.sourceFolder(), inside));

    EXPECT_EQ(readFile(m_folders.source("Sub/Out/a.txt")), "a");
    EXPECT_EQ(readFile(m_folders.source("Sub/Out/Sub/b.txt")), "b");
    // The destination is not copied into itself again.
    EXPECT_FALSE(fileExists(m_folders.source("Sub/Out/Sub/Out")));
    EXPECT_EQ(m_copy.copyCount(), 2);
    EXPECT_TRUE(m_log.contains(
        "FileAction::recursivelyCopyAllFiles: The destination is not copied into itself: " +
        m_folders.dir().enginePath("pkg\\Sub\\Out") + "\n"));
}

TEST_F(FileActionTest, ADestinationThatIsTheSourceCopiesNothing) {
    writeFile(m_folders.source("a.txt"), "a");
    EXPECT_TRUE(
        m_copy.recursivelyCopyAllFiles(m_folders.sourceFolder(), m_folders.sourceFolder() + "\\"));
    EXPECT_EQ(m_copy.copyCount(), 0);
    EXPECT_EQ(readFile(m_folders.source("a.txt")), "a");
}

} // namespace
