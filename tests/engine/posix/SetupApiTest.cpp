/*
 * Exercises the setup-API layer that inspects and expands LZ and cabinet files. Each test turns a
 * fixture file into an engine path with engineForm and passes it to getFileCompressionInfoEx,
 * getFileCompressionInfo or decompressOrCopyFile. It then checks the returned error, the reported
 * type and sizes, and the target's bytes against the matching uncompressed original. Most
 * expansion tests also require that the scratch folder holds only the target afterwards, so no
 * temporary file may survive success or failure. The last test uses the expand-fault hooks to fail
 * each file call of an expansion in turn.
 */
#include "platform/SetupApi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <malloc.h>
#include <set>

#include "CompressFixtures.h"
#include "TestSupport.h"
#include "platform/ExpandFaults.h"
#include "platform/WinError.h"

namespace fs = std::filesystem;
using namespace platform;
using compress_fixtures::FaultGuard;
using compress_fixtures::fixture;
using compress_fixtures::original;
using testing_support::engineForm;
using testing_support::entriesOf;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// Both query forms must agree on every case. The Ex form returns a bool and leaves the code in
// setupApiLastError, while the plain form returns the code itself; an error of 0 means success.
TEST(SetupApiTest, QueryReportsTypeAndSizes) {
    struct Case {
        const char* file;
        int error;
        int type;
        std::uint64_t targetSize; // 0: the size of the original named below
        const char* original;
    };
    // A two-file cabinet reports the sum of its members' uncompressed sizes, here readme.txt plus
    // setup.exe, rather than the size of one original.
    const std::uint64_t twoFiles = original("readme.txt").size() + original("setup.exe").size();
    const Case cases[] = {
        {"setup.ex_", 0, kCompressionLz, 0, "setup.exe"},
        {"readme.tx_", 0, kCompressionLz, 0, "readme.txt"},
        {"driver.cab", 0, kCompressionMszip, 0, "driver.inf"},
        {"no-nul-name.cab", 0, kCompressionMszip, 0, "driver.inf"},
        {"stored.cab", 0, kCompressionCabinet, 0, "readme.txt"},
        {"two-files.cab", 0, kCompressionCabinet, twoFiles, nullptr},
        {"originals/setup.exe", 0, kCompressionNone, 0, "setup.exe"},
        // What the header claims is reported, never acted on.
        {"huge-length.ex_", 0, kCompressionLz, 0xFFFFFFFFu, nullptr},
        {"bad-magic.ex_", winerr::INVALID_DATA, 0, 0, nullptr},
        {"truncated-header.ex_", winerr::INVALID_DATA, 0, 0, nullptr},
        {"unknown-method.ex_", winerr::INVALID_DATA, 0, 0, nullptr},
        {"empty.cab", winerr::INVALID_DATA, 0, 0, nullptr},
        {"missing.ex_", winerr::FILE_NOT_FOUND, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        const CStdStr source = engineForm(fixture(c.file));
        std::uint64_t sourceSize = 0, targetSize = 0;
        int type = -1;
        EXPECT_EQ(getFileCompressionInfoEx(source, sourceSize, targetSize, type), c.error == 0)
            << c.file;
        // Checked on success too, where 0 is expected, so an error left over from an earlier
        // failing case would show up here.
        EXPECT_EQ(setupApiLastError(), c.error) << c.file;
        CStdStr actual;
        std::uint64_t plainSourceSize = 0, plainTargetSize = 0;
        int plainType = -1;
        EXPECT_EQ(
            getFileCompressionInfo(source, actual, plainSourceSize, plainTargetSize, plainType),
            c.error)
            << c.file;
        // On failure the out-parameters carry no promise, so only the error is compared.
        if (c.error != 0)
            continue;
        // A named original sets the expected size; otherwise the case's own targetSize is used, so
        // huge-length.ex_ must report 0xFFFFFFFF exactly as its header states.
        const std::uint64_t expectedTarget =
            c.original ? original(c.original).size() : c.targetSize;
        EXPECT_EQ(type, c.type) << c.file;
        // sourceSize is the on-disk size of the file as given, compressed or not.
        EXPECT_EQ(sourceSize, fs::file_size(fixture(c.file))) << c.file;
        EXPECT_EQ(targetSize, expectedTarget) << c.file;
        // The plain form reports the file it actually read, which here is the same path that was
        // passed in.
        EXPECT_EQ(actual, source) << c.file;
        EXPECT_EQ(plainType, type) << c.file;
        EXPECT_EQ(plainSourceSize, sourceSize) << c.file;
        EXPECT_EQ(plainTargetSize, targetSize) << c.file;
    }
}

// setup.exe does not exist, but its compressed form setup.ex_ does. The query falls back to that
// file and reports its path through the optional last argument.
TEST(SetupApiTest, QueryFindsTheCompressedFormOfAMissingName) {
    TempDir dir;
    writeFile(dir.file("setup.ex_"), readFile(fixture("setup.ex_")));
    std::uint64_t sourceSize = 0, targetSize = 0;
    int type = -1;
    CStdStr actual;
    ASSERT_TRUE(getFileCompressionInfoEx(dir.enginePath("setup.exe"), sourceSize, targetSize, type,
                                         &actual));
    EXPECT_EQ(type, kCompressionLz);
    EXPECT_EQ(actual, dir.enginePath("setup.ex_"));

    int copyType = -1;
    // Expansion asked for the missing name takes the same fallback and writes the expanded
    // setup.exe.
    ASSERT_EQ(decompressOrCopyFile(dir.enginePath("setup.exe"), dir.enginePath("out"), copyType),
              0);
    EXPECT_EQ(readFile(dir.file("out")), original("setup.exe"));
}

TEST(SetupApiTest, ExpandsGoodFilesToTheirOriginals) {
    struct Case {
        const char* file;
        // type is in/out. If -1 or a compression type is passed in, the type the file actually
        // holds comes back, so readme.tx_ given MSZIP returns LZ. kCompressionNone instead forces
        // a byte-for-byte copy.
        int type; // as given; what the file holds comes back
        int detected;
        const char* original; // nullptr: the file's own bytes
    };
    const Case cases[] = {
        {"setup.ex_", -1, kCompressionLz, "setup.exe"},
        {"readme.tx_", kCompressionMszip, kCompressionLz, "readme.txt"},
        {"LongName.sy_", -1, kCompressionLz, "LongName.sys"},
        {"driver.cab", kCompressionMszip, kCompressionMszip, "driver.inf"},
        {"no-nul-name.cab", -1, kCompressionMszip, "driver.inf"},
        {"stored.cab", -1, kCompressionCabinet, "readme.txt"},
        {"originals/mixed.exe", -1, kCompressionNone, "mixed.exe"},
        // Told there is no compression, it copies even a compressed file.
        {"setup.ex_", kCompressionNone, kCompressionNone, nullptr},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // The target starts with other content, so the byte check below proves it was replaced
        // rather than left alone.
        writeFile(dir.file("target"), "old content");
        int type = c.type;
        EXPECT_EQ(decompressOrCopyFile(engineForm(fixture(c.file)), dir.enginePath("target"), type),
                  0)
            << c.file;
        EXPECT_EQ(type, c.detected) << c.file;
        const std::string expected = c.original ? original(c.original) : readFile(fixture(c.file));
        EXPECT_EQ(readFile(dir.file("target")), expected) << c.file;
        // Only the target may remain, so any temporary file used while expanding must be gone.
        EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"target"}) << c.file;
    }
}

