#include "../Clock.h"

#include <time.h>

namespace platform {

void refreshTimeZone() {
    ::_tzset();
}

// The C runtime keeps the broken-down time of each thread apart.
bool toLocalTime(std::time_t when, std::tm& out) {
    const std::tm* local = std::localtime(&when);
    if (!local)
        return false;
    out = *local;
    return true;
}

} // namespace platform
