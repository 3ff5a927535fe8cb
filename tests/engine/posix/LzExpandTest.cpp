/*
 * Checks the SZDD helpers. getExpandedName takes the output name from a compressed file's header,
 * and leaves the name unchanged for files of other formats. lzOpenFile opens paths for reading or
 * creating, checking the style value and the folder but not the path length. On failure it returns
 * error constants and records Windows codes in LzOpenInfo.
 */
#include "platform/LzExpand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "CompressFixtures.h"
#include "TestSupport.h"
#include "platform/ExpandFaults.h"
#include "platform/WinError.h"

namespace fs = std::filesystem;
using namespace platform;
using compress_fixtures::fixture;
using compress_fixtures::original;
using testing_support::engineForm;
using testing_support::entriesOf;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {} // namespace

TEST(LzExpandTest, ExpandedNameComesFromTheHeader) {
    TempDir dir;
    writeFile(dir.file("readme._"), readFile(fixture("readme.tx_")));
    writeFile(dir.file("_"), readFile(fixture("readme.tx_")));
    // A stored character replaces the final underscore as stored, so mixed.ex_ gives mixed.exE.
    // With none stored, the underscore goes and so does a period left at the end, but a lone "_"
    // stays as it is.
    const std::pair<std::string, std::string> cases[] = {
        {fixture("setup.ex_"), fixture("setup.exe")},
        {fixture("mixed.ex_"), fixture("mixed.exE")},
        {fixture("LongName.sy_"), fixture("LongName.syS")},
        // No character stored: the underscore goes, and a period left at the end.
        {fixture("readme.tx_"), fixture("readme.tx")},
        {dir.file("readme._"), dir.file("readme")},
        {dir.file("_"), dir.file("_")},
        // Not SZDD: the name stays, whatever it ends with.
        {fixture("driver.cab"), fixture("driver.cab")},
        {fixture("originals/setup.exe"), fixture("originals/setup.exe")},
    };
    for (const auto& [path, expected] : cases) {
        CStdStr expanded;
        EXPECT_EQ(getExpandedName(engineForm(path), expanded), 1) << path;
        EXPECT_EQ(expanded, engineForm(expected)) << path;
    }
}

TEST(LzExpandTest, OpenChecksStyleAndFolderButNotPathLength) {
    TempDir dir;
    // Beyond what the Windows library's record holds: no short form could
    // bring it within that here, so it opens as it is.
    const std::string longName(kLzMaxPath + 40, 'a');
    const CStdStr longPath = dir.enginePath(longName);
    writeFile(dir.file(longName), "plain");
    LzOpenInfo info;

    const int handle = lzOpenFile(longPath, info, kLzRead);
    EXPECT_GE(handle, 0);
    EXPECT_EQ(info.pathName, longPath);
    // Each handle that opened is closed before the failure cases.
    lzClose(handle);
    const int created = lzOpenFile(longPath + "b", info, kLzCreate);
    EXPECT_GE(created, 0);
    lzClose(created);

    // A missing input gives kLzErrorBadInHandle with FILE_NOT_FOUND, and creating in a missing
    // folder gives kLzErrorBadOutHandle with PATH_NOT_FOUND.
    EXPECT_EQ(lzOpenFile(dir.enginePath("missing"), info, kLzRead), kLzErrorBadInHandle);
    EXPECT_EQ(info.errorCode, winerr::FILE_NOT_FOUND);
    EXPECT_EQ(lzOpenFile(dir.enginePath("no-folder\\out"), info, kLzCreate), kLzErrorBadOutHandle);
    EXPECT_EQ(info.errorCode, winerr::PATH_NOT_FOUND);
    // The style value 2 is refused with kLzErrorBadValue.
    EXPECT_EQ(lzOpenFile(longPath, info, 2), kLzErrorBadValue);
}
