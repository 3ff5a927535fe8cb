// Programs started by the system: the command line they receive, the codes a
// failed start gives, waits and exit codes, and the command interpreter.
#include "platform/Process.h"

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
using testing_support::engineForm;
using testing_support::readFile;
using testing_support::ScopedEnvironment;
using testing_support::TempDir;
using testing_support::writeFile;

// Starts a command line and waits for it; returns the exit code.
std::uint32_t runToEnd(const CStdStr& commandLine, const platform::ProcessStartup& startup = {}) {
    // Only EXPECT is used here, because gtest's ASSERT macros can only appear in functions
    // returning void; a failure is recorded and the run goes on.
    platform::ProcessHandle process = nullptr;
    EXPECT_EQ(platform::createProcess(commandLine, startup, false, process), winerr::SUCCESS)
        << commandLine;
    EXPECT_EQ(platform::waitForProcess(process, platform::kWaitForever),
              platform::WaitResult::Ended);
    // If the exit code cannot be read, this preset value is returned and fails the caller's
    // comparison.
    std::uint32_t exitCode = 0xDEAD;
    EXPECT_TRUE(platform::processExitCode(process, exitCode));
    platform::closeProcess(process);
    return exitCode;
}

// The helper in a folder whose name a shell would take apart.
class ProcessTest : public ::testing::Test {
protected:
    // Copies the helper program whose path the build defines into the oddly named folder, under a
    // name with a space in it.
    ProcessTest() {
        fs::create_directories(m_folder);
        fs::copy_file(KENDRY_REPORT_ARGS, m_folder + "\\Report Args.exe");
    }
    // The path is quoted and spelled in a different letter case from the copied file, so a start
    // only succeeds if the case is ignored and the spaced path is kept as one word.
    CStdStr program() const { return "\"" + engineForm(m_folder) + "\\report ARGS.exe\""; }

    TempDir m_dir;
    // m_dir is declared first and therefore constructed first, which m_folder's initialiser needs;
    // the name holds &, parentheses and %PATH%, all of which cmd treats specially.
    const std::string m_folder = m_dir.file("odd & name (x) %PATH%");
};

// The engine's reading of a line is the one the program's C runtime makes.
TEST_F(ProcessTest, TheProgramGetsTheLineAsItWasAndSplitsItAsTheEngineDoes) {
    // The helper writes its arguments to the report file and exits with 42, which is what runToEnd
    // must return.
    ChildEnvironment environment(m_dir.file("report"), 42);
    // The helper writes the raw line it received to this file, so it can be compared with the
    // command exactly.
    const ScopedEnvironment line("KENDRY_LINE", m_dir.file("line").c_str());
    // These lines exercise the C runtime's backslash and quote rules: for a\\\"b, three
    // backslashes before a quote (2n+1 with n=1) give one backslash and a literal quote, so the
    // word is a\"b; in a\\\\"b c" four backslashes give two and the quote opens a quoted run.
    const char* const argumentLines[] = {
        R"(a b  c)",         "\tprog\ta \t b  ",        R"("a b c" d)",
        R"("ab\"c" "\\" d)", R"(a\\\b d"e f"g h)",      R"(a\\\"b c)",
        R"(a\\\\"b c" d)",   R"(C:\dir\ "C:\dir\\" x)", R"(%PATH% & | < > ^ $(id) ;ls `x` *)",
    };
    for (const char* arguments : argumentLines) {
        SCOPED_TRACE(arguments);
        const CStdStr command = program() + " " + arguments;
        EXPECT_EQ(runToEnd(command), 42U);
        EXPECT_EQ(readFile(m_dir.file("line")), command);
        const child_report::Report report = readReport(m_dir.file("report"));
        ASSERT_TRUE(report.found);
        std::vector<std::string> split;
        for (const CStdStr& word : platform::splitCommandLine(command))
            split.push_back(word);
        ASSERT_FALSE(split.empty());
        // Only the program word is compared ignoring case; every later argument must match
        // exactly.
        EXPECT_TRUE(CStdStr(split[0]).EqualsNoCase(report.arguments.at(0).c_str()));
        EXPECT_EQ(std::vector<std::string>(split.begin() + 1, split.end()),
                  std::vector<std::string>(report.arguments.begin() + 1, report.arguments.end()));
    }
}

