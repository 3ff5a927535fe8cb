/*
 * Runs a copied helper program through LaunchAndWait, Launch and Launcher::DoLaunch, then reads
 * back the report the helper writes through child_report: its folder, arguments, ids and exit
 * code. The tests check exit codes, the child's starting folder, Windows error codes on start
 * failures, and shell use for .bat files only. They also check pump and idle calls while waiting,
 * and that a launch without waiting outlives its parent. Every test starts in m_start and must
 * still be there when it ends, whatever the launcher did to the folder meanwhile.
 */
#include "LaunchPad.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport.h"
#include "helpers/ChildReport.h"
#include "platform/FaultInjection.h"
#include "platform/WinError.h"

namespace {

namespace fs = std::filesystem;
using child_report::ChildEnvironment;
using child_report::readReport;
using child_report::Report;
using testing_support::engineForm;
using testing_support::LogCapture;
using testing_support::TempDir;
using testing_support::writeFile;

// Wraps the engine form of a native path in the given quote character; the single-quote form is
// checked to launch the same way.
CStdStr quoted(const std::string& native, char quote = '"') {
    return quote + engineForm(native) + quote;
}

// A package folder with a blank in its name holding the helper program, and
// a current folder elsewhere that every test starts in and must end in.
class LaunchPadTest : public ::testing::Test {
protected:
    // The current folder is saved before the change to m_start, so TearDown can put the process
    // back where it was.
    void SetUp() override {
        fs::create_directories(m_program.parent_path());
        fs::create_directories(m_start);
        fs::copy_file(KENDRY_REPORT_ARGS, m_program);
        m_previous = fs::current_path();
        fs::current_path(m_start);
    }
    // The check comes before the restore: a launcher that left the process in another folder fails
    // here, and later tests still start from the saved folder.
    void TearDown() override {
        EXPECT_EQ(fs::current_path(), m_start);
        fs::current_path(m_previous);
    }
    Report report() const { return readReport(m_dir.file("report")); }

