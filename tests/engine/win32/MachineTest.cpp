// Facts about the machine from the system, and what the engine does when
// the processor's clock cannot be learnt from WMI.
#include "platform/Machine.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "SystemVariables.h"

namespace {

TEST(MachineTest, NamesAndMemoryAreTheSystems) {
    CStdStr computer;
    ASSERT_TRUE(platform::computerName(computer));
    const char* computerVariable = std::getenv("COMPUTERNAME");
    ASSERT_NE(computerVariable, nullptr);
    EXPECT_TRUE(computer.EqualsNoCase(computerVariable)) << computer;
    EXPECT_LE(computer.size(), 15u);
    EXPECT_EQ(GetSystemVariable("COMPUTER_NAME"), CStdStr(computer).MakeLower());

    CStdStr user;
    ASSERT_TRUE(platform::userName(user));
    const char* userVariable = std::getenv("USERNAME");
    ASSERT_NE(userVariable, nullptr);
    EXPECT_TRUE(user.EqualsNoCase(userVariable)) << user;
    EXPECT_EQ(GetSystemVariable("USERNAME"), user);

    MEMORYSTATUSEX status = {};
    status.dwLength = sizeof status;
    ASSERT_TRUE(::GlobalMemoryStatusEx(&status));
    EXPECT_EQ(platform::physicalMemoryBytes(), status.ullTotalPhys);
    EXPECT_GT(platform::physicalMemoryBytes(), 0u);
}

// Through WMI's Win32_Processor class; the test only knows it is a clock.
TEST(MachineTest, TheProcessorClockComesFromWmi) {
    int megahertz = -1;
    ASSERT_TRUE(platform::processorMaxClockMHz(megahertz));
    EXPECT_GT(megahertz, 100);
    EXPECT_LT(megahertz, 100000);
}

// The system's own "~MHz" value stands in when WMI says 0; a failure of WMI
// gives -1 and is asked again. The clock is kept for the process once found,
// so this is the one test here that asks the resolver.
TEST(MachineTest, TheResolverFallsBackToTheRegistrysClockOnlyWhenWmiSaysZero) {
    DWORD registered = 0;
    DWORD size = sizeof registered;
    ASSERT_EQ(::RegGetValueA(HKEY_LOCAL_MACHINE,
                             "Hardware\\Description\\System\\CentralProcessor\\0", "~MHz",
                             RRF_RT_REG_DWORD, nullptr, &registered, &size),
              ERROR_SUCCESS);
    {
        const platform::ProcessorClockDouble failing(-1);
        EXPECT_EQ(GetCpuSpeedMHz(), -1);
    }
    {
        const platform::ProcessorClockDouble zero(0);
        EXPECT_EQ(GetCpuSpeedMHz(), static_cast<int>(registered));
    }
    EXPECT_EQ(GetSystemVariable("SYSTEM_CPU"), std::to_string(registered));
}

} // namespace
