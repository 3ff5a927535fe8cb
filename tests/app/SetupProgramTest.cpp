// Starts the built program from a package folder, as a user does, and drives its pages with
// keys on the X display.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport.h"
#include "Version.h"

// Last: its macros (Bool, None, Status) would clash with the headers above.
#include <X11/Xlib.h>

// Declared here so the constructor can copy the test's own environment for the program.
extern char** environ;

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

// One connection to the display for the whole test program. The server now and then drops a
// connection that opens while another one opens or closes, so the test must not connect while
// the program under test does.
Display* display() {
    // Opened once on first use and never closed; null when no display is reachable, which the
    // first test asserts.
    static Display* const connection = XOpenDisplay(nullptr);
    return connection;
}

std::string textProperty(Window window, const char* name) {
    // Outputs of XGetWindowProperty; data stays null when the property is missing.
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string text;
    // Asks for up to 1024 32-bit units of any type, enough for a title or a pid.
    if (XGetWindowProperty(display(), window, XInternAtom(display(), name, False), 0, 1024, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data) {
        // 8-bit data is text of count bytes; a single 32-bit item, such as _NET_WM_PID, is stored
        // by Xlib as an unsigned long and becomes its decimal form.
        if (format == 8)
            text.assign(reinterpret_cast<const char*>(data), count);
        else if (format == 32 && count == 1)
            text = std::to_string(*reinterpret_cast<const unsigned long*>(data));
        // Xlib allocated the buffer, so it is freed here whatever its format; other formats give
        // an empty string.
        XFree(data);
    }
    return text;
}

struct TopWindow {
    unsigned long id;
    // -1 when the window has no _NET_WM_PID.
    long pid;
    std::string title;
};

// The mapped top-level windows; without a window manager they are the root's children.
std::vector<TopWindow> visibleWindows() {
    std::vector<TopWindow> windows;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // Without a display or a tree, no windows are reported and callers keep polling.
    if (!display() ||
        !XQueryTree(display(), DefaultRootWindow(display()), &root, &parent, &children, &count))
        return windows;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // Unmapped or unviewable children are skipped, so closed pages vanish from the list.
        if (!XGetWindowAttributes(display(), children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        const std::string pid = textProperty(children[i], "_NET_WM_PID");
        // A pid text that is not a number would make stol throw.
        windows.push_back({children[i], pid.empty() ? -1 : std::stol(pid),
                           textProperty(children[i], "_NET_WM_NAME")});
    }
    // The children array comes from XQueryTree and must be freed by the caller.
    XFree(children);
    return windows;
}

// The program in a package folder of its own, started with its own temporary folder (where its
// log goes) and locale.
class ProgramRun {
public:
    // The log and stderr paths lie in the package's own tmp folder, which TMPDIR points to.
    explicit ProgramRun(const TempDir& package, const std::string& locale = "en_US.UTF-8",
                        const std::vector<std::string>& arguments = {})
        : m_log(package.file("tmp/RuZidiv.log")), m_stderr(package.file("tmp/stderr.txt")) {
        fs::create_directories(package.file("tmp"));
        // The test's values come first; copies from the parent are filtered below so they cannot
        // override them.
        std::vector<std::string> environment{"TMPDIR=" + package.file("tmp"), "LANG=" + locale};
        for (char** entry = environ; *entry; ++entry) {
            const std::string variable = *entry;
            // rfind at position 0 is a prefix test; TMPDIR, LANG, LANGUAGE and every LC_ variable
            // are dropped, so the locale comes only from LANG.
            if (variable.rfind("TMPDIR=", 0) != 0 && variable.rfind("LANG=", 0) != 0 &&
                variable.rfind("LC_", 0) != 0 && variable.rfind("LANGUAGE=", 0) != 0)
                environment.push_back(variable);
        }
        // argv[0] is the program's full path, which spawn also uses as the file to run.
        std::vector<std::string> argv{package.file("setup")};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        m_pid = spawn(argv, environment);
    }
    ~ProgramRun() {
        // A run never reaped by exitStatus is killed and reaped here, so no process outlives its
        // test.
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    // The exit status, or -1 when the program is still running after the timeout.
    int exitStatus(int timeoutMs = 10000) {
        // Polls every 20 ms; the first successful waitpid clears m_pid, so later calls return -1.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                // A death by signal maps to 128 + signal, e.g. SIGKILL (9) gives 137.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    // The title of the next visible window of the program that is not in known; empty after
    // the timeout.
    std::string nextWindow(std::vector<unsigned long>& known, int timeoutMs = 10000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // Stops early once the process has been reaped, since no new window can appear.
        while (m_pid > 0 && std::chrono::steady_clock::now() < end) {
            for (const TopWindow& window : visibleWindows()) {
                if (window.pid == m_pid &&
                    std::find(known.begin(), known.end(), window.id) == known.end()) {
                    // Recording the id lets the next call with the same list find the following
                    // page rather than this one.
                    known.push_back(window.id);
                    // press acts on this window from now on.
                    m_window = window.id;
                    return window.title;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // On timeout the failure shows every visible title, the program's stderr and its log.
        std::string windows;
        for (const TopWindow& window : visibleWindows())
            windows += " \"" + window.title + "\"";
        ADD_FAILURE() << "no new window; visible:" << windows << "\nstderr: " << readFile(m_stderr)
                      << "\nlog: " << log();
        return std::string();
    }
    std::string nextWindow() {
        // A fresh list makes this return the program's first visible window.
        std::vector<unsigned long> none;
        return nextWindow(none);
    }

    // A key pressed on the window found last, as a person types it.
    void press(const char* key) const {
        // --sync waits until the window holds the focus before the key is sent.
        const std::string command =
            "xdotool windowfocus --sync " + std::to_string(m_window) + " key " + key;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    std::string log() const { return readFile(m_log); }
    bool logExists() const { return fs::exists(m_log); }

private:
    pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
        // The pointers point into the argument strings, which outlive the posix_spawn call.
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        pid_t pid = -1;
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_addopen(&actions, 2, m_stderr.c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // posix_spawn takes args[0] as a path and does no PATH search.
        const int error = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
        ::posix_spawn_file_actions_destroy(&actions);
        // Any spawn error gives -1, which the destructor and exitStatus treat as no process.
        return error == 0 ? pid : -1;
    }

    std::string m_log;
    std::string m_stderr;
    pid_t m_pid = -1;
    // Zero until nextWindow finds a window.
    unsigned long m_window = 0;
};

void copyProgramInto(const TempDir& package) {
    fs::copy_file(KENDRY_SETUP_PROGRAM, package.file("setup"));
}

// The demo package as it ships, with the built program beside its Setup.ini.
void assembleDemo(const TempDir& package) {
    // The demo folder's whole tree is copied before the program is added beside it.
    fs::copy(KENDRY_DEMO_PACKAGE, package.path(), fs::copy_options::recursive);
    copyProgramInto(package);
}

void writeSmallPackage(const TempDir& package, const std::string& setupEntries) {
    copyProgramInto(package);
    // The two titles set here are the window titles the tests wait for; setupEntries is appended
    // inside the [Setup] section.
    writeFile(package.file("Setup.ini"), "[Setup]\nLanguage=en\nApp_Title=Licence page\n"
                                         "Nav_Title=Folder page\n" +
                                             setupEntries);
    writeFile(package.file("Install/Config/NLS/en.nls"), "[Global]\nDefaultFont=#none#\n");
}

TEST(SetupProgramTest, WithoutSetupIniItLogsWhyAndEndsWith255) {
    // Checked first, so a run without X fails with this message instead of timeouts.
    ASSERT_NE(display(), nullptr) << "these tests need an X display (run them under xvfb-run)";
    TempDir package;
    copyProgramInto(package);
    ProgramRun run(package);
    EXPECT_EQ(run.exitStatus(), 255);
    const std::string log = run.log();
    // The log must hold the banner with the built version, and the failure after it.
    const size_t banner = log.find("| Setup.exe\n| Version: " KENDRY_VERSION
                                   "\n| \n| Kendry: to Launch Application.\n");
    const size_t failure = log.find("Kendry::Failed: No Setup.ini exists. \n");
    ASSERT_NE(banner, std::string::npos) << log;
    ASSERT_NE(failure, std::string::npos) << log;
    EXPECT_LT(banner, failure);
}

TEST(SetupProgramTest, AnUnknownOptionEndsWith255BeforeTheLogIsOpened) {
    TempDir package;
    writeSmallPackage(package, "");
    // The unknown option must end the run before any log file is created.
    ProgramRun run(package, "en_US.UTF-8", {"--no-such-option"});
    EXPECT_EQ(run.exitStatus(), 255);
    EXPECT_FALSE(run.logExists());
}

TEST(SetupProgramTest, DemoPackageRunsThroughBothPagesInGerman) {
    TempDir package;
    assembleDemo(package);
    ProgramRun run(package, "de_DE.UTF-8");
    std::vector<unsigned long> seen;
    // The German locale alone chooses the translated page titles.
    EXPECT_EQ(run.nextWindow(seen), "Kendry Works DP-500 - Lizenzvereinbarung");
    run.press("Return");
    EXPECT_EQ(run.nextWindow(seen), "Kendry Works DP-500 - Zielordner");
    run.press("Return");
    EXPECT_EQ(run.exitStatus(), 0);
    EXPECT_NE(run.log().find("| Kendry: to Launch Application.\n"), std::string::npos);
}

TEST(SetupProgramTest, EscapeOnEitherPageEndsTheRunWith0) {
    // With HideEULA set to True the licence page is skipped and the folder page comes first.
    for (const char* hideEula : {"no", "True"}) {
        SCOPED_TRACE(hideEula);
        TempDir package;
        writeSmallPackage(package, std::string("HideEULA=") + hideEula + "\n");
        ProgramRun run(package);
        EXPECT_EQ(run.nextWindow(),
                  std::string(hideEula) == "True" ? "Folder page" : "Licence page");
        run.press("Escape");
        EXPECT_EQ(run.exitStatus(), 0);
    }
}

} // namespace
