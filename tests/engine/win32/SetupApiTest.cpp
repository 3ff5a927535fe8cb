// The system's setup library on the committed fixtures: what it reports, what
// it expands, and that a target appears whole or not at all.
#include "platform/SetupApi.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <set>

#include "CompressFixtures.h"
#include "TestSupport.h"
#include "platform/ExpandFaults.h"
#include "platform/WinError.h"

using namespace platform;
using compress_fixtures::FaultGuard;
using compress_fixtures::fixture;
using compress_fixtures::original;
using testing_support::engineForm;
using testing_support::entriesOf;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// The error is the system expander's own, whichever it reports.
constexpr int kAnyError = -1;

// Turns a fixture's location into the path form the engine's calls take, so the name a query
// reports can be compared with the same string.
CStdStr source(const char* name) {
    return engineForm(fixture(name));
}

// Each case runs both queries on one file. The Ex form returns success as a bool and leaves its
// error in setupApiLastError(), while the plain form returns the error code itself. On success
// both must agree on type, target size and the name actually opened.
TEST(SetupApiTest, BothQueriesReportTypeAndSizesAndRefuseDamagedHeaders) {
    const struct {
        const char* file;
        int error;
        int type;
        const char* original; // what it expands to
    } cases[] = {
        {"setup.ex_", 0, kCompressionLz, "setup.exe"},
        {"readme.tx_", 0, kCompressionLz, "readme.txt"},
        {"driver.cab", 0, kCompressionMszip, "driver.inf"},
        {"originals/mixed.exe", 0, kCompressionNone, "mixed.exe"},
        {"bad-magic.ex_", winerr::INVALID_DATA, 0, nullptr},
        {"truncated-header.ex_", winerr::INVALID_DATA, 0, nullptr},
        {"unknown-method.ex_", winerr::INVALID_DATA, 0, nullptr},
        {"empty.cab", winerr::INVALID_DATA, 0, nullptr},
        {"missing.ex_", winerr::FILE_NOT_FOUND, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::uint64_t sourceSize = 0, targetSize = 0;
        // Seeded with -1 so that a good case passes only if the query really wrote a type.
        int type = -1;
        CStdStr actual;
        // The bool must be true exactly when the case expects no error, so every damaged or
        // missing file must make it false.
        EXPECT_EQ(getFileCompressionInfoEx(source(c.file), sourceSize, targetSize, type, &actual),
                  c.error == 0);
        // Read right after the Ex call. A good file must leave 0 here, so an error left over from
        // an earlier case would fail.
        EXPECT_EQ(setupApiLastError(), c.error);
        CStdStr plainActual;
        std::uint64_t plainSourceSize = 0, plainTargetSize = 0;
        int plainType = -1;
        // The plain query returns the error directly, so good files expect 0 and bad ones the same
        // code the Ex form reported.
        EXPECT_EQ(getFileCompressionInfo(source(c.file), plainActual, plainSourceSize,
                                         plainTargetSize, plainType),
                  c.error);
        // Failed cases stop here, because nothing the queries filled in is checked for them.
        if (c.error != 0)
            continue;
        EXPECT_EQ(type, c.type);
        // The source size is the fixture's byte count on disk. The target size is the expanded
        // original's, for example setup.ex_ against setup.exe.
        EXPECT_EQ(sourceSize, readFile(fixture(c.file)).size());
        EXPECT_EQ(targetSize, original(c.original).size());
        // The name actually opened is the one asked for, compared without regard to case.
        EXPECT_TRUE(actual.EqualsNoCase(source(c.file).c_str())) << actual;
        // The plain form is checked against the Ex form's results rather than the table.
        EXPECT_EQ(plainType, type);
        EXPECT_EQ(plainTargetSize, targetSize);
        EXPECT_TRUE(plainActual.EqualsNoCase(actual.c_str())) << plainActual;
    }
}

// Only setup.ex_ is in the folder, yet asking for setup.exe succeeds, because the queries fall
// back to the compressed name.
TEST(SetupApiTest, AMissingNameIsLookedForInItsCompressedForm) {
    TempDir dir;
    writeFile(dir.file("setup.ex_"), readFile(fixture("setup.ex_")));
    std::uint64_t sourceSize = 0, targetSize = 0;
    int type = -1;
    CStdStr actual;
    ASSERT_TRUE(getFileCompressionInfoEx(dir.enginePath("setup.exe"), sourceSize, targetSize, type,
                                         &actual));
    EXPECT_EQ(type, kCompressionLz);
    // The reported name is the file found, not the name asked for.
    EXPECT_TRUE(actual.EqualsNoCase(dir.enginePath("setup.ex_").c_str())) << actual;
    CStdStr plainActual;
    EXPECT_EQ(getFileCompressionInfo(dir.enginePath("setup.exe"), plainActual, sourceSize,
                                     targetSize, type),
              0);
    EXPECT_TRUE(plainActual.EqualsNoCase(actual.c_str())) << plainActual;

    int copyType = -1;
    // The expander follows the same fallback, expanding setup.ex_ into out.
    ASSERT_EQ(decompressOrCopyFile(dir.enginePath("setup.exe"), dir.enginePath("out"), copyType),
              0);
    EXPECT_EQ(readFile(dir.file("out")), original("setup.exe"));
}

// The type goes in and comes back as the one used. A -1 lets the header decide, a given type that
// disagrees (readme.tx_ given MSZIP) comes back as the detected LZ, and kCompressionNone forces a
// plain copy, even of truncated.ex_.
TEST(SetupApiTest, GoodFilesExpandOverTheTargetToTheirOriginals) {
    const struct {
        const char* file;
        int type;             // as given
        int detected;         // by the file's own header
        const char* original; // nullptr: the file's own bytes
    } cases[] = {
        {"setup.ex_", -1, kCompressionLz, "setup.exe"},
        {"readme.tx_", kCompressionMszip, kCompressionLz, "readme.txt"},
        {"LongName.sy_", -1, kCompressionLz, "LongName.sys"},
        {"driver.cab", kCompressionMszip, kCompressionMszip, "driver.inf"},
        {"no-nul-name.cab", -1, kCompressionMszip, "driver.inf"},
        {"stored.cab", -1, kCompressionCabinet, "readme.txt"},
        {"originals/mixed.exe", -1, kCompressionNone, "mixed.exe"},
        // Told there is no compression, it copies even a compressed file.
        {"setup.ex_", kCompressionNone, kCompressionNone, nullptr},
        {"truncated.ex_", kCompressionNone, kCompressionNone, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        // The target already holds text, so the checks show it is replaced and not merely created.
        writeFile(dir.file("target"), "old content");
        int type = c.type;
        EXPECT_EQ(decompressOrCopyFile(source(c.file), dir.enginePath("target"), type), 0);
        EXPECT_EQ(type, c.detected);
        // A null original means the expected bytes are the fixture's own, as for the forced
        // copies.
        const std::string expected = c.original ? original(c.original) : readFile(fixture(c.file));
        EXPECT_EQ(readFile(dir.file("target")), expected);
        // Only the target is left, so no temporary file outlives the expansion.
        EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"target"});
    }
}

