// The processor clock of the resolver, in a program of its own: the clock is
// measured once per process, and these cases need it unmeasured.
#include "SystemVariables.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Machine.h"

using testing_support::TempRegistry;

// A failed measurement gives -1 and is made again next time; only a 0 sends
// the engine to the registry; the first value found is kept.
TEST(ProcessorClockTest, FallsBackToTheRegistryOnlyOnZero) {
    TempRegistry registry;
    registry.writeAnsi("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Hardware\\Description\\System\\"
                       "CentralProcessor\\0]\n\"~MHz\"=dword:00000960\n");
    {
        const platform::ProcessorClockDouble failing(-1);
        EXPECT_EQ(GetCpuSpeedMHz(), -1);
        EXPECT_EQ(GetSystemVariable("SYSTEM_CPU"), "-1");
    }
    {
        const platform::ProcessorClockDouble nothing(0);
        EXPECT_EQ(GetCpuSpeedMHz(), 2400);
    }
    const platform::ProcessorClockDouble later(3000);
    EXPECT_EQ(GetSystemVariable("SYSTEM_CPU"), "2400");
}
