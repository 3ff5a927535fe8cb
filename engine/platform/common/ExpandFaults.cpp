/*
 * Keeps one process-wide set of expand faults and a count of file calls. setExpandFaults installs
 * new faults and restarts the count at zero. Each fileCallFails call adds one to the count and
 * fails only when the count reaches failFileCall.
 */
#include "../ExpandFaults.h"

namespace platform {
namespace {

struct FaultState {
    ExpandFaults faults;
    long calls = 0;
};

FaultState& faultState() {
    static FaultState state;
    return state;
}

} // namespace

void setExpandFaults(const ExpandFaults& faults) {
    faultState() = {faults, 0};
}

long expandFileCalls() {
    return faultState().calls;
}

namespace expand_detail {

const ExpandFaults& faults() {
    return faultState().faults;
}

bool fileCallFails(int& error) {
    FaultState& state = faultState();
    ++state.calls;
    // A failFileCall of 0 or less never fails. With 3, only the third call after setExpandFaults
    // fails, and every later call succeeds.
    if (state.faults.failFileCall > 0 && state.calls == state.faults.failFileCall) {
        error = state.faults.failError;
        return true;
    }
    return false;
}

} // namespace expand_detail
} // namespace platform
