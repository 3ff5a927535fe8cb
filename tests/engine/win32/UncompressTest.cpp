// What the system's path length does to an expansion: a path of 260
// characters or more is refused before anything is written, since Wine would
// move the expanded file there and then be unable to remove it.
#include "Uncompress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "CompressFixtures.h"
#include "TestSupport.h"
#include "platform/FileSystem.h"

namespace {

namespace fs = std::filesystem;
using compress_fixtures::fixture;
using testing_support::entriesOf;
using testing_support::readFile;
using testing_support::writeFile;

TEST(WindowsUncompressTest, APathPastTheSystemsLengthIsRefusedAndLeavesNothing) {
    testing_support::TempDir dir;
    testing_support::LogCapture log;
    testing_support::ScopedEnvironment tmp("TMP", dir.file("temp").c_str());
    fs::create_directories(dir.file("temp"));
    fs::create_directories(dir.file("installed"));
    writeFile(dir.file("installed/readme.txt"), "installed");
    const std::string storedName = std::string(236, 'n') + ".txt"; // long-name.cab's
    const struct {
        const char* fixture;
        CStdStr folder;  // the destination's
        CStdStr tooLong; // the path refused
    } cases[] = {
        {"long-name.cab", dir.enginePath("installed"), dir.enginePath("temp\\" + storedName)},
        {"setup.ex_", dir.enginePath("installed\\" + std::string(250, 'f')),
         dir.enginePath("installed\\" + std::string(250, 'f') + "\\setup.exe")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        ASSERT_NE(platform::checkPathLength(c.tooLong), 0);
        log.clear();
        PathObject destination(c.folder + "\\placeholder.bin");
        CStdStr installed = "untouched";
        EXPECT_FALSE(
            Uncompress::UncompressFile(PathObject(testing_support::engineForm(fixture(c.fixture))),
                                       destination, installed, false));
        EXPECT_TRUE(log.contains("Path " + c.tooLong + " is too long for the system.\n"))
            << log.text();
        EXPECT_EQ(installed, "untouched");
        EXPECT_TRUE(entriesOf(dir.file("temp")).empty());
        EXPECT_EQ(entriesOf(dir.file("installed")), std::set<std::string>{"readme.txt"});
        EXPECT_EQ(readFile(dir.file("installed/readme.txt")), "installed");
    }
}

} // namespace
