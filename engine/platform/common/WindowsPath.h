#pragma once
// How a path in Windows form begins; the one reading of a path's root that
// the engine and every platform share.

#include "../CStdStr.h"

namespace platform {

enum class PathStart {
    Relative,  // none of the below: "dir\file"
    Drive,     // any character and a colon, as the C runtime reads a drive: "C:"
    Network,   // two separators: "\\server\share"
    Separator, // one separator: the root of the current drive, "\dir"
};

PathStart pathStart(const CStdStr& path);

} // namespace platform