// The cabinet decoders allocate through a copy of the system they were given; what
// they take must still come back, however many files are expanded.
TEST(SetupApiTest, RepeatedExpansionGivesItsMemoryBack) {
    // For each file, one expansion runs before the baseline is taken, so memory allocated only on
    // first use is not counted as growth.
    TempDir dir;
    for (const char* file : {"stored.cab", "driver.cab", "setup.ex_"}) {
        int type = -1;
        ASSERT_EQ(decompressOrCopyFile(engineForm(fixture(file)), dir.enginePath("target"), type),
                  0);
        // uordblks is glibc's total of bytes in allocated heap blocks.
        const size_t before = mallinfo2().uordblks;
        for (int round = 0; round < 200; ++round) {
            type = -1;
            decompressOrCopyFile(engineForm(fixture(file)), dir.enginePath("target"), type);
        }
        // Growth must stay under 64 KiB over 200 rounds, so a steady loss of about 330 bytes per
        // expansion (65536 / 200) already fails.
        EXPECT_LT(mallinfo2().uordblks, before + 64 * 1024) << file;
    }
}

// Every bad file must return its error and leave the pre-filled target untouched. huge-length.ex_,
// which the query accepts, is refused here because its header length is not honoured.
// two-files.cab gives NOT_SUPPORTED since one call yields a single target.
TEST(SetupApiTest, BadFilesFailAndLeaveTheTargetAsItWas) {
    const std::pair<const char*, int> cases[] = {
        {"truncated.ex_", winerr::INVALID_DATA},
        {"huge-length.ex_", winerr::INVALID_DATA},
        {"bad-magic.ex_", winerr::INVALID_DATA},
        {"unknown-method.ex_", winerr::INVALID_DATA},
        {"truncated-header.ex_", winerr::INVALID_DATA},
        {"truncated.cab", winerr::INVALID_DATA},
        {"corrupt-data.cab", winerr::INVALID_DATA},
        {"huge-length.cab", winerr::INVALID_DATA},
        {"empty.cab", winerr::INVALID_DATA},
        {"two-files.cab", winerr::NOT_SUPPORTED},
        {"missing.cab", winerr::FILE_NOT_FOUND},
    };
    for (const auto& [file, error] : cases) {
        TempDir dir;
        writeFile(dir.file("target"), "old content");
        int type = -1;
        EXPECT_EQ(decompressOrCopyFile(engineForm(fixture(file)), dir.enginePath("target"), type),
                  error)
            << file;
        EXPECT_EQ(readFile(dir.file("target")), "old content") << file;
        EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"target"}) << file;
    }
}

