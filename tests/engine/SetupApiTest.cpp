// The setup library's answers on cabinets, alike on every platform: the
// cabinet's own header decides its type and what it expands to, whatever the
// system's library would say.
#include "platform/SetupApi.h"

#include <gtest/gtest.h>

#include <set>

#include "CompressFixtures.h"
#include "TestSupport.h"
#include "platform/ExpandFaults.h"
#include "platform/WinError.h"

namespace {

using namespace platform;
using compress_fixtures::FaultGuard;
using compress_fixtures::fixture;
using compress_fixtures::original;
using testing_support::engineForm;
using testing_support::entriesOf;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

TEST(SetupApiTest, TheLibraryOffersEveryCallUnlessTheSeamTakesItAway) {
    FaultGuard guard;
    EXPECT_TRUE(loadSetupApi());
    for (SetupApiCall call : {SetupApiCall::CompressionInfoEx, SetupApiCall::CompressionInfo,
                              SetupApiCall::DecompressOrCopyFile})
        EXPECT_TRUE(setupApiOffers(call));

    ExpandFaults faults;
    faults.missingCalls = {SetupApiCall::CompressionInfoEx};
    setExpandFaults(faults);
    EXPECT_FALSE(setupApiOffers(SetupApiCall::CompressionInfoEx));
    EXPECT_TRUE(setupApiOffers(SetupApiCall::CompressionInfo));
    faults.setupApiMissing = true;
    setExpandFaults(faults);
    EXPECT_FALSE(loadSetupApi());
    EXPECT_FALSE(setupApiOffers(SetupApiCall::DecompressOrCopyFile));
}

TEST(SetupApiTest, ACabinetsTypeAndSizeComeFromItsHeader) {
    const struct {
        const char* file;
        int error;
        int type;
        const char* original; // what its one file expands to
    } cases[] = {
        {"driver.cab", 0, kCompressionMszip, "driver.inf"},
        {"utf8-name.cab", 0, kCompressionMszip, "readme.txt"},
        {"stored.cab", 0, kCompressionCabinet, "readme.txt"},
        {"lzx.cab", 0, kCompressionCabinet, "readme.txt"},
        {"truncated-entry.cab", winerr::INVALID_DATA, 0, nullptr},
        {"huge-length.cab", winerr::INVALID_DATA, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::uint64_t sourceSize = 0, targetSize = 0;
        int type = -1;
        EXPECT_EQ(
            getFileCompressionInfoEx(engineForm(fixture(c.file)), sourceSize, targetSize, type),
            c.error == 0);
        EXPECT_EQ(setupApiLastError(), c.error);
        if (c.error != 0)
            continue;
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(sourceSize, readFile(fixture(c.file)).size());
        EXPECT_EQ(targetSize, original(c.original).size());
    }
}

TEST(SetupApiTest, ASingleFileCabinetOfAnyCompressionExpands) {
    for (const char* file : {"stored.cab", "lzx.cab"}) {
        SCOPED_TRACE(file);
        TempDir dir;
        int type = kCompressionMszip;
        ASSERT_EQ(decompressOrCopyFile(engineForm(fixture(file)), dir.enginePath("target"), type),
                  0);
        EXPECT_EQ(type, kCompressionCabinet);
        EXPECT_EQ(readFile(dir.file("target")), original("readme.txt"));
    }
}

TEST(SetupApiTest, ACabinetCutShortInItsFileEntryExpandsToNothing) {
    TempDir dir;
    writeFile(dir.file("target"), "old content");
    int type = kCompressionMszip;
    EXPECT_EQ(decompressOrCopyFile(engineForm(fixture("truncated-entry.cab")),
                                   dir.enginePath("target"), type),
              winerr::INVALID_DATA);
    EXPECT_EQ(readFile(dir.file("target")), "old content");
    EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"target"});
}

} // namespace
