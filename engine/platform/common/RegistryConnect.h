#pragma once
// The platform's half of regConnect: what reaching another computer's
// registry takes differs, the checks before it do not.

#include "../RegistryApi.h"

namespace platform {

bool isPredefinedRoot(RegKey key);

// The predefined root on the named computer, as regConnect answers.
int connectRemote(const CStdStr& machine, RegKey predefinedRoot, RegKey& result);

} // namespace platform
