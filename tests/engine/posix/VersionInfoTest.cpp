/*
 * Tests how version resources are read from program files on POSIX. It covers texts converted by
 * locale, files without a version giving nothing without logging, and damaged files giving nothing
 * with a log line. It also covers cut and byte-flipped files, which must never give a partial
 * block or a size past the file. Each failing case checks that fileVersionInfoSize gives 0, that
 * fileVersionInfo gives false, and that the output vector has been emptied. The corruption test
 * checks that the size and the block from the fixture helper agree.
 */
#include "platform/VersionInfo.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "TestSupport.h"
#include "VersionFixtures.h"
#include "platform/Files.h"

using testing_support::LogCapture;
using testing_support::readFile;
using testing_support::ScopedEnvironment;
using testing_support::TempDir;
using testing_support::writeFile;

using namespace version_fixtures;

namespace {

// The code page here follows the locale variables.
TEST(VersionInfoTest, TextsAreConvertedToTheAnsiCodePage) {
    // The same ProductName entry is read under each locale, so the expected texts differ only in
    // how the non-ASCII characters come out, with '?' where the locale's code page has no match.
    const std::vector<unsigned char> block = versionBlock(fixture("us-english-x64.exe"));
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE", "Gr\xFC\xDF"
                  "e"},
        {"ru_RU", "Gr??e"},
    };
    for (const auto& [locale, expected] : cases) {
        // Set inside the loop so each query sees only its own case's locale.
        ScopedEnvironment localeSetting("LC_ALL", locale);
        CStdStr text;
        EXPECT_TRUE(
            platform::queryVersionValue(block, "\\StringFileInfo\\040904b0\\ProductName", text));
        EXPECT_EQ(text, expected) << locale;
    }
}

} // namespace

// Each path lacks a version for a benign reason: a missing or empty name, a text file, a FIFO, a
// bare MZ header or headers pointing past the end. Unlike the damaged cases below, none of them
// may log anything.
TEST(VersionInfoTest, FilesWithoutAVersionGiveNothingQuietly) {
    TempDir dir;
    writeFile(dir.file("empty.dll"), "");
    writeFile(dir.file("mz-only.dll"), "MZ");
    // A named pipe checks that a file that is not regular is refused, since opening a FIFO for
    // reading blocks until a writer appears.
    ASSERT_EQ(::mkfifo(dir.file("pipe.dll").c_str(), 0600), 0);
    const CStdStr paths[] = {
        fixture("no-version-resource.exe"),
        fixture("no-resources.exe"),
        fixture("not-a-program.txt"),
        fixture("no-pe-signature.exe"),
        fixture("lfanew-beyond-end.exe"),
        fixture("missing.exe"),
        fixture(""),
        dir.enginePath("empty.dll"),
        dir.enginePath("mz-only.dll"),
        dir.enginePath("pipe.dll"),
        "",
    };
    // One capture spans every path, so the single empty-text check after the loop covers them all.
    LogCapture log;
    for (const CStdStr& path : paths) {
        // Seeded with three bytes to prove that a failing call clears the output rather than
        // leaving it untouched.
        std::vector<unsigned char> block{1, 2, 3};
        EXPECT_EQ(platform::fileVersionInfoSize(path), 0u) << path;
        EXPECT_FALSE(platform::fileVersionInfo(path, block)) << path;
        EXPECT_TRUE(block.empty()) << path;
    }
    EXPECT_EQ(log.text(), "");
}