// A package for both systems holds a Linux script beside the program of the same name.
TEST_F(ProcessTest, AProgramNamedWithoutExtensionIsItsExeEvenBesideAFileOfTheBareName) {
    ChildEnvironment environment(m_dir.file("report"), 42);
    // A shell script with the bare name sits beside the .exe, yet both starts below must reach the
    // program that exits with 42.
    writeFile(m_folder + "\\Report Args", "#!/bin/sh\n");
    const CStdStr folder = engineForm(m_folder);
    EXPECT_EQ(runToEnd("\"" + folder + "\\report ARGS\" x"), 42U);
    EXPECT_EQ(runToEnd("\"" + folder + "\\report ARGS.exe\""), 42U);
}

TEST_F(ProcessTest, FailedStartsGiveTheSystemsCodes) {
    // A file with an .exe name but text content, used for the bad-format case.
    writeFile(m_dir.file("text.exe"), "no program");
    const struct {
        CStdStr line;
        int error;
    } cases[] = {
        {"", winerr::INVALID_PARAMETER},
        {" \t ", winerr::INVALID_PARAMETER},
        {m_dir.enginePath("missing.exe") + " x", winerr::FILE_NOT_FOUND},
        {m_dir.enginePath("no folder\\missing.exe"), winerr::PATH_NOT_FOUND},
        {m_dir.enginePath("text.exe"), winerr::BAD_EXE_FORMAT},
    };
    for (const auto& c : cases) {
        platform::ProcessHandle process = nullptr;
        const int error = platform::createProcess(c.line, {}, false, process);
        // Wine calls a missing folder a missing file.
        if (c.error == winerr::PATH_NOT_FOUND && error == winerr::FILE_NOT_FOUND)
            continue;
        EXPECT_EQ(error, c.error) << c.line;
        // Each checked failure leaves the handle null; the skipped case is not checked here.
        EXPECT_EQ(process, nullptr) << c.line;
    }
}

TEST_F(ProcessTest, ATimedWaitSeesTheProgramRunUntilItEnds) {
    // The helper exits with 3 and is expected to still be running after a 50 ms wait.
    ChildEnvironment environment(m_dir.file("report"), 3, 400);
    platform::ProcessHandle process = nullptr;
    ASSERT_EQ(platform::createProcess(program(), {}, false, process), winerr::SUCCESS);
    EXPECT_EQ(platform::waitForProcess(process, 50), platform::WaitResult::TimedOut);
    std::uint32_t exitCode = 0;
    // The exit code is refused while the program still runs.
    EXPECT_FALSE(platform::processExitCode(process, exitCode));
    EXPECT_EQ(platform::waitForProcess(process, 10000), platform::WaitResult::Ended);
    // A zero-length wait on an ended program keeps reporting Ended, so waiting again is harmless.
    EXPECT_EQ(platform::waitForProcess(process, 0), platform::WaitResult::Ended);
    ASSERT_TRUE(platform::processExitCode(process, exitCode));
    EXPECT_EQ(exitCode, 3U);
    platform::closeProcess(process);
    // A null handle is refused by both calls rather than reported as a running or ended program.
    EXPECT_EQ(platform::waitForProcess(nullptr, 0), platform::WaitResult::Failed);
    EXPECT_FALSE(platform::processExitCode(nullptr, exitCode));
}

// 259 is what the system answers for a program still running: only an
// ended program's code is taken.
TEST_F(ProcessTest, EveryExitCodeComesThroughWhole) {
    // 4000000000 is above INT_MAX, so it survives only if the code is carried as an unsigned
    // 32-bit value all the way through.
    for (const std::uint32_t code : {0u, 259u, 4000000000u}) {
        // Set up inside the loop, so each run gets a fresh report and its own exit-code variable.
        ChildEnvironment environment(m_dir.file("report"), 0);
        const ScopedEnvironment exit("KENDRY_EXIT", std::to_string(code).c_str());
        EXPECT_EQ(runToEnd(program()), code);
    }
}

