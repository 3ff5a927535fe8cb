/*
 * Rules that both LZ library implementations share: which open styles are allowed, when a copy
 * between two handles may proceed, and which characters a file name may hold.
 */
#include "LzHandles.h"

#include <cstring>

#include "../WinError.h"

namespace platform::lz {

int beginOpen(int style, LzOpenInfo& info) {
    info = LzOpenInfo{};
    // Any style that has the create bit is accepted, while kLzRead must match exactly; every other
    // style is refused.
    if ((style & kLzCreate) != 0 || style == kLzRead)
        return 0;
    info.errorCode = winerr::INVALID_PARAMETER;
    return kLzErrorBadValue;
}

int refuseCopy(const HandleUse* source, const HandleUse* target) {
    if (!source || source->writable)
        return kLzErrorBadInHandle;
    if (!target || !target->writable || target->used)
        return kLzErrorBadOutHandle;
    return 0;
}

bool isNameCharacter(char ch) {
    // Control bytes below 0x20 and the nine reserved characters are refused. Bytes above 0x7F are
    // allowed, and NUL is refused by the first test.
    return static_cast<unsigned char>(ch) >= 0x20 && !std::strchr("\\/:*?\"<>|", ch);
}

} // namespace platform::lz
