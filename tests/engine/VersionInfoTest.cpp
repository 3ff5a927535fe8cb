/*
 * Checks how version resources are read from fixture executables. platform::fileVersionInfoSize
 * gives the block length, versionBlock gives the block itself, and platform::queryVersionValue
 * looks up a backslash-separated path into either text or 32-bit words. On a failed lookup the
 * output is cleared.
 */
#include "platform/VersionInfo.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "VersionFixtures.h"
#include "platform/Files.h"

using testing_support::LogCapture;
using testing_support::readFile;
using testing_support::ScopedEnvironment;
using testing_support::TempDir;
using testing_support::writeFile;

using namespace version_fixtures;

namespace {} // namespace

// Each translation is packed as one 32-bit word with the code page in the high half, so 0x04B00409
// matches the string table "040904B0". Name lookup ignores case and extra or missing backslashes.
// An empty value still counts as found.
TEST(VersionInfoTest, GoodFilesGiveTheirTranslationsAndTexts) {
    struct Query {
        const char* subBlock;
        const char* text;
    };
    struct Case {
        const char* file;
        std::vector<uint32_t> translations;
        uint32_t fileVersionHigh, fileVersionLow; // of the fixed part
        const char* firstFileVersion;
        std::vector<Query> queries;
    };
    const Case cases[] = {
        {"us-english-x64.exe",
         {0x04B00409},
         0x00010002,
         0x00030004,
         "1.2.3.4",
         {{"\\StringFileInfo\\040904B0\\CompanyName", "Example Works"},
          {"\\stringfileinfo\\040904b0\\comments", ""},
          {"StringFileInfo\\\\040904b0\\FileVersion\\", "1.2.3.4"}}},
        {"german-two-languages-x86.exe",
         {0x04E40407, 0x04B00409},
         0x00050006,
         0x00070008,
         "5, 6, 7, 8",
         {{"\\StringFileInfo\\040904b0\\FileVersion", "9.9.9.9"},
          {"\\StringFileInfo\\040704E4\\CompanyName", "Beispiel GmbH"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The size must equal the length of the block, and the block is only part of the file.
        const unsigned size = platform::fileVersionInfoSize(fixture(c.file));
        const std::vector<unsigned char> block = versionBlock(fixture(c.file));
        ASSERT_GT(size, 0u);
        EXPECT_EQ(block.size(), size);
        EXPECT_LT(size, readFile(fixturePath(c.file)).size());

        std::vector<uint32_t> translations;
        EXPECT_TRUE(platform::queryVersionValue(block, "\\VarFileInfo\\Translation", translations));
        EXPECT_EQ(translations, c.translations);
        EXPECT_EQ(firstFileVersion(block), c.firstFileVersion);

        std::vector<uint32_t> fixed;
        // "\\" gives the fixed part as 13 words, starting with the signature. Words 2 and 3 hold
        // the file version, so 0x00010002 and 0x00030004 read as 1.2.3.4.
        ASSERT_TRUE(platform::queryVersionValue(block, "\\", fixed));
        ASSERT_EQ(fixed.size(), 13u);
        EXPECT_EQ(fixed[0], 0xFEEF04BDu);
        EXPECT_EQ(fixed[2], c.fileVersionHigh);
        EXPECT_EQ(fixed[3], c.fileVersionLow);

        for (const Query& q : c.queries) {
            CStdStr text = "stale";
            EXPECT_TRUE(platform::queryVersionValue(block, q.subBlock, text)) << q.subBlock;
            EXPECT_EQ(text, q.text) << q.subBlock;
        }
    }
}

// A failed query leaves the text empty and the word list empty, even though both start with
// content. A key cut one character short does not match as a prefix. A path that names a block
// with no value of its own fails, and so do an empty block and a two-byte block.
TEST(VersionInfoTest, QueriesForWhatIsNotThereAnswerFalse) {
    const std::vector<unsigned char> block = versionBlock(fixture("us-english-x64.exe"));
    const char* missing[] = {
        "\\StringFileInfo\\040704e4\\FileVersion",         "\\StringFileInfo\\040904b0\\NoSuchKey",
        "\\StringFileInfo\\040904b0\\FileVersion\\Deeper", "\\VarFileInfo\\Translations",
        "\\StringFileInfo\\040904b\\FileVersion",
    };
    for (const char* subBlock : missing) {
        CStdStr text = "stale";
        std::vector<uint32_t> entries{1};
        EXPECT_FALSE(platform::queryVersionValue(block, subBlock, text)) << subBlock;
        EXPECT_EQ(text, "") << subBlock;
        EXPECT_FALSE(platform::queryVersionValue(block, subBlock, entries)) << subBlock;
        EXPECT_TRUE(entries.empty()) << subBlock;
    }
    std::vector<uint32_t> entries;
    EXPECT_FALSE(platform::queryVersionValue(block, "\\StringFileInfo", entries)) << "no value";
    CStdStr text;
    EXPECT_FALSE(platform::queryVersionValue({}, "\\", text));
    EXPECT_FALSE(platform::queryVersionValue({0x06, 0x00}, "\\", entries));
}