// Each fixture is malformed inside its headers or resource tree, with loops, counts and lengths
// that overrun. Each must still give nothing and be logged by name as damaged.
TEST(VersionInfoTest, DamagedFilesGiveNothingAndAreLogged) {
    const char* damaged[] = {
        "truncated.exe",
        "section-table-beyond-end.exe",
        "unknown-optional-header.exe",
        "resource-rva-outside-sections.exe",
        "resource-loop.exe",
        "resource-self-loop.exe",
        "resource-entry-count-lie.exe",
        "lying-size.exe",
        "data-outside-sections.exe",
        "lying-version-length.exe",
    };
    for (const char* file : damaged) {
        // A fresh capture per file, so the name check cannot be met by an earlier file's message.
        LogCapture log;
        std::vector<unsigned char> block{1, 2, 3};
        EXPECT_EQ(platform::fileVersionInfoSize(fixture(file)), 0u) << file;
        EXPECT_FALSE(platform::fileVersionInfo(fixture(file), block)) << file;
        EXPECT_TRUE(block.empty()) << file;
        EXPECT_TRUE(log.contains(file)) << log.text();
        EXPECT_TRUE(log.contains("is a damaged program file")) << log.text();
    }
}

// A string table whose length overruns its parent hides only its own texts, while the Translation
// value in the sibling VarFileInfo stays readable.
TEST(VersionInfoTest, AStringTableLongerThanItsParentHidesItsTexts) {
    const std::vector<unsigned char> block = versionBlock(fixture("lying-string-table-length.exe"));
    ASSERT_FALSE(block.empty()) << "the version block itself is sound";
    CStdStr text;
    EXPECT_FALSE(
        platform::queryVersionValue(block, "\\StringFileInfo\\040904b0\\FileVersion", text));
    std::vector<uint32_t> translations;
    EXPECT_TRUE(platform::queryVersionValue(block, "\\VarFileInfo\\Translation", translations))
        << "the sound sibling is still read";
}

// Cuts the file at every length from one byte short down to zero; each read must give either
// nothing or exactly the whole block.
TEST(VersionInfoTest, EveryTruncationGivesNothingOrTheWholeBlock) {
    const std::string good = readFile(fixturePath("us-english-x64.exe"));
    const std::vector<unsigned char> whole = versionBlock(fixture("us-english-x64.exe"));
    TempDir dir;
    LogCapture log;
    size_t shortestGood = good.size();
    // Writing length-- > 0 walks from size-1 down to 0 inclusive without unsigned wrap, and
    // shortestGood ends as the smallest cut that still gave the block.
    for (size_t length = good.size(); length-- > 0;) {
        writeFile(dir.file("cut.exe"), good.substr(0, length));
        const std::vector<unsigned char> block = versionBlock(dir.enginePath("cut.exe"));
        if (!block.empty()) {
            ASSERT_EQ(block, whole) << "cut at " << length;
            shortestGood = length;
        }
    }
    // Only the zero padding after the resource may go.
    EXPECT_GT(shortestGood, good.size() - 512);
    // With a 4096-byte file, a shortest good cut of 4000 passes the check above, and this one then
    // requires bytes 4000 to 4095 all to be zero.
    EXPECT_EQ(good.find_first_not_of('\0', shortestGood), std::string::npos);
}

// Flips every byte in turn; whatever comes back, the size and the block must agree and stay below
// the file's length.
TEST(VersionInfoTest, CorruptedBytesNeverReachPastTheFile) {
    const std::string good = readFile(fixturePath("german-two-languages-x86.exe"));
    TempDir dir;
    LogCapture log;
    for (size_t at = 0; at < good.size(); ++at) {
        std::string bad = good;
        // XOR with 0xFF changes every bit, so no position keeps its original value.
        bad[at] = static_cast<char>(bad[at] ^ 0xFF);
        writeFile(dir.file("bad.exe"), bad);
        const unsigned size = platform::fileVersionInfoSize(dir.enginePath("bad.exe"));
        const std::vector<unsigned char> block = versionBlock(dir.enginePath("bad.exe"));
        ASSERT_EQ(block.size(), size) << "byte " << at;
        ASSERT_LT(size, good.size()) << "byte " << at;
        // The block is run through firstFileVersion so parsing is exercised on whatever each
        // corrupted file gave.
        firstFileVersion(block);
    }
}
