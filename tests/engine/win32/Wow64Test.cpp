// The system's WOW64 answer, looked up at run time, and what the engine makes
// of the process's width on this system.
#include "platform/Wow64.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "OSInfo.h"
#include "SystemVariables.h"

namespace {

// What the system itself says, asked without the engine.
bool systemIs64Bit() {
    SYSTEM_INFO info;
    ::GetNativeSystemInfo(&info);
    // Both the AMD64 and the ARM64 native architectures count as a 64-bit system.
    return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
           info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_ARM64;
}

TEST(Wow64Test, AProcessIsUnderWow64OnlyAsA32BitProgramOnA64BitSystem) {
    // The pointer width decides what this build is.
    const bool build64 = sizeof(void*) == 8;
    EXPECT_EQ(platform::is64BitProcess(), build64);
    // The process is under WOW64 only as a 32-bit build on a 64-bit system.
    EXPECT_EQ(platform::isWow64Process(), !build64 && systemIs64Bit());
    // The engine's unqualified answer must match the platform layer's.
    EXPECT_EQ(isWow64Process(), platform::isWow64Process());
}

TEST(Wow64Test, TheEngineSeesThisSystemsWidth) {
    const OSInfo os;
    ASSERT_TRUE(os.is2000OrLater()) << "code " << os.getCode();
    EXPECT_EQ(os.is64Bit(), systemIs64Bit());
    EXPECT_EQ(GetSystemVariable("OS_ARCH"), systemIs64Bit() ? "x64" : "x86");
}

TEST(Wow64Test, TheStandInAnswersUntilItGoes) {
    const bool wow64 = platform::isWow64Process();
    const bool build64 = platform::is64BitProcess();
    {
        // While it lives, the double answers for the process: here a 32-bit process under WOW64,
        // which the engine reads as an x64 system.
        const platform::ProcessArchitectureDouble underWow64(false, true);
        EXPECT_TRUE(platform::isWow64Process());
        EXPECT_FALSE(platform::is64BitProcess());
        EXPECT_EQ(GetSystemVariable("OS_ARCH"), "x64");
    }
    {
        // A 32-bit process not under WOW64, so the system reads as 32-bit and OS_ARCH as x86.
        const platform::ProcessArchitectureDouble thirtyTwoBit(false, false);
        EXPECT_FALSE(OSInfo().is64Bit());
        EXPECT_EQ(GetSystemVariable("OS_ARCH"), "x86");
    }
    // Once both doubles are gone, the real answers are back.
    EXPECT_EQ(platform::isWow64Process(), wow64);
    EXPECT_EQ(platform::is64BitProcess(), build64);
}

} // namespace
