/*
 * Tests the LZ layer that copies installation files: SZDD-compressed sources are expanded while
 * they are copied, and any other file is copied byte for byte. Handles come from lzOpenFile with
 * kLzRead or kLzCreate, are passed to lzCopy as input and output, and are released with lzClose.
 * Failures come back as negative results and leave the target folder as it was. CompressFixtures
 * supplies the sources and their expected uncompressed bytes. ExpandFaults makes a chosen file
 * call fail, so every point of failure can be tried.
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

namespace {

// Opens source and target, copies, closes both; the copy's result, or the
// failed open's.
std::int64_t copyFile(const CStdStr& source, const CStdStr& target) {
    LzOpenInfo info;
    const int in = lzOpenFile(source, info, kLzRead);
    if (in < 0)
        return in;
    // The input is closed before the output's open failure is returned, so no handle stays open
    // between cases.
    const int out = lzOpenFile(target, info, kLzCreate);
    if (out < 0) {
        lzClose(in);
        return out;
    }
    const std::int64_t result = lzCopy(in, out);
    lzClose(in);
    lzClose(out);
    return result;
}

} // namespace

TEST(LzExpandTest, ExpandedNameOfABadFileIsAnError) {
    // A bad header is reported as an error, and the output string keeps its old text. A missing
    // file shows up as a bad input handle.
    const std::pair<const char*, int> cases[] = {
        {"bad-missing-char.ex_", kLzErrorBadValue}, // a stored backslash would make a path
        {"bad-magic.ex_", kLzErrorRead},
        {"unknown-method.ex_", kLzErrorUnknownAlg},
        {"missing.ex_", kLzErrorBadInHandle},
    };
    for (const auto& [file, error] : cases) {
        CStdStr expanded = "untouched";
        EXPECT_EQ(getExpandedName(engineForm(fixture(file)), expanded), error) << file;
        EXPECT_EQ(expanded, "untouched") << file;
    }
}

TEST(LzExpandTest, CopyExpandsSzddAndCopiesEverythingElse) {
    const std::pair<const char*, std::string> cases[] = {
        {"setup.ex_", original("setup.exe")},
        {"readme.tx_", original("readme.txt")},
        {"LongName.sy_", original("LongName.sys")},
        // The LZ library knows no cabinets: to it they are plain files.
        {"driver.cab", readFile(fixture("driver.cab"))},
        {"originals/driver.inf", original("driver.inf")},
    };
    // The result is the number of bytes written, which is the expanded size. Only "out" may remain
    // in the folder afterwards.
    for (const auto& [file, expected] : cases) {
        TempDir dir;
        EXPECT_EQ(copyFile(engineForm(fixture(file)), dir.enginePath("out")),
                  static_cast<std::int64_t>(expected.size()))
            << file;
        EXPECT_EQ(readFile(dir.file("out")), expected) << file;
        EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"out"}) << file;
    }
}

TEST(LzExpandTest, BadFilesFailWithoutLeavingATarget) {
    const std::pair<const char*, int> cases[] = {
        {"truncated.ex_", kLzErrorRead},
        {"huge-length.ex_", kLzErrorRead},
        {"bad-magic.ex_", kLzErrorRead},
        {"truncated-header.ex_", kLzErrorRead},
        {"unknown-method.ex_", kLzErrorUnknownAlg},
        {"missing.ex_", kLzErrorBadInHandle},
    };
    // The old content must survive every failure, so a damaged source can never replace an
    // existing target.
    for (const auto& [file, error] : cases) {
        TempDir dir;
        writeFile(dir.file("out"), "old content");
        EXPECT_EQ(copyFile(engineForm(fixture(file)), dir.enginePath("out")), error) << file;
        EXPECT_EQ(readFile(dir.file("out")), "old content") << file;
        EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"out"}) << file;
    }
}

// lzCopy checks the role of each handle: a create handle cannot be the input and a read handle
// cannot be the output. The second copy to the same target is refused.
TEST(LzExpandTest, HandlesAreCheckedAndATargetIsWrittenOnce) {
    TempDir dir;
    LzOpenInfo info;
    const int in = lzOpenFile(engineForm(fixture("setup.ex_")), info, kLzRead);
    const int out = lzOpenFile(dir.enginePath("out"), info, kLzCreate);
    const int unused = lzOpenFile(dir.enginePath("unused"), info, kLzCreate);
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    ASSERT_GE(unused, 0);
    // Until the copy completes, nothing is at the target's name.
    EXPECT_FALSE(testing_support::fileExists(dir.file("out")));

    EXPECT_EQ(lzCopy(out, in), kLzErrorBadInHandle);
    EXPECT_EQ(lzCopy(in, in), kLzErrorBadOutHandle);
    EXPECT_EQ(lzCopy(in, out), static_cast<std::int64_t>(original("setup.exe").size()));
    EXPECT_EQ(lzCopy(in, out), kLzErrorBadOutHandle);
    lzClose(in);
    lzClose(out);
    lzClose(unused);
    // Closed handles are rejected as input.
    EXPECT_EQ(lzCopy(in, unused), kLzErrorBadInHandle);
    EXPECT_EQ(readFile(dir.file("out")), original("setup.exe"));
    EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"out"});
}

TEST(LzExpandTest, AFailingFileCallNeverLeavesAPartialTarget) {
    // Fails file call 1, then 2, and so on with a disk-full error, until a run makes fewer calls
    // than the chosen number. Every run that hit the fault must return a negative result and leave
    // the folder empty.
    for (long call = 1;; ++call) {
        TempDir dir;
        ExpandFaults faults;
        faults.failFileCall = call;
        faults.failError = winerr::DISK_FULL;
        setExpandFaults(faults);
        const std::int64_t result =
            copyFile(engineForm(fixture("setup.ex_")), dir.enginePath("out"));
        // expandFileCalls counts this run's calls. Fewer than call means the fault never fired, so
        // that run is the clean copy that ends the loop.
        const bool faultHit = expandFileCalls() >= call;
        // The faults are cleared before the checks, so a failing assertion cannot leave them set
        // for later tests.
        setExpandFaults({});
        if (!faultHit) {
            EXPECT_EQ(readFile(dir.file("out")), original("setup.exe"));
            break;
        }
        EXPECT_LT(result, 0) << "call " << call;
        EXPECT_TRUE(entriesOf(dir.path()).empty()) << "call " << call;
    }
}
