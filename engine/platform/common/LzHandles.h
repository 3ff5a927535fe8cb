#pragma once
// What both implementations of the LZ library hold to: the two open styles,
// a target written once from a source, and the characters a Windows file
// name can hold.

#include "../LzExpand.h"

namespace platform::lz {

// What an implementation keeps of every handle it gives out.
struct HandleUse {
    bool writable = false;
    bool used = false; // a target is written once
};

// Clears info for an open; 0 for the read and the create style, else the
// LZERROR_ value, the error code set in info.
int beginOpen(int style, LzOpenInfo& info);

// 0 when source reads and target has not been written yet (either null when
// its handle is unknown); else the LZERROR_ value.
int refuseCopy(const HandleUse* source, const HandleUse* target);

bool isNameCharacter(char ch);

} // namespace platform::lz