    TempDir m_dir;
    // These members are initialised after m_dir because they are declared after it, so m_dir.file
    // can be used in their initialisers.
    const fs::path m_program = m_dir.file("Program Folder/Report Args");
    const fs::path m_start = m_dir.file("start");
    fs::path m_previous;
};

TEST_F(LaunchPadTest, QuotedProgramWithBlanksStartsInItsFolderWithItsArguments) {
    // The exit code checked below, 5, is the value given here for the helper.
    ChildEnvironment environment(m_dir.file("report"), 5);
    const struct {
        CStdStr command;
        bool changeDir;
        fs::path folder;
    } cases[] = {
        {quoted(m_program) + " first \"second arg\"", true, m_program.parent_path()},
        {quoted(m_program, '\'') + " first \"second arg\"", true, m_program.parent_path()},
        {quoted(m_program) + " first \"second arg\"", false, m_start},
    };
    // With changeDir the child starts in the program's own folder, and without it in m_start. The
    // parent's folder is m_start again either way, and the quoted "second arg" reaches the child
    // as one argument.
    for (const auto& test : cases) {
        std::uint32_t exitCode = 99;
        // The Windows-only inputs are accepted and make no difference here.
        EXPECT_EQ(LaunchAndWait(test.command.c_str(), false, exitCode, test.changeDir,
                                reinterpret_cast<void*>(1), 3, 552),
                  0U)
            << test.command;
        EXPECT_EQ(exitCode, 5U);
        const Report child = report();
        EXPECT_EQ(child.folder, test.folder.string()) << test.command;
        EXPECT_EQ(child.arguments,
                  (std::vector<std::string>{m_program.string(), "first", "second arg"}));
        EXPECT_EQ(fs::current_path(), m_start);
    }
}

// An empty command gives INVALID_PARAMETER. A missing file gives FILE_NOT_FOUND and a missing
// folder PATH_NOT_FOUND. A file without the execute bit, or a folder, gives ACCESS_DENIED, and an
// executable file that is no program gives BAD_EXE_FORMAT.
TEST_F(LaunchPadTest, StartFailuresGiveWindowsCodesAndRestoreTheFolder) {
    writeFile(m_dir.file("pkg/readme.exe"), "not allowed to run");
    writeFile(m_dir.file("pkg/garbage.exe"), "no program format at all");
    fs::permissions(m_dir.file("pkg/garbage.exe"), fs::perms::owner_exec, fs::perm_options::add);
    const CStdStr pkg = engineForm(m_dir.file("pkg"));
    const struct {
        CStdStr command;
        std::uint32_t error;
    } cases[] = {
        {"", winerr::INVALID_PARAMETER},
        {pkg + "\\missing.exe /s", winerr::FILE_NOT_FOUND},
        {"\"" + pkg + "\\no such folder\\setup.exe\" /s", winerr::PATH_NOT_FOUND},
        {pkg + "\\readme.exe", winerr::ACCESS_DENIED},
        {pkg + "\\garbage.exe", winerr::BAD_EXE_FORMAT},
        {pkg, winerr::ACCESS_DENIED},
    };
    for (const auto& test : cases) {
        std::uint32_t exitCode = 99;
        EXPECT_EQ(LaunchAndWait(test.command.c_str(), false, exitCode, true), test.error)
            << test.command;
        // On a failed start the exit code is set to 0, not left at its old value.
        EXPECT_EQ(exitCode, 0U) << test.command;
        EXPECT_EQ(Launch(test.command.c_str(), true), test.error) << test.command;
        EXPECT_EQ(fs::current_path(), m_start) << test.command;
    }
    std::uint32_t exitCode = 99;
    // A null command is refused like an empty one by both calls.
    EXPECT_EQ(LaunchAndWait(nullptr, true, exitCode, true), winerr::INVALID_PARAMETER);
    EXPECT_EQ(exitCode, 0U);
    EXPECT_EQ(Launch(nullptr), winerr::INVALID_PARAMETER);
}

TEST_F(LaunchPadTest, FailedFolderChangeIsLoggedAndTheLaunchGoesOn) {
    LogCapture log;
    fs::create_directories(m_dir.file("tools"));
    // The tools folder goes first on PATH so the bare name report_args is found there; the old
    // value is put back at the end.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (m_dir.file("tools") + ":" + path).c_str(), 1);
    fs::copy_file(KENDRY_REPORT_ARGS, m_dir.file("tools/report_args"));
    ChildEnvironment environment(m_dir.file("report"));
    const CStdStr missing = engineForm(m_dir.file("gone"));

    std::uint32_t exitCode = 0;
    // The folder change fails with error code 2 and is logged, the launch is still tried, and the
    // missing program then gives PATH_NOT_FOUND.
    EXPECT_EQ(LaunchAndWait((missing + "\\setup.exe").c_str(), false, exitCode, true),
              winerr::PATH_NOT_FOUND);
    EXPECT_TRUE(log.contains("LaunchPad.cpp:Launcher::DoLaunch(100): could not change dirs to " +
                             missing + " with error code 2\n"))
        << log.text();

    // A folder that exists but refuses: the program still starts, here.
    log.clear();
    // The injected SetCurrentDirectory fault applies only to the program's folder and only while
    // faults lives.
    platform::FaultScope faults;
    platform::injectFault({platform::FileOperation::SetCurrentDirectory, winerr::ACCESS_DENIED,
                           engineForm(m_program.parent_path()), 1, false});
    EXPECT_EQ(LaunchAndWait((quoted(m_program) + " refused").c_str(), false, exitCode, true), 0U);
    EXPECT_EQ(report().folder, m_start.string());
    EXPECT_TRUE(log.contains("could not change dirs to " + engineForm(m_program.parent_path()) +
                             " with error code 5\n"))
        << log.text();

    // A bare name has no folder to change to: the current one stays.
    log.clear();
    // No folder in the command means no folder change, so nothing is logged.
    EXPECT_EQ(LaunchAndWait("report_args bare", false, exitCode, true), 0U);
    EXPECT_EQ(report().folder, m_start.string());
    EXPECT_EQ(report().arguments.at(1), "bare");
    EXPECT_EQ(log.text(), "");
    ::setenv("PATH", path.c_str(), 1);
}

TEST_F(LaunchPadTest, BatFilesRunThroughTheShellAndOthersDoNot) {
    // Shell characters in the folder name must reach the shell as text.
    const std::string pkg = m_dir.file("pkg; $(touch pwned) it's");
    // The sleep delays the report, so finding it right after the call returns shows the call
    // waited for the batch. The extension is matched whatever its case.
    writeFile(pkg + "/SETUP.Bat", "sleep 0.2\n"
                                  "{ pwd; printf '%s\\n' \"$@\"; } > \"$KENDRY_REPORT\"\n"
                                  "exit 9\n");
    fs::copy_file(KENDRY_REPORT_ARGS, pkg + "/install.cmd");
    ChildEnvironment environment(m_dir.file("report"));

    std::uint32_t exitCode = 0;
    EXPECT_EQ(
        LaunchAndWait((quoted(pkg + "/SETUP.Bat") + " /q \"a b\"").c_str(), true, exitCode, true),
        0U);
    // The batch's exit status, 9, reaches the caller as the exit code.
    EXPECT_EQ(exitCode, 9U);
    EXPECT_EQ(testing_support::readFile(m_dir.file("report")), pkg + "\n/q\na b\n");

    // Without waiting the interpreter still blocks until the batch ends.
    fs::remove(m_dir.file("report"));
    // With false the batch runs in m_start, which pwd then reports.
    EXPECT_EQ(Launch((quoted(pkg + "/setup.BAT") + " x").c_str(), false), 0U);
    EXPECT_EQ(testing_support::readFile(m_dir.file("report")), m_start.string() + "\nx\n");

    // A .cmd file is started directly, so the helper sees its own path as argv[0]. Since neither
    // pwned file exists, the folder name's $(...) and quote reached the shell as text.
    EXPECT_EQ(LaunchAndWait((quoted(pkg + "/install.cmd") + " /q").c_str(), false, exitCode), 0U);
    EXPECT_EQ(report().arguments, (std::vector<std::string>{pkg + "/install.cmd", "/q"}));
    EXPECT_FALSE(fs::exists(pkg + "/pwned"));
    EXPECT_FALSE(fs::exists(m_start / "pwned"));
}

// Counts the idle calls of a waiting launch.
class CountingLauncher : public Launcher {
public:
    // Each call counts one idle step, so the test can compare idles with pump calls.
    void Idle() override { ++m_idles; }
    int m_idles = 0;
};

// A 3.5 second child gives at least three once-a-second calls, and the paint-only flag is passed
// on to the pump. A child that ends at once, or a wait without pumping, gives none.
TEST_F(LaunchPadTest, PumpingWaitCallsPumpAndIdleOncePerSecondStillRunning) {
    int pumps = 0;
    bool lastPaintOnly = false;
    // The previous pump is kept so it can be put back after the cases.
    const MessagePump previous = setMessagePump([&](bool paintOnly) {
        ++pumps;
        lastPaintOnly = paintOnly;
    });
    const struct {
        int runMilliseconds;
        bool pumpMessages;
        bool paintOnly;
        int idles;
    } cases[] = {
        {3500, true, true, 3},
        {0, true, false, 0},
        {1100, false, false, 0},
    };
    for (const auto& test : cases) {
        ChildEnvironment environment(m_dir.file("report"), 4, test.runMilliseconds);
        CountingLauncher launcher;
        pumps = 0;
        std::uint32_t error = 99;
        std::uint32_t exitCode = 99;
        const auto start = std::chrono::steady_clock::now();
        launcher.DoLaunch(quoted(m_program).c_str(), true, test.pumpMessages, false, nullptr, 0, 0,
                          error, exitCode, test.paintOnly);
        // The child's start-up counts too, and a loaded or instrumented machine stretches
        // it: at most one call for each whole second the wait took.
        const auto waited = std::chrono::steady_clock::now() - start;
        // The upper bound is the whole seconds actually waited, or zero when messages are not
        // pumped.
        const int mostIdles =
            test.pumpMessages
                ? int(std::chrono::duration_cast<std::chrono::seconds>(waited).count())
                : 0;
        EXPECT_EQ(error, 0U);
        EXPECT_EQ(exitCode, 4U);
        EXPECT_GE(launcher.m_idles, test.idles) << test.runMilliseconds;
        EXPECT_LE(launcher.m_idles, mostIdles) << test.runMilliseconds;
        // Pump and idle are called together, so their counts match.
        EXPECT_EQ(pumps, launcher.m_idles) << test.runMilliseconds;
        if (test.idles > 0) {
            EXPECT_EQ(lastPaintOnly, test.paintOnly);
        }
    }
    setMessagePump(previous);
}

// The state letter follows the ")" that closes the command name in /proc/pid/stat; rfind is used
// because the name may itself contain ')'. An unreadable or short file gives '?'.
char processState(long pid) {
    const std::string stat = testing_support::readFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

TEST_F(LaunchPadTest, StartWithoutWaitingIsDetachedAndOutlivesItsParent) {
    const std::string done = m_dir.file("done");
    ChildEnvironment environment(m_dir.file("report"), 0, 1000, done);
    const CStdStr command = quoted(m_program);

    // A parent that launches the program, checks it returned at once and
    // left no child of its own behind, and ends before the program does.
    const pid_t parent = ::fork();
    ASSERT_GE(parent, 0);
    if (parent == 0) {
        const auto start = std::chrono::steady_clock::now();
        const std::uint32_t error = Launch(command.c_str(), true, nullptr, 0, 552);
        const bool quick =
            std::chrono::steady_clock::now() - start < std::chrono::milliseconds(400);
        // waitpid with -1 failing with ECHILD means the launching process has no child left to
        // reap.
        const bool childless = ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
        ::_exit(error != 0 ? 1 : !quick ? 2 : !childless ? 3 : 0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(parent, &status, 0), parent);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    ASSERT_TRUE(child_report::waitForFile(m_dir.file("report"), std::chrono::seconds(5)));
    const Report child = report();
    // The done file is still absent, so the program was still running after its parent ended.
    EXPECT_FALSE(fs::exists(done)) << "ended before its parent";
    EXPECT_EQ(::kill(static_cast<pid_t>(child.pid), 0), 0);
    // The program still exists and is not a zombie. Its session and group ids equal its pid, in a
    // session other than the test's.
    EXPECT_NE(processState(child.pid), 'Z');
    EXPECT_EQ(child.session, child.pid);
    EXPECT_EQ(child.group, child.pid);
    EXPECT_NE(child.session, static_cast<long>(::getsid(0)));
    // Waiting for done lets the program finish before the test returns.
    EXPECT_TRUE(child_report::waitForFile(done, std::chrono::seconds(5)));
}

} // namespace
