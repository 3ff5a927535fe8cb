// What the system's LZ library brings with it: the length its open-file
// record holds, and the full path it reports.
#include "platform/LzExpand.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <set>

#include "CompressFixtures.h"
#include "TestSupport.h"
#include "platform/ExpandFaults.h"
#include "platform/WinError.h"

using namespace platform;
using compress_fixtures::fixture;
using compress_fixtures::original;
using testing_support::entriesOf;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// The file name is sized so folder plus name is exactly kLzMaxPath characters: with a 40-character
// folder it holds kLzMaxPath minus 40 letters, and the "b" variant is one character over.
TEST(LzExpandTest, PathsLongerThanTheOpenRecordHoldsAreRefused) {
    TempDir dir;
    const CStdStr folder = dir.enginePath() + "\\";
    // Also needed for the subtraction below, which on size_t would wrap if the folder were longer
    // than the limit.
    ASSERT_LT(folder.size(), kLzMaxPath);
    const std::string fits(kLzMaxPath - folder.size(), 'a');
    // Both files exist on disk, so the refusal of the longer one comes from its length and not
    // from a missing file.
    writeFile(dir.file(fits), "plain");
    writeFile(dir.file(fits + "b"), "plain");
    LzOpenInfo info;

    const int handle = lzOpenFile(folder + fits, info, kLzRead);
    EXPECT_GE(handle, 0);
    EXPECT_TRUE(info.pathName.EqualsNoCase((folder + fits).c_str())) << info.pathName;
    lzClose(handle);
    // A refused read gives the input-handle error and a refused create the output-handle error;
    // both leave FILENAME_EXCED_RANGE in the record.
    EXPECT_EQ(lzOpenFile(folder + fits + "b", info, kLzRead), kLzErrorBadInHandle);
    EXPECT_EQ(info.errorCode, winerr::FILENAME_EXCED_RANGE);
    EXPECT_EQ(lzOpenFile(folder + fits + "c", info, kLzCreate), kLzErrorBadOutHandle);
    EXPECT_EQ(info.errorCode, winerr::FILENAME_EXCED_RANGE);
    // Only the two written files are present, so the refused create left no file behind.
    EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{fits, fits + "b"}));
}

TEST(LzExpandTest, ARelativePathOpensWithTheFullPathReported) {
    TempDir dir;
    writeFile(dir.file("plain.txt"), "plain");
    char previous[MAX_PATH] = {};
    ASSERT_TRUE(::GetCurrentDirectoryA(MAX_PATH, previous));
    ASSERT_TRUE(::SetCurrentDirectoryA(dir.path().c_str()));
    LzOpenInfo info;
    // The working directory is process-wide and is restored before any ASSERT can end the test, so
    // later tests do not run inside the removed temporary folder.
    const int handle = lzOpenFile("plain.txt", info, kLzRead);
    ::SetCurrentDirectoryA(previous);
    ASSERT_GE(handle, 0);
    // The record holds the full path even though the open was given a relative name.
    EXPECT_TRUE(info.pathName.EqualsNoCase(dir.enginePath("plain.txt").c_str())) << info.pathName;
    lzClose(handle);
}

// The library reads and writes the data; the calls of ours are creating the
// target's temporary file and renaming it over the target.
TEST(LzExpandTest, TheTargetIsMadeByTwoFileCallsOfOurs) {
    TempDir dir;
    LzOpenInfo info;
    const int in = lzOpenFile(testing_support::engineForm(fixture("setup.ex_")), info, kLzRead);
    ASSERT_GE(in, 0);
    setExpandFaults({});
    const int out = lzOpenFile(dir.enginePath("out"), info, kLzCreate);
    ASSERT_GE(out, 0);
    // lzCopy returns the number of bytes it wrote, which must equal the size of the uncompressed
    // original.
    EXPECT_EQ(lzCopy(in, out), static_cast<std::int64_t>(original("setup.exe").size()));
    EXPECT_EQ(expandFileCalls(), 2);
    lzClose(in);
    lzClose(out);
    // The expanded output must also match the original byte for byte.
    EXPECT_EQ(readFile(dir.file("out")), original("setup.exe"));
}

} // namespace