// The system's expanders report success for some of these and leave a part
// written: none of it may reach the target.
TEST(SetupApiTest, BadFilesFailAndLeaveTheTargetAsItWas) {
    // kAnyError marks cabinets for which only a nonzero result is demanded. A cabinet holding two
    // files is refused as not supported.
    const std::pair<const char*, int> cases[] = {
        {"truncated.ex_", winerr::INVALID_DATA},
        {"huge-length.ex_", winerr::INVALID_DATA},
        {"bad-magic.ex_", winerr::INVALID_DATA},
        {"unknown-method.ex_", winerr::INVALID_DATA},
        {"truncated-header.ex_", winerr::INVALID_DATA},
        {"truncated.cab", kAnyError},
        {"corrupt-data.cab", kAnyError},
        {"huge-length.cab", kAnyError},
        {"empty.cab", winerr::INVALID_DATA},
        {"two-files.cab", winerr::NOT_SUPPORTED},
        {"missing.cab", winerr::FILE_NOT_FOUND},
    };
    for (const auto& [file, error] : cases) {
        SCOPED_TRACE(file);
        TempDir dir;
        writeFile(dir.file("target"), "old content");
        int type = -1;
        const int result = decompressOrCopyFile(source(file), dir.enginePath("target"), type);
        if (error == kAnyError)
            EXPECT_NE(result, 0);
        else
            EXPECT_EQ(result, error);
        // Unchanged content shows that each failure happened before anything replaced the target.
        EXPECT_EQ(readFile(dir.file("target")), "old content");
        EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"target"});
    }
}

