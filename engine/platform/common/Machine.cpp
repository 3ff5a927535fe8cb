/*
 * Reports the processor's maximum clock. While a ProcessorClockDouble exists, its value answers
 * instead of the native query. The value lives in one shared optional: a second object replaces
 * the first one's value, and either destructor clears it.
 */
#include "../Machine.h"

#include <optional>

#include "Native.h"

namespace platform {
namespace {

std::optional<int>& standIn() {
    static std::optional<int> megahertz;
    return megahertz;
}

} // namespace

bool processorMaxClockMHz(int& megahertz) {
    const std::optional<int>& doubled = standIn();
    // With no object alive, the platform's own query decides.
    if (!doubled)
        return native::processorMaxClockMHz(megahertz);
    // A negative value makes the query report failure, and megahertz is left unchanged.
    if (*doubled < 0)
        return false;
    megahertz = *doubled;
    return true;
}

// Lasts until the destructor resets it, so the object's scope decides which calls see the value.
ProcessorClockDouble::ProcessorClockDouble(int megahertz) {
    standIn() = megahertz;
}

ProcessorClockDouble::~ProcessorClockDouble() {
    standIn().reset();
}

} // namespace platform
