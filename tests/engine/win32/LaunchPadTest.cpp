// The launcher on the system's processes: exit codes, the program's folder,
// waits with and without the pump, starting without waiting, and batch files
// through cmd.exe.
#include "LaunchPad.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "TestSupport.h"
#include "helpers/ChildReport.h"
#include "platform/WinError.h"

namespace {

namespace fs = std::filesystem;
using child_report::ChildEnvironment;
using child_report::readReport;
using child_report::Report;
using testing_support::readFile;
using testing_support::ScopedEnvironment;
using testing_support::TempDir;
using testing_support::writeFile;

CStdStr quoted(const std::string& path) {
    return "\"" + testing_support::engineForm(path) + "\"";
}

std::string currentFolder() {
    char folder[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, folder);
    return folder;
}

// A package folder with a blank in its name holding the helper program, and
// a current folder elsewhere that every test starts in and must end in.
class LaunchPadTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_package);
        fs::create_directories(m_start);
        fs::copy_file(KENDRY_REPORT_ARGS, m_program);
        m_previous = currentFolder();
        ASSERT_TRUE(::SetCurrentDirectoryA(m_start.c_str()));
    }
    void TearDown() override {
        EXPECT_TRUE(CStdStr(currentFolder()).EqualsNoCase(m_start.c_str()));
        ::SetCurrentDirectoryA(m_previous.c_str());
    }
    Report report() const { return readReport(m_dir.file("report")); }

    TempDir m_dir;
    const std::string m_package = m_dir.file("Program Folder");
    const std::string m_program = m_package + "\\Report Args.exe";
    const std::string m_start = m_dir.file("start");
    std::string m_previous;
};

TEST_F(LaunchPadTest, AWaitedProgramGivesItsExitCodeAndStartsInItsFolder) {
    ChildEnvironment environment(m_dir.file("report"), 5);
    for (const bool changeDir : {true, false}) {
        std::uint32_t exitCode = 0;
        EXPECT_EQ(LaunchAndWait((quoted(m_program) + " /s \"a b\"").c_str(), false, exitCode,
                                changeDir, nullptr, 8, 552),
                  0U);
        EXPECT_EQ(exitCode, 5U);
        const Report child = report();
        EXPECT_TRUE(CStdStr(child.folder).EqualsNoCase((changeDir ? m_package : m_start).c_str()))
            << child.folder;
        EXPECT_EQ(child.arguments.at(1), "/s");
        EXPECT_EQ(child.arguments.at(2), "a b");
    }
}

TEST_F(LaunchPadTest, AFailedStartGivesTheSystemsCodeAndNoExitCode) {
    std::uint32_t exitCode = 99;
    EXPECT_EQ(LaunchAndWait(quoted(m_dir.file("missing.exe")).c_str(), false, exitCode, true),
              static_cast<std::uint32_t>(winerr::FILE_NOT_FOUND));
    EXPECT_EQ(exitCode, 0U);
    EXPECT_EQ(Launch("", true), static_cast<std::uint32_t>(winerr::INVALID_PARAMETER));
}

// Counts the idle calls of a waiting launch.
class CountingLauncher : public Launcher {
public:
    void Idle() override { ++m_idles; }
    int m_idles = 0;
};

TEST_F(LaunchPadTest, APumpingWaitCallsPumpAndIdleOncePerSecondStillRunning) {
    int pumps = 0;
    const MessagePump previous = setMessagePump([&](bool) { ++pumps; });
    const struct {
        int runMilliseconds;
        bool pumpMessages;
        int idles;
    } cases[] = {{3500, true, 3}, {0, true, 0}, {1100, false, 0}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.runMilliseconds);
        ChildEnvironment environment(m_dir.file("report"), 4, test.runMilliseconds);
        CountingLauncher launcher;
        pumps = 0;
        std::uint32_t error = 99;
        std::uint32_t exitCode = 99;
        const auto start = std::chrono::steady_clock::now();
        launcher.DoLaunch(quoted(m_program).c_str(), true, test.pumpMessages, false, nullptr, 0, 0,
                          error, exitCode, false);
        // The child's start-up counts too: at most one call for each whole
        // second the wait took.
        const auto waited = std::chrono::steady_clock::now() - start;
        const int mostIdles =
            test.pumpMessages
                ? int(std::chrono::duration_cast<std::chrono::seconds>(waited).count())
                : 0;
        EXPECT_EQ(error, 0U);
        EXPECT_EQ(exitCode, 4U);
        EXPECT_GE(launcher.m_idles, test.idles);
        EXPECT_LE(launcher.m_idles, mostIdles);
        EXPECT_EQ(pumps, launcher.m_idles);
    }
    setMessagePump(previous);
}

TEST_F(LaunchPadTest, StartingWithoutWaitingReturnsWhileTheProgramRuns) {
    const std::string done = m_dir.file("done");
    ChildEnvironment environment(m_dir.file("report"), 0, 1000, done);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Launch(quoted(m_program).c_str(), true, nullptr, 0, 552), 0U);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(800));
    EXPECT_FALSE(fs::exists(done));
    ASSERT_TRUE(child_report::waitForFile(done, std::chrono::seconds(10)));
    EXPECT_TRUE(CStdStr(report().folder).EqualsNoCase(m_package.c_str()));
}

// cmd.exe runs .BAT files in any case and blocks even without waiting;
// a .cmd file is started as a program, which the system runs through cmd.exe
// too, with its own exit code.
TEST_F(LaunchPadTest, BatchFilesRunThroughTheInterpreterInTheirFolder) {
    const std::string folder = m_dir.file("pkg (1)");
    const char* const script = "@echo off\r\n"
                               "cd>\"%KENDRY_OUT%\"\r\n"
                               // "echo." writes an empty line for an argument not given.
                               "echo.%~1>>\"%KENDRY_OUT%\"\r\n"
                               "echo.%~2>>\"%KENDRY_OUT%\"\r\n"
                               "exit 9\r\n";
    writeFile(folder + "\\SETUP.Bat", script);
    writeFile(folder + "\\install.cmd", script);
    const ScopedEnvironment out("KENDRY_OUT", m_dir.file("out").c_str());

    std::uint32_t exitCode = 0;
    EXPECT_EQ(LaunchAndWait((quoted(folder + "\\SETUP.Bat") + " /q \"a b\"").c_str(), true,
                            exitCode, true),
              0U);
    EXPECT_EQ(exitCode, 9U);
    EXPECT_EQ(readFile(m_dir.file("out")), folder + "\r\n/q\r\na b\r\n");

    fs::remove(m_dir.file("out"));
    EXPECT_EQ(Launch((quoted(folder + "\\setup.BAT") + " x").c_str(), false), 0U);
    EXPECT_EQ(readFile(m_dir.file("out")), m_start + "\r\nx\r\n\r\n");

    EXPECT_EQ(LaunchAndWait((quoted(folder + "\\install.cmd") + " y z").c_str(), false, exitCode),
              0U);
    EXPECT_EQ(exitCode, 9U);
    EXPECT_EQ(readFile(m_dir.file("out")), m_start + "\r\ny\r\nz\r\n");
}

} // namespace