TEST_F(ProcessTest, StartupRecordAndTokenAreTakenAndADetachedProgramLeavesNoHandle) {
    HANDLE token = nullptr;
    ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_ALL_ACCESS, &token));
    platform::ProcessStartup startup;
    // The token is the test process's own, so the child runs as the same user; it is closed once
    // that run has ended.
    startup.userToken = token;
    startup.desktop = "Winsta0\\Default";
    startup.showMode = SW_HIDE;
    startup.creationFlags = CREATE_NEW_PROCESS_GROUP | NORMAL_PRIORITY_CLASS;
    {
        ChildEnvironment environment(m_dir.file("report"), 6);
        // The extra word "token" must reach the child as its second argument.
        EXPECT_EQ(runToEnd(program() + " token", startup), 6U);
        EXPECT_EQ(readReport(m_dir.file("report")).arguments.at(1), "token");
    }
    ::CloseHandle(token);

    const std::string done = m_dir.file("done");
    ChildEnvironment environment(m_dir.file("report"), 0, 300, done);
    platform::ProcessStartup detached;
    detached.creationFlags = DETACHED_PROCESS | NORMAL_PRIORITY_CLASS | CREATE_NEW_PROCESS_GROUP;
    // Preset to a non-null value so the check below shows that createProcess writes null when the
    // third argument is true.
    platform::ProcessHandle process = reinterpret_cast<platform::ProcessHandle>(1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(platform::createProcess(program(), detached, true, process), winerr::SUCCESS);
    // The call must return quickly, without waiting for the detached child to finish.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(process, nullptr);
    // The child still runs to its end without any handle being held, which the done file confirms
    // within 10 seconds.
    EXPECT_TRUE(child_report::waitForFile(done, std::chrono::seconds(10)));
}

TEST_F(ProcessTest, ABatchFileRunsThroughTheInterpreterWithItsArguments) {
    const std::string folder = m_dir.file("batch (1) folder");
    // %~1 and %~2 are the first two arguments with their surrounding quotes removed, written one
    // per line, and the script exits with 7.
    writeFile(folder + "\\RUN.BAT", "@echo off\r\n"
                                    "echo %~1>\"%KENDRY_OUT%\"\r\n"
                                    "echo %~2>>\"%KENDRY_OUT%\"\r\n"
                                    "exit 7\r\n");
    const ScopedEnvironment out("KENDRY_OUT", m_dir.file("out").c_str());
    char system[MAX_PATH] = {};
    ASSERT_GT(::GetSystemDirectoryA(system, MAX_PATH), 0u);
    const CStdStr interpreter = CStdStr(system) + "\\cmd.exe";
    // The quoted path contains a space and parentheses, and "a b" is a quoted argument, so cmd has
    // to keep all of these quotes.
    const CStdStr command = "\"" + engineForm(folder) + "\\run.bat\" /q \"a b\"";

    const CStdStr line = platform::batchCommandLine(interpreter, command, true);
    // With true, the whole command gets one extra pair of quotes after /C, so cmd's stripping of
    // the first and last quote on the line removes only that pair.
    EXPECT_EQ(line, interpreter + " /C \"" + command + "\"");
    EXPECT_EQ(platform::runCommandInterpreter(line), 7);
    // The second argument arrives without its quotes, so the file holds "/q" and "a b" on separate
    // lines.
    EXPECT_EQ(readFile(m_dir.file("out")), "/q\r\na b\r\n");
    // With false the command is appended after /C as it is, with no added quotes.
    EXPECT_EQ(platform::batchCommandLine("C:\\Command.com", "x.bat /q", false),
              "C:\\Command.com /C x.bat /q");
}

} // namespace
