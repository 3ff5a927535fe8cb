#pragma once
// A seam for tests of the expanders (setup library and LZ library): pretend
// the setup library or some of its calls are missing, and make one file call
// of an expansion (open, create, read, write, rename) fail with a chosen
// error. File calls are those the platform's own expanders make; where the
// system's library reads and writes the files itself, none are counted.

#include <vector>

#include "SetupApi.h"
#include "WinError.h"

namespace platform {

struct ExpandFaults {
    bool setupApiMissing = false;
    std::vector<SetupApiCall> missingCalls;
    long failFileCall = 0; // the Nth file call from now fails; 0: none does
    int failError = winerr::GEN_FAILURE;
};

// Puts the faults in force and restarts the count of file calls.
void setExpandFaults(const ExpandFaults& faults);

// The file calls made since the faults were last set.
long expandFileCalls();

namespace expand_detail {
const ExpandFaults& faults();
// Counts one file call; true, with the error to fail with, when it fails.
bool fileCallFails(int& error);
} // namespace expand_detail

} // namespace platform
