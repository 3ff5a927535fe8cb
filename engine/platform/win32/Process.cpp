#include "../Process.h"

#include <windows.h>

#include <cstdlib>

#include "../WinError.h"

namespace platform {

static_assert(kWaitForever == INFINITE);

struct ProcessState {
    HANDLE process;
};

namespace {

STARTUPINFOA startupInfo(const ProcessStartup& startup) {
    STARTUPINFOA info = {};
    info.cb = sizeof info;
    info.lpDesktop = const_cast<char*>(startup.desktop);
    info.dwX = static_cast<DWORD>(startup.x);
    info.dwY = static_cast<DWORD>(startup.y);
    info.wShowWindow = static_cast<WORD>(startup.showMode);
    info.dwFlags = STARTF_USESHOWWINDOW | STARTF_USEPOSITION;
    return info;
}

// Windows runs a program named without an extension as NAME.exe; Wine tries the bare name first
// and fails on a file of that name that is no program, such as the Linux script beside it in a
// package for both systems. The extension is written out, so that both start the same file.
std::string withProgramExtension(const CStdStr& commandLine) {
    std::string line(commandLine.c_str());
    const size_t start = line.find_first_not_of(" \t");
    const bool quoted = line[start] == '"';
    size_t end = quoted ? line.find('"', start + 1) : line.find_first_of(" \t", start);
    if (end == std::string::npos)
        end = line.size();
    const size_t first = quoted ? start + 1 : start;
    const std::string program = line.substr(first, end - first);
    const size_t separator = program.find_last_of("\\/:");
    const std::string name =
        separator == std::string::npos ? program : program.substr(separator + 1);
    if (!name.empty() && name.find('.') == std::string::npos)
        line.insert(end, ".exe");
    return line;
}

} // namespace

// A program started here outlives its starter anyway; whether it gets a
// console and process group of its own is the creation flags' say, which the
// caller chooses, so detaching only lets go of the handles.
int createProcess(const CStdStr& commandLine, const ProcessStartup& startup, bool detach,
                  ProcessHandle& handle) {
    handle = nullptr;
    if (splitCommandLine(commandLine).empty())
        return winerr::INVALID_PARAMETER;
    // The system may write into the line it is given.
    std::string line = withProgramExtension(commandLine);
    STARTUPINFOA info = startupInfo(startup);
    PROCESS_INFORMATION started = {};
    const BOOL created =
        startup.userToken
            ? ::CreateProcessAsUserA(static_cast<HANDLE>(startup.userToken), nullptr, &line[0],
                                     nullptr, nullptr, FALSE, startup.creationFlags, nullptr,
                                     nullptr, &info, &started)
            : ::CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, startup.creationFlags,
                               nullptr, nullptr, &info, &started);
    if (!created)
        return static_cast<int>(::GetLastError());
    ::CloseHandle(started.hThread);
    if (detach)
        ::CloseHandle(started.hProcess);
    else
        handle = new ProcessState{started.hProcess};
    return winerr::SUCCESS;
}

WaitResult waitForProcess(ProcessHandle handle, std::uint32_t milliseconds) {
    if (!handle)
        return WaitResult::Failed;
    switch (::WaitForSingleObject(handle->process, milliseconds)) {
    case WAIT_OBJECT_0:
        return WaitResult::Ended;
    case WAIT_TIMEOUT:
        return WaitResult::TimedOut;
    default:
        return WaitResult::Failed;
    }
}

// Asked only once the program has ended: a program may end with the code
// that otherwise means it still runs (259).
bool processExitCode(ProcessHandle handle, std::uint32_t& exitCode) {
    if (!handle || ::WaitForSingleObject(handle->process, 0) != WAIT_OBJECT_0)
        return false;
    DWORD code = 0;
    if (!::GetExitCodeProcess(handle->process, &code))
        return false;
    exitCode = code;
    return true;
}

void closeProcess(ProcessHandle handle) {
    if (!handle)
        return;
    ::CloseHandle(handle->process);
    delete handle;
}

CStdStr batchCommandLine(const CStdStr& interpreter, const CStdStr& commandLine,
                         bool quoteCommand) {
    const CStdStr command = quoteCommand ? CStdStr("\"" + commandLine + "\"") : commandLine;
    return interpreter + " /C " + command;
}

int runCommandInterpreter(const CStdStr& line) {
    return std::system(line.c_str());
}

} // namespace platform
