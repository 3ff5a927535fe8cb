/*
 * Checks how command lines are split into words and how child programs are started, waited for and
 * read back. runToEnd walks a handle through createProcess, waitForProcess, processExitCode and
 * closeProcess. The child is a helper program that ChildEnvironment sets up with a report file, an
 * exit code and, in some tests, a running time, and readReport returns the arguments and process
 * id it recorded. Shell syntax placed in names and arguments must reach the child as plain text.
 */
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <unistd.h>

#include "TestSupport.h"
#include "helpers/ChildReport.h"
#include "platform/WinError.h"

namespace {

namespace fs = std::filesystem;
using child_report::ChildEnvironment;
using child_report::readReport;
using testing_support::engineForm;
using testing_support::TempDir;
using testing_support::writeFile;

// Starts a command line and waits for it; returns the exit code.
std::uint32_t runToEnd(const CStdStr& commandLine) {
    // Failures are EXPECTs, so the function always goes on to close the handle.
    platform::ProcessHandle process = nullptr;
    EXPECT_EQ(platform::createProcess(commandLine, {}, false, process), winerr::SUCCESS);
    EXPECT_EQ(platform::waitForProcess(process, platform::kWaitForever),
              platform::WaitResult::Ended);
    std::uint32_t exitCode = 0xDEAD;
    EXPECT_TRUE(platform::processExitCode(process, exitCode));
    platform::closeProcess(process);
    return exitCode;
}

// The first word follows other rules than the rest: there, quotes only toggle grouping and
// backslashes are plain, so "C:\dir\"x y gives C:\dir\x and y. In arguments, 2n backslashes before
// a quote give n and the quote toggles, 2n+1 give n and a literal quote, and other backslashes
// stay: a\\\\"b c" gives a\\b c. Single quotes and shell syntax are plain characters.
TEST(ProcessTest, SplitsCommandLinesAsTheWindowsRuntimeBuildsArgv) {
    const struct {
        const char* line;
        std::vector<CStdStr> words;
    } cases[] = {
        {R"(a b  c)", {"a", "b", "c"}},
        {" \t prog\ta \t b  ", {"prog", "a", "b"}},
        {"   ", {}},
        {"", {}},
        // The program's quotes only group; its backslashes are plain.
        {R"("C:\My Prog\x.exe" /s)", {R"(C:\My Prog\x.exe)", "/s"}},
        {R"(C:\My" "Prog\x.exe a)", {R"(C:\My Prog\x.exe)", "a"}},
        {R"("C:\dir\"x y)", {R"(C:\dir\x)", "y"}},
        {R"('C:\My Prog\x.exe' 'a b')", {R"(C:\My Prog\x.exe)", "'a", "b'"}},
        {R"("" a)", {"", "a"}},
        // Arguments: quotes group, backslashes count only before a quote.
        {R"(p "a b c" d)", {"p", "a b c", "d"}},
        {R"(p "ab\"c" "\\" d)", {"p", R"(ab"c)", R"(\)", "d"}},
        {R"(p a\\\b d"e f"g h)", {"p", R"(a\\\b)", "de fg", "h"}},
        {R"(p a\\\"b c)", {"p", R"(a\"b)", "c"}},
        {R"(p a\\\\"b c" d)", {"p", R"(a\\b c)", "d"}},
        {R"(p C:\dir\ "C:\dir\\" x)", {"p", R"(C:\dir\)", R"(C:\dir\)", "x"}},
        // "" inside quotes is one quote and the quotes go on.
        {R"(p "a""b c" d)", {"p", R"(a"b c)", "d"}},
        {R"(p a""b)", {"p", "ab"}},
        {R"(p """")", {"p", R"(")"}},
        {R"(p "" ")", {"p", "", ""}},
        {R"(p $(id) ;ls `x` *)", {"p", "$(id)", ";ls", "`x`", "*"}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(platform::splitCommandLine(test.line), test.words) << test.line;
}

// The folder name and the arguments hold shell syntax, and the program is asked for as "report
// ARGS" while the file is "Report Args", so lookup ignores case. The child's first argument is the
// real native path, each word arrives literally, and no file made by the embedded command appears.
TEST(ProcessTest, ProgramGetsItsArgumentsLiterallyAndItsExitCode) {
    TempDir dir;
    const std::string folder = dir.file("odd $(touch pwned); `x` & name");
    fs::create_directories(folder);
    fs::copy_file(KENDRY_REPORT_ARGS, folder + "/Report Args");
    ChildEnvironment environment(dir.file("report"), 42);

    // Another case of the program's name still finds it.
    const CStdStr line = "\"" + engineForm(folder) + "\\report ARGS\" $(touch pwned) ';' " +
                         R"("two words" a\\\"b *)";
    EXPECT_EQ(runToEnd(line), 42U);

    const child_report::Report report = readReport(dir.file("report"));
    ASSERT_TRUE(report.found);
    const std::vector<std::string> expected{
        folder + "/Report Args", "$(touch", "pwned)", "';'", "two words", R"(a\"b)", "*"};
    EXPECT_EQ(report.arguments, expected);
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(folder + "/pwned"));
}

// The current folder is searched before PATH: "local tool" finds "Local Tool" there and the child
// sees "./Local Tool", while "pathtool" is found on PATH and sees its full path. The working
// folder and PATH are process-wide, so both are restored before any check.
TEST(ProcessTest, BareNameIsFoundInTheCurrentFolderThenAlongThePath) {
    TempDir dir;
    fs::create_directories(dir.file("here"));
    fs::create_directories(dir.file("bin"));
    fs::copy_file(KENDRY_REPORT_ARGS, dir.file("here/Local Tool"));
    fs::copy_file(KENDRY_REPORT_ARGS, dir.file("bin/pathtool"));
    const std::string previousFolder = fs::current_path();
    const std::string previousPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    fs::current_path(dir.file("here"));
    ::setenv("PATH", dir.file("bin").c_str(), 1);
    ChildEnvironment environment(dir.file("report"));

    const std::uint32_t local = runToEnd("\"local tool\" x");
    // Read at once, since both children write the same report file.
    const child_report::Report localReport = readReport(dir.file("report"));
    const std::uint32_t onPath = runToEnd("pathtool y");
    const child_report::Report pathReport = readReport(dir.file("report"));
    fs::current_path(previousFolder);
    ::setenv("PATH", previousPath.c_str(), 1);

    EXPECT_EQ(local, 0U);
    EXPECT_EQ(localReport.arguments, (std::vector<std::string>{"./Local Tool", "x"}));
    EXPECT_EQ(onPath, 0U);
    EXPECT_EQ(pathReport.arguments, (std::vector<std::string>{dir.file("bin/pathtool"), "y"}));
}

// The child runs long enough that a 50 ms wait times out and processExitCode refuses while it
// runs; once it has ended, even a zero-time wait reports Ended and the code is 3.
TEST(ProcessTest, TimedWaitReportsARunningProgramUntilItEnds) {
    TempDir dir;
    ChildEnvironment environment(dir.file("report"), 3, 300);
    platform::ProcessHandle process = nullptr;
    ASSERT_EQ(platform::createProcess(engineForm(KENDRY_REPORT_ARGS), {}, false, process),
              winerr::SUCCESS);
    EXPECT_EQ(platform::waitForProcess(process, 50), platform::WaitResult::TimedOut);
    std::uint32_t exitCode = 0;
    EXPECT_FALSE(platform::processExitCode(process, exitCode));
    EXPECT_EQ(platform::waitForProcess(process, 5000), platform::WaitResult::Ended);
    EXPECT_EQ(platform::waitForProcess(process, 0), platform::WaitResult::Ended);
    ASSERT_TRUE(platform::processExitCode(process, exitCode));
    EXPECT_EQ(exitCode, 3U);
    platform::closeProcess(process);
}

// Waiting for the report means the child has started and written its pid before SIGTERM; an ending
// by signal reads as 128 plus the signal number.
TEST(ProcessTest, ProgramEndedBySignalReportsAFailureCode) {
    TempDir dir;
    ChildEnvironment environment(dir.file("report"), 0, 10000);
    platform::ProcessHandle process = nullptr;
    ASSERT_EQ(platform::createProcess(engineForm(KENDRY_REPORT_ARGS), {}, false, process),
              winerr::SUCCESS);
    ASSERT_TRUE(child_report::waitForFile(dir.file("report"), std::chrono::seconds(5)));
    ::kill(static_cast<pid_t>(readReport(dir.file("report")).pid), SIGTERM);
    EXPECT_EQ(platform::waitForProcess(process, platform::kWaitForever),
              platform::WaitResult::Ended);
    std::uint32_t exitCode = 0;
    ASSERT_TRUE(platform::processExitCode(process, exitCode));
    EXPECT_EQ(exitCode, 128U + SIGTERM);
    platform::closeProcess(process);
}

// batchCommandLine builds a line for the named interpreter, and runCommandInterpreter runs it and
// returns the script's exit code 7. The script is reached as run.bat though written as RUN.BAT,
// and it prints each argument on its own line: the quoted a 'b' stays one word and $(touch pwned)
// becomes two literal words.
TEST(ProcessTest, BatchLineHandsTheShellOnlyLiteralWords) {
    TempDir dir;
    const std::string folder = dir.file("it's $(touch pwned); -a");
    writeFile(folder + "/RUN.BAT", "printf '%s\\n' \"$@\" > \"$KENDRY_REPORT\"\nexit 7\n");
    ChildEnvironment environment(dir.file("args"));

    const CStdStr command = "\"" + engineForm(folder) + "\\run.bat\" /q \"a 'b'\" $(touch pwned)";
    const CStdStr line =
        platform::batchCommandLine("C:\\WINDOWS\\system32\\cmd.exe", command, true);
    EXPECT_EQ(platform::runCommandInterpreter(line), 7);
    EXPECT_EQ(testing_support::readFile(dir.file("args")), "/q\na 'b'\n$(touch\npwned)\n");
    EXPECT_FALSE(fs::exists(folder + "/pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
}

} // namespace
