#pragma once
// What the first bytes of a file say of its compression, read before the
// system's expanders see it: they take a damaged LZ header for a plain file
// (whose compressed bytes would then be installed), call every cabinet MSZIP
// whatever its folders hold, expand only the first file of a cabinet, and
// report success for a cabinet cut short.

#include <cstdint>

#include "../CStdStr.h"

namespace platform::win32 {

struct CompressedHead {
    enum class Kind { Plain, Lz, Cabinet };
    Kind kind = Kind::Plain;
    // INVALID_DATA for a header cut short or damaged, 0 when it is sound.
    int damage = 0;
    bool unknownMethod = false; // LZ data of a method the library does not know
    int type = 0;               // the kCompression* value the file's header decides
    std::uint32_t files = 0;    // a cabinet's file count
    std::uint64_t fileSize = 0;
    // What expanding the file gives by its header: an LZ header's claim, a
    // cabinet's files together, a plain file's own size.
    std::uint64_t expandedSize = 0;
};

// 0, or the Windows error of opening or reading the file.
int readCompressedHead(const CStdStr& path, CompressedHead& head);

} // namespace platform::win32
