#include "platform/VersionInfo.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The system's own reader meets every damaged fixture: each gives no version
// or a whole block, and a query on what it gives stays inside the block.
TEST(WindowsVersionInfoTest, EveryFixtureGivesNothingOrAWholeBlock) {
    testing_support::LogCapture log;
    int read = 0;
    for (const auto& entry : fs::directory_iterator(std::string(KENDRY_FIXTURES) + "/pe")) {
        if (!entry.is_regular_file())
            continue;
        const CStdStr path(entry.path().string());
        SCOPED_TRACE(path);
        std::vector<unsigned char> block;
        const bool found = platform::fileVersionInfo(path, block);
        EXPECT_EQ(platform::fileVersionInfoSize(path), block.size());
        if (!found) {
            EXPECT_TRUE(block.empty());
            continue;
        }
        ++read;
        ASSERT_GE(block.size(), 6u);
        EXPECT_EQ(size_t(block[0] | block[1] << 8), block.size());
        std::vector<uint32_t> translations;
        CStdStr text;
        platform::queryVersionValue(block, "\\VarFileInfo\\Translation", translations);
        platform::queryVersionValue(block, "\\StringFileInfo\\040904b0\\FileVersion", text);
    }
    // The two good fixtures at least.
    EXPECT_GE(read, 2);
}

} // namespace
