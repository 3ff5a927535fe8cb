#pragma once
// The name a single-file cabinet stores for its one file, read from the first
// bytes of the file at the place a cabinet without reserved areas keeps it,
// and given in the form the system's file calls take.

#include <cstddef>

#include "platform/CStdStr.h"

namespace CabinetName {

// Only this much of the file is read.
constexpr size_t kHeadSize = 320;

enum class Found { Name, NoFile, NoUsableName };

// The stored text, a stored folder included. NoUsableName when no name ends
// within the bytes read, or it holds a character no Windows file name may
// hold, or its last component is empty, "." or ".."; and for a name the
// cabinet flags as UTF-8, when it is no UTF-8 or holds a character the
// system's file names cannot.
Found read(const CStdStr& source, CStdStr& stored);

} // namespace CabinetName
