/*
 * Checks that a FileFind built from a pattern gives Windows-style find records on POSIX.
 * Attributes come from the file type and permission bits, and the record also carries the size,
 * FILETIME-style timestamps and an empty short name. Directory entries whose names hold a
 * backslash are left out. Patterns and name lists come from the shared find fixtures, patternIn
 * and namesFound, applied to a temporary folder.
 */
#include "FileFind.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

#include "FindFixtures.h"
#include "TestSupport.h"
#include "platform/WinError.h"

namespace {

using namespace find_fixtures;

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::writeFile;

// A folder holding names that tell the Windows wildcard rules apart.
class WildcardFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // Each name is a one-byte file. Together they cover mixed case, no extension, several
        // dots, a leading underscore and a leading dot, and Sub adds a folder, so one pattern can
        // be told from another by what it matches.
        for (const char* name : {"README", "a.txt", "B.TXT", "file.txt", "file1.txt",
                                 "archive.tar.gz", "_first", ".hidden"})
            writeFile(m_dir.file(name), "x");
        fs::create_directory(m_dir.file("Sub"));
    }
    TempDir m_dir;
};

TEST(FileFindTest, RecordCarriesAttributesSizeAndTimes) {
    TempDir dir;
    writeFile(dir.file("plain.bin"), std::string(3000, 'x'));
    writeFile(dir.file("locked.txt"), "x");
    ::chmod(dir.file("locked.txt").c_str(), 0444);
    fs::create_directory(dir.file("folder"));
    ::chmod(dir.file("folder").c_str(), 0555);
    // utimensat takes the access time first and the modification time second. Access becomes
    // 1000000000 seconds after the Unix epoch and modification 1234567890.5 seconds.
    struct timespec times[2] = {{1000000000, 0}, {1234567890, 500000000}};
    ::utimensat(AT_FDCWD, dir.file("plain.bin").c_str(), times, 0);

    // A folder with mode 0555 lacks the owner write bit, so it reports directory and read-only
    // together, and its size is 0. A 0444 file reports only read-only.
    const struct {
        const char* name;
        std::uint32_t attributes;
        std::uint64_t size;
    } cases[] = {
        {"plain.bin", platform::kAttributeNormal, 3000},
        {"locked.txt", platform::kAttributeReadOnly, 1},
        {"folder", platform::kAttributeDirectory | platform::kAttributeReadOnly, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileFind find(patternIn(dir, c.name));
        ASSERT_TRUE(find.hasEntry());
        EXPECT_EQ(find.attributes(), c.attributes);
        EXPECT_EQ(find.data().size, c.size);
        // No short names exist here, so every record leaves the first character of the short name
        // as the terminator.
        EXPECT_EQ(find.data().shortName[0], '\0');
    }
    // 100-ns ticks since 1601: 2009-02-13 23:31:30.5 UTC.
    FileFind find(patternIn(dir, "plain.bin"));
    EXPECT_EQ(find.data().lastWriteTime, 128790414905000000ULL);
    // 116444736000000000 ticks separate 1601 from 1970, and 10000000000000000 ticks are the
    // 1000000000 seconds set as the access time above.
    EXPECT_EQ(find.data().lastAccessTime, 116444736000000000ULL + 10000000000000000ULL);
}

TEST(FileFindTest, NamesWithABackslashAreSkipped) {
    TempDir dir;
    // A backslash is the separator in engine paths, so this entry could not be named as a path,
    // and the find lists only c.txt.
    writeFile(dir.file("a\\b.txt"), "x");
    writeFile(dir.file("c.txt"), "x");
    EXPECT_EQ(namesFound(patternIn(dir, "*.txt")), (std::vector<CStdStr>{"c.txt"}));
}

} // namespace
