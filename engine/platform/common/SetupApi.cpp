/*
 * Reports whether the setup library and each of its calls can be used; the expand fault settings
 * can remove either before the native checks are asked.
 */
#include "../SetupApi.h"

#include <algorithm>

#include "../ExpandFaults.h"
#include "Native.h"

namespace platform {

bool loadSetupApi() {
    return !expand_detail::faults().setupApiMissing && native::loadSetupApi();
}

bool setupApiOffers(SetupApiCall call) {
    if (!loadSetupApi())
        return false;
    const std::vector<SetupApiCall>& missing = expand_detail::faults().missingCalls;
    return std::find(missing.begin(), missing.end(), call) == missing.end() &&
           native::setupApiOffers(call);
}

} // namespace platform