// Four unwritable targets are tried: a path under a missing folder, an existing folder, a
// read-only file, and a name too long once joined to the folder.
TEST(SetupApiTest, TargetsThatCannotBeWrittenFailAndLeaveNothing) {
    TempDir dir;
    writeFile(dir.file("locked"), "keep me");
    // The read-only attribute makes replacing the file denied. It is cleared at the end so the
    // file can be deleted again.
    ASSERT_TRUE(::SetFileAttributesA(dir.file("locked").c_str(), FILE_ATTRIBUTE_READONLY));
    ::CreateDirectoryA(dir.file("folder").c_str(), nullptr);
    int type = -1;

    // The system names a missing folder of a temporary file's path the way
    // it names a path that is no folder.
    const int missingFolder = decompressOrCopyFile(
        source("setup.ex_"), dir.enginePath("no-such-folder\\setup.exe"), type);
    EXPECT_TRUE(missingFolder == winerr::PATH_NOT_FOUND || missingFolder == winerr::DIRECTORY)
        << missingFolder;
    EXPECT_EQ(decompressOrCopyFile(source("setup.ex_"), dir.enginePath("folder"), type),
              winerr::ACCESS_DENIED);
    EXPECT_EQ(decompressOrCopyFile(source("setup.ex_"), dir.enginePath("locked"), type),
              winerr::ACCESS_DENIED);
    // Wine would move the file there, and then could not remove it.
    const CStdStr tooLong = dir.enginePath(std::string(MAX_PATH, 'n'));
    // A name of MAX_PATH (260) characters is already too long once joined to the folder, so the
    // call must refuse with FILENAME_EXCED_RANGE.
    EXPECT_EQ(decompressOrCopyFile(source("driver.cab"), tooLong, type),
              winerr::FILENAME_EXCED_RANGE);
    EXPECT_EQ(readFile(dir.file("locked")), "keep me");
    // Nothing was added, since none of the four refusals leaves a temporary file and the folder
    // stays empty.
    EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"folder", "locked"}));
    EXPECT_TRUE(entriesOf(dir.file("folder")).empty());
    ::SetFileAttributesA(dir.file("locked").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Here the system reads and writes the files; the calls of ours are creating
// the temporary file and renaming it over the target.
TEST(SetupApiTest, AFailingFileCallNeverLeavesAPartialTarget) {
    FaultGuard guard;
    const std::pair<const char*, const char*> cases[] = {
        {"setup.ex_", "setup.exe"},
        {"driver.cab", "driver.inf"},
        {"originals/readme.txt", "readme.txt"},
    };
    for (const auto& [file, expected] : cases) {
        long calls = 0;
        // Each pass fails the call-th file call with DISK_FULL, starting at 1. The loop ends at
        // the first pass in which fewer calls than that are made.
        for (long call = 1;; ++call) {
            SCOPED_TRACE(std::string(file) + " call " + std::to_string(call));
            TempDir dir;
            writeFile(dir.file("target"), "old content");
            ExpandFaults faults;
            faults.failFileCall = call;
            faults.failError = winerr::DISK_FULL;
            setExpandFaults(faults);
            int type = -1;
            const int result = decompressOrCopyFile(source(file), dir.enginePath("target"), type);
            // expandFileCalls() counts this pass's calls. With two calls per expansion, passes 1
            // and 2 hit the fault and pass 3 makes only 2 calls and succeeds.
            const bool faultHit = expandFileCalls() >= call;
            EXPECT_EQ(result, faultHit ? winerr::DISK_FULL : 0);
            // A failed pass must leave the old content, and the passing one the whole original.
            EXPECT_EQ(readFile(dir.file("target")), faultHit ? "old content" : original(expected));
            EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"target"});
            calls = expandFileCalls();
            if (!faultHit)
                break;
        }
        // Every file, whether LZ, cabinet or plain, makes exactly two calls: creating the
        // temporary file and renaming it over the target.
        EXPECT_EQ(calls, 2) << file;
    }
}

} // namespace
