/*
 * Exercises FileFind, which walks the entries a PathObject pattern matches, and the platform
 * findFirstFile, findNextFile and findClose calls, against real folders made in a TempDir.
 * Matching follows the Windows wildcard rules without regard to case and lists . and .. first.
 * Failures come back as Windows error codes. Once the entries run out, next keeps returning false
 * and hasEntry stays false.
 */
#include "FileFind.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "FindFixtures.h"
#include "TestSupport.h"
#include "platform/WinError.h"

namespace {

using namespace find_fixtures;

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::writeFile;

TEST(FileFindTest, EmptyFolderYieldsOnlyTheDots) {
    TempDir dir;
    // Even an empty folder matched with *.* yields . and .. as directory entries.
    FileFind find(patternIn(dir, "*.*"));
    ASSERT_TRUE(find.hasEntry());
    EXPECT_EQ(find.name(), ".");
    EXPECT_TRUE(find.isDots());
    EXPECT_EQ(find.attributes() & platform::kAttributeDirectory, platform::kAttributeDirectory);
    ASSERT_TRUE(find.next());
    EXPECT_EQ(find.name(), "..");
    EXPECT_TRUE(find.isDots());
    EXPECT_FALSE(find.next());
    EXPECT_FALSE(find.hasEntry());
    // Calling next again after the end stays false; it does not restart.
    EXPECT_FALSE(find.next());
}

// A folder holding names that tell the Windows wildcard rules apart.
class WildcardFolder : public ::testing::Test {
protected:
    // Eight files plus the folder Sub: .hidden is a name that is all extension, and README and
    // _first have none.
    void SetUp() override {
        for (const char* name : {"README", "a.txt", "B.TXT", "file.txt", "file1.txt",
                                 "archive.tar.gz", "_first", ".hidden"})
            writeFile(m_dir.file(name), "x");
        fs::create_directory(m_dir.file("Sub"));
    }
    TempDir m_dir;
};

TEST_F(WildcardFolder, PatternsMatchAsOnWindowsIgnoringCase) {
    // Dots first, then by upper-cased name as NTFS lists them.
    const std::vector<CStdStr> everything{
        ".",        "..",        ".hidden", "a.txt", "archive.tar.gz", "B.TXT",
        "file.txt", "file1.txt", "README",  "Sub",   "_first"};
    const struct {
        const char* pattern;
        std::vector<CStdStr> names;
    } cases[] = {
        {"*.*", everything},
        {"*", everything},
        {"*.TXT", {"a.txt", "B.TXT", "file.txt", "file1.txt"}},
        // ? may stand for no character before a period.
        {"file?.txt", {"file.txt", "file1.txt"}},
        {"?.txt", {"a.txt", "B.TXT"}},
        // *. lists the names without an extension.
        {"*.", {".", "..", "README", "Sub", "_first"}},
        {"*.gz", {"archive.tar.gz"}},
        {"archive.*", {"archive.tar.gz"}},
        {"readme.*", {"README"}},
        {"*.hidden", {".hidden"}},
        {"*e*", {".hidden", "archive.tar.gz", "file.txt", "file1.txt", "README"}},
        // Without a wildcard the named entry itself is found, in its own case.
        {"readme", {"README"}},
        {"SUB", {"Sub"}},
        {"file", {}},
        {"*.nls", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(namesFound(patternIn(m_dir, c.pattern)), c.names);
    }
}

TEST_F(WildcardFolder, FolderWithoutWildcardFindsTheFolderItself) {
    PathObject pattern;
    // The lower-case sub still finds the folder, reported under its on-disk name Sub.
    pattern.setPath(m_dir.enginePath("sub"));
    FileFind find(pattern);
    ASSERT_TRUE(find.hasEntry());
    EXPECT_EQ(find.name(), "Sub");
    EXPECT_FALSE(find.isDots());
    // attributes() equals the directory bit exactly, with no other bit set.
    EXPECT_EQ(find.attributes(), platform::kAttributeDirectory);
    EXPECT_EQ(find.current().getFullPath(), m_dir.enginePath("Sub"));
    EXPECT_FALSE(find.next());
}

TEST_F(WildcardFolder, CurrentKeepsThePatternsFolderSpelling) {
    writeFile(m_dir.file("Sub/Inner/Deep.TXT"), "x");
    // The folder parts are typed in a different case from the disk.
    const PathObject pattern(m_dir.enginePath("SUB\\inner\\*.txt"));
    FileFind find(pattern);
    ASSERT_TRUE(find.hasEntry());
    // current() keeps the pattern's folder spelling; only the found name takes its on-disk case.
    EXPECT_EQ(find.current().getDirectory(), m_dir.enginePath("SUB\\inner"));
    EXPECT_EQ(find.current().getName(), "Deep.TXT");
}

TEST(FileFindTest, FailuresGiveWindowsCodes) {
    TempDir dir;
    writeFile(dir.file("file.txt"), "x");
    // A missing folder, or a file used as a folder, gives PATH_NOT_FOUND. An existing folder with
    // no match, or a trailing backslash, gives FILE_NOT_FOUND. A wildcard in a folder part gives
    // INVALID_NAME, and a 100000-character pattern gives FILENAME_EXCED_RANGE. Each failure leaves
    // the handle null.
    const struct {
        CStdStr pattern;
        int error;
    } cases[] = {
        {dir.enginePath("missing\\*.*"), winerr::PATH_NOT_FOUND},
        {dir.enginePath("file.txt\\*"), winerr::PATH_NOT_FOUND},
        {dir.enginePath("*.doc"), winerr::FILE_NOT_FOUND},
        {dir.enginePath("other.txt"), winerr::FILE_NOT_FOUND},
        {dir.enginePath("") + "\\", winerr::FILE_NOT_FOUND},
        {dir.enginePath("*\\file.txt"), winerr::INVALID_NAME},
        {dir.enginePath(std::string(100000, '*')), winerr::FILENAME_EXCED_RANGE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        platform::FindHandle handle = nullptr;
        platform::FindData data;
        EXPECT_EQ(platform::findFirstFile(c.pattern, handle, data), c.error);
        EXPECT_EQ(handle, nullptr);
    }

    platform::FindHandle handle = nullptr;
    platform::FindData data;
    // An exact name in another case finds the file, which is reported in its on-disk case.
    ASSERT_EQ(platform::findFirstFile(dir.enginePath("FILE.TXT"), handle, data), winerr::SUCCESS);
    EXPECT_STREQ(data.name, "file.txt");
    EXPECT_EQ(platform::findNextFile(handle, data), winerr::NO_MORE_FILES);
    // A second findNextFile after the end again gives NO_MORE_FILES.
    EXPECT_EQ(platform::findNextFile(handle, data), winerr::NO_MORE_FILES);
    EXPECT_EQ(platform::findClose(handle), winerr::SUCCESS);
    // Both calls refuse a null handle with INVALID_HANDLE.
    EXPECT_EQ(platform::findNextFile(nullptr, data), winerr::INVALID_HANDLE);
    EXPECT_EQ(platform::findClose(nullptr), winerr::INVALID_HANDLE);
}

TEST(FileFindTest, NothingFoundMeansNoEntryAndNoDots) {
    TempDir dir;
    // When the first search found nothing, isDots is false and next stays false.
    FileFind find(patternIn(dir, "missing\\*.*"));
    EXPECT_FALSE(find.hasEntry());
    EXPECT_FALSE(find.isDots());
    EXPECT_FALSE(find.next());
}

TEST(FileFindTest, DriveRootListsNoDots) {
    // Unlike a folder's listing, a drive root's listing must hold no . or .. entry.
    FileFind find(PathObject("C:\\*"));
    ASSERT_TRUE(find.hasEntry());
    for (; find.hasEntry(); find.next())
        EXPECT_FALSE(find.isDots());
}

} // namespace
