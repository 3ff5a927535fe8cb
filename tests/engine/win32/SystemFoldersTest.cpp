/*
 * Checks the engine's folder, drive and environment queries against the Wine prefix the tests run
 * in and against direct Windows calls. Folder paths are compared without regard to case and must
 * exist with no trailing backslash. The temporary folder and environment expansion are checked
 * with variables set only for the scope of one test.
 */
#include "platform/SystemFolders.h"

#include <gtest/gtest.h>

#include <cstring>

#include "TestSupport.h"
#include "platform/Drives.h"
#include "platform/Environment.h"
#include "platform/Files.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

bool isBelow(const CStdStr& path, const char* folder) {
    return path.Left(std::strlen(folder)).EqualsNoCase(folder) &&
           path.size() > std::strlen(folder) && path[std::strlen(folder)] == '\\';
}

// Wine's prefix lays out the folders of a Windows installation on drive C:.
TEST(WindowsSystemFoldersTest, FoldersAreTheInstallationsOwn) {
    EXPECT_TRUE(platform::windowsFolder().EqualsNoCase("C:\\windows")) << platform::windowsFolder();
    EXPECT_TRUE(platform::systemFolder().EqualsNoCase("C:\\windows\\system32"))
        << platform::systemFolder();
    EXPECT_TRUE(isBelow(platform::printerDriverFolder(), "C:\\windows\\system32\\spool\\drivers"))
        << platform::printerDriverFolder();
    EXPECT_TRUE(isBelow(platform::printProcessorFolder(), "C:\\windows\\system32\\spool\\prtprocs"))
        << platform::printProcessorFolder();
    EXPECT_TRUE(isBelow(platform::documentsFolder(), "C:\\users")) << platform::documentsFolder();
    // Every folder, the temporary one included, must exist and must not end in a backslash.
    for (const CStdStr& folder : {platform::windowsFolder(), platform::systemFolder(),
                                  platform::printerDriverFolder(), platform::printProcessorFolder(),
                                  platform::documentsFolder(), platform::temporaryFolder()}) {
        SCOPED_TRACE(folder);
        EXPECT_TRUE(platform::pathExists(folder));
        EXPECT_NE(folder.back(), '\\');
    }
}

TEST(WindowsSystemFoldersTest, TemporaryFolderFollowsTheEnvironment) {
    testing_support::TempDir dir;
    // TMP points at a fresh folder, and the temporary folder must be reported as that folder in
    // engine form.
    const testing_support::ScopedEnvironment tmp("TMP", dir.path().c_str());
    EXPECT_TRUE(platform::temporaryFolder().EqualsNoCase(dir.enginePath().c_str()))
        << platform::temporaryFolder();
}

TEST(WindowsSystemFoldersTest, ProgramAndCurrentFolderAreThisProcesssOwn) {
    const CStdStr program = platform::runningProgramFile();
    // 34 is the length of the test program's file name, so only the last part of the path is
    // compared.
    EXPECT_TRUE(program.Right(34).EqualsNoCase("engine_win32_SystemFoldersTest.exe")) << program;
    char current[MAX_PATH];
    ASSERT_NE(::GetCurrentDirectoryA(MAX_PATH, current), 0u);
    EXPECT_EQ(platform::currentFolder(), CStdStr(current));
}

TEST(WindowsSystemFoldersTest, DrivesAndFreeSpace) {
    std::uint64_t bytes = 0;
    EXPECT_TRUE(platform::freeDiskSpace("C:\\", bytes));
    EXPECT_GT(bytes, 0u);
    // An empty root succeeds as well, while a folder that does not exist fails.
    EXPECT_TRUE(platform::freeDiskSpace("", bytes));
    EXPECT_FALSE(platform::freeDiskSpace("C:\\no\\such\\folder", bytes));
    // Wine's prefix has no optical drive unless one is mapped; any it reports is one.
    for (const CStdStr& root : platform::opticalDriveRoots()) {
        // Each root is three characters, a drive letter, a colon and a backslash.
        EXPECT_EQ(root.size(), 3u) << root;
        EXPECT_EQ(::GetDriveTypeA(root.c_str()), UINT(DRIVE_CDROM)) << root;
    }
}

TEST(WindowsSystemFoldersTest, EnvironmentReferencesExpandAsWindowsExpandsThem) {
    // The second case writes the variable in lower case, so the lookup ignores case. An unset name
    // stays as written, and empty text expands to empty with status 0.
    const testing_support::ScopedEnvironment set("KENDRY_TEST_VALUE", "value");
    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"%SystemRoot%\\inf", "C:\\windows\\inf"},
        {"a%kendry_test_value%b", "avalueb"},
        {"%KENDRY_UNSET%", "%KENDRY_UNSET%"},
        {"", ""},
    };
    for (const auto& c : cases) {
        CStdStr expanded;
        EXPECT_EQ(platform::expandEnvironmentStrings(c.text, expanded), 0);
        EXPECT_TRUE(expanded.EqualsNoCase(c.expanded)) << c.text << " -> " << expanded;
    }
}

} // namespace
