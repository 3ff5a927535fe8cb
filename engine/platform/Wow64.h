#pragma once
// Whether the program runs as a 32-bit process on a 64-bit system, and
// whether it is a 64-bit process itself.

namespace platform {

// IsWow64Process for the current process; false where the system offers no
// such answer. A 64-bit process is never under WOW64.
bool isWow64Process();

// True for a 64-bit build, which runs only on a 64-bit system.
bool is64BitProcess();

// A stand-in for the running process while it lives: both questions get its
// answers, so the choices of 32-bit and 64-bit builds run on any build.
class ProcessArchitectureDouble {
public:
    ProcessArchitectureDouble(bool is64BitProcess, bool wow64);
    ~ProcessArchitectureDouble();
    ProcessArchitectureDouble(const ProcessArchitectureDouble&) = delete;
    ProcessArchitectureDouble& operator=(const ProcessArchitectureDouble&) = delete;
};

} // namespace platform