TEST(SetupApiTest, TargetsThatCannotBeWrittenThereFail) {
    TempDir dir;
    writeFile(dir.file("elsewhere"), "keep me");
    fs::create_symlink(dir.file("elsewhere"), dir.file("link"));
    fs::create_directory(dir.file("folder"));
    const CStdStr source = engineForm(fixture("setup.ex_"));
    int type = -1;

    // The target's parent folder does not exist, so the target path itself cannot be created.
    EXPECT_EQ(decompressOrCopyFile(source, dir.enginePath("no-such-folder\\setup.exe"), type),
              winerr::PATH_NOT_FOUND);
    // A directory at the target is refused, and nothing may be written inside it.
    EXPECT_EQ(decompressOrCopyFile(source, dir.enginePath("folder"), type), winerr::ACCESS_DENIED);
    EXPECT_TRUE(fs::is_empty(dir.file("folder")));

    // A link at the target is replaced, never written through.
    ASSERT_EQ(decompressOrCopyFile(source, dir.enginePath("link"), type), 0);
    EXPECT_FALSE(fs::is_symlink(dir.file("link")));
    EXPECT_EQ(readFile(dir.file("link")), original("setup.exe"));
    EXPECT_EQ(readFile(dir.file("elsewhere")), "keep me");
    // The link was swapped for a regular file, and no temporary file was left beside it.
    EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"elsewhere", "folder", "link"}));
}

TEST(SetupApiTest, AFailingFileCallNeverLeavesAPartialTarget) {
    FaultGuard guard;
    const std::pair<const char*, const char*> cases[] = {
        {"setup.ex_", "setup.exe"},
        {"driver.cab", "driver.inf"},
        {"originals/readme.txt", "readme.txt"},
    };
    for (const auto& [file, expected] : cases) {
        // The failing call number rises from 1 until an expansion finishes without reaching it. If
        // an expansion makes 5 file calls, rounds 1 to 5 must each fail with DISK_FULL, and round
        // 6 succeeds and ends the loop.
        for (long call = 1;; ++call) {
            TempDir dir;
            writeFile(dir.file("target"), "old content");
            ExpandFaults faults;
            faults.failFileCall = call;
            faults.failError = winerr::DISK_FULL;
            setExpandFaults(faults);
            int type = -1;
            const int result =
                decompressOrCopyFile(engineForm(fixture(file)), dir.enginePath("target"), type);
            // expandFileCalls counts the file calls the last expansion made. If that count reached
            // the chosen number, the injected error must have fired.
            const bool faultHit = expandFileCalls() >= call;
            EXPECT_EQ(result, faultHit ? winerr::DISK_FULL : 0) << file << " call " << call;
            // A failed run must leave the old bytes and a successful one the full original, never
            // a partly written file.
            EXPECT_EQ(readFile(dir.file("target")), faultHit ? "old content" : original(expected))
                << file << " call " << call;
            EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"target"}) << file;
            if (!faultHit)
                break;
        }
    }
}
