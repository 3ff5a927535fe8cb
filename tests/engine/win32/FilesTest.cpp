/*
 * Tests the Windows log append and path helpers. Appends must accumulate and go only to a regular
 * file, and engine and display paths keep the same Windows form.
 */
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;

TEST(WindowsFilesTest, LogAppendsOnlyToARegularFile) {
    TempDir dir;
    const CStdStr log = dir.enginePath("RuZidiv.log");
    EXPECT_TRUE(platform::appendToLogFile(log, "one\r\n", 5));
    EXPECT_TRUE(platform::appendToLogFile(log, "two\r\n", 5));
    // Both lines come back in order, so the file is extended rather than rewritten.
    EXPECT_EQ(readFile(dir.file("RuZidiv.log")), "one\r\ntwo\r\n");

    fs::create_directory(dir.file("folder.log"));
    EXPECT_FALSE(platform::appendToLogFile(dir.enginePath("folder.log"), "x", 1));
    // A device is no file.
    EXPECT_FALSE(platform::appendToLogFile("NUL", "x", 1));
    // An empty name and a missing parent folder both fail rather than creating anything.
    EXPECT_FALSE(platform::appendToLogFile("", "x", 1));
    EXPECT_FALSE(platform::appendToLogFile(dir.enginePath("missing\\x.log"), "x", 1));
}

TEST(WindowsFilesTest, PathsAreWindowsPathsOnBothSides) {
    EXPECT_EQ(platform::displayPath("C:\\Program Files\\Pkg"), "C:\\Program Files\\Pkg");
    EXPECT_EQ(platform::enginePath("C:\\Program Files\\Pkg"), "C:\\Program Files\\Pkg");
    // A null pointer gives an empty path rather than failing.
    EXPECT_EQ(platform::enginePath(nullptr), "");
    EXPECT_TRUE(platform::pathExists("C:\\windows"));
    EXPECT_FALSE(platform::pathExists("C:\\no such folder"));
    EXPECT_FALSE(platform::pathExists(""));
    // Opening a folder as a file gives no stream.
    EXPECT_EQ(platform::openFile("C:\\windows", "rb"), nullptr);
}

} // namespace
