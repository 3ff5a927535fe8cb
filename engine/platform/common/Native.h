#pragma once
// What each platform's own code provides behind the checks that every
// platform makes the same way: the public operations of FileSystem.h and
// SetupApi.h that a test may fail on purpose check for an armed fault here
// once, then call these; the answers of Wow64.h and the processor clock of
// Machine.h may come from a test's stand-in instead.

#include <cstdint>

#include "../CStdStr.h"
#include "../SetupApi.h"

namespace platform::native {

int getTempFileName(const CStdStr& folder, const CStdStr& prefix, CStdStr& created);
int setCurrentDirectory(const CStdStr& folder);
int createDirectory(const CStdStr& path);
int setFileAttributes(const CStdStr& path, std::uint32_t attributes);
int getLastWriteTime(const CStdStr& path, std::uint64_t& fileTime);
int copyFile(const CStdStr& source, const CStdStr& destination);
int moveFile(const CStdStr& source, const CStdStr& destination);
int deleteFile(const CStdStr& path);
int removeDirectory(const CStdStr& path);

bool loadSetupApi();
bool setupApiOffers(SetupApiCall call);

bool isWow64Process();
bool processorMaxClockMHz(int& megahertz);

} // namespace platform::native
