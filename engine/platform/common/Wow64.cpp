/*
 * Answers the process-architecture questions from the running process, unless a
 * ProcessArchitectureDouble object exists. Its constructor fills the shared Architecture with its
 * values, and its destructor resets it.
 */
#include "../Wow64.h"

#include "Native.h"

namespace platform {
namespace {

struct Architecture {
    bool doubled = false;
    bool is64BitProcess = false;
    bool wow64 = false;
};

Architecture& standIn() {
    static Architecture architecture;
    return architecture;
}

} // namespace

bool isWow64Process() {
    const Architecture& doubled = standIn();
    // doubled is set only while such an object lives; otherwise WOW64 is asked of native code and
    // 64-bit comes from the pointer size.
    return doubled.doubled ? doubled.wow64 : native::isWow64Process();
}

bool is64BitProcess() {
    const Architecture& doubled = standIn();
    return doubled.doubled ? doubled.is64BitProcess : sizeof(void*) == 8;
}

ProcessArchitectureDouble::ProcessArchitectureDouble(bool is64Bit, bool wow64) {
    standIn() = Architecture{true, is64Bit, wow64};
}

ProcessArchitectureDouble::~ProcessArchitectureDouble() {
    standIn() = Architecture{};
}

} // namespace platform
