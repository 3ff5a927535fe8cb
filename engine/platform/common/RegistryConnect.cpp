/*
 * Checks a connect request before any platform work: a null or non-predefined root fails as an
 * invalid handle, an empty machine name returns the root itself, and only a named machine reaches
 * connectRemote.
 */
#include "RegistryConnect.h"

#include "../WinError.h"

namespace platform {

bool isPredefinedRoot(RegKey key) {
    return key == kLocalMachineKey || key == kCurrentUserKey || key == kUsersKey ||
           key == kCurrentConfigKey;
}

int regConnect(const CStdStr& machine, RegKey predefinedRoot, RegKey& result) {
    result = nullptr;
    if (!predefinedRoot || !isPredefinedRoot(predefinedRoot))
        return winerr::INVALID_HANDLE;
    if (machine.empty()) {
        result = predefinedRoot;
        return winerr::SUCCESS;
    }
    return connectRemote(machine, predefinedRoot, result);
}

} // namespace platform
