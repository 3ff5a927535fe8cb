/*
 * Tests the Windows directory search wrapper: the order of entries, the fields of each record and
 * the Windows codes for failed searches. namesFound follows the sequence callers must keep:
 * findFirstFile, findNextFile until a non-zero code, then findClose only when a handle was given.
 */
#include "platform/Find.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "TestSupport.h"
#include "platform/WinError.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::writeFile;

// Collects names until a call returns non-zero, which ends the loop both on a failed first call
// and when the entries run out.
std::vector<std::string> namesFound(const CStdStr& pattern) {
    std::vector<std::string> names;
    platform::FindHandle handle = nullptr;
    platform::FindData data;
    for (int error = platform::findFirstFile(pattern, handle, data); error == 0;
         error = platform::findNextFile(handle, data))
        names.push_back(data.name);
    // A failed first call leaves the handle null, as the last test checks, so close is skipped
    // then.
    if (handle)
        platform::findClose(handle);
    return names;
}

// Whatever order the volume keeps, the dots come first and the rest by
// upper-cased name: "_" sorts after the letters, "a1" between "A" and "b".
TEST(WindowsFindTest, EntriesComeDotsFirstThenByUpperCasedName) {
    TempDir dir;
    for (const char* name : {"zeta.txt", "_under.txt", "b.txt", "A.txt", "a1.txt", "Mid.txt"})
        writeFile(dir.file(name), "x");
    fs::create_directory(dir.file("sub"));
    // For example, a1.txt follows A.txt because A is a prefix of A1, and _under.txt comes last
    // because '_' sorts above the upper-case letters.
    EXPECT_EQ(namesFound(dir.enginePath("*")),
              (std::vector<std::string>{".", "..", "A.txt", "a1.txt", "b.txt", "Mid.txt", "sub",
                                        "zeta.txt", "_under.txt"}));
    // The pattern matches without regard to case, so the .txt files match *.TXT, while the dot
    // entries and the folder sub drop out.
    EXPECT_EQ(namesFound(dir.enginePath("*.TXT")),
              (std::vector<std::string>{"A.txt", "a1.txt", "b.txt", "Mid.txt", "zeta.txt",
                                        "_under.txt"}));
}

TEST(WindowsFindTest, RecordCarriesWhatTheSystemKnows) {
    TempDir dir;
    writeFile(dir.file("A Long Name.text"), std::string(3000, 'x'));
    platform::FindHandle handle = nullptr;
    platform::FindData data;
    // Found by a differently cased name, the record still carries the name as stored.
    ASSERT_EQ(platform::findFirstFile(dir.enginePath("a long name.TEXT"), handle, data), 0);
    EXPECT_STREQ(data.name, "A Long Name.text");
    EXPECT_EQ(data.size, 3000u);
    EXPECT_FALSE(data.attributes & platform::kAttributeDirectory);
    EXPECT_NE(data.lastWriteTime, 0u);
    // Wine makes up a short form for a name that is not one.
    EXPECT_NE(data.shortName[0], '\0');
    // A single match ends with NO_MORE_FILES on the next call.
    EXPECT_EQ(platform::findNextFile(handle, data), winerr::NO_MORE_FILES);
    EXPECT_EQ(platform::findClose(handle), 0);
}

TEST(WindowsFindTest, FailuresGiveWindowsCodes) {
    TempDir dir;
    writeFile(dir.file("file.txt"), "x");
    // A wildcard in a folder part gives INVALID_NAME, and a 300-character name gives
    // FILENAME_EXCED_RANGE.
    const struct {
        CStdStr pattern;
        int error;
    } cases[] = {
        {dir.enginePath("missing\\*.*"), winerr::PATH_NOT_FOUND},
        {dir.enginePath("*.doc"), winerr::FILE_NOT_FOUND},
        {dir.enginePath("*\\file.txt"), winerr::INVALID_NAME},
        {dir.enginePath(std::string(300, 'a')), winerr::FILENAME_EXCED_RANGE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        platform::FindHandle handle = nullptr;
        platform::FindData data;
        EXPECT_EQ(platform::findFirstFile(c.pattern, handle, data), c.error);
        // Each failure leaves the handle null, so callers need not close it.
        EXPECT_EQ(handle, nullptr);
    }
}

} // namespace
