#pragma once
// What the first bytes of a file tell of its compression, alike on every
// platform: an LZ ("SZDD") file, a cabinet, or a plain file.

#include <cstddef>
#include <cstdint>

namespace platform {

// Enough of a file's start to hold an LZ header whole.
constexpr size_t kLzHeaderSize = 14;

enum class CompressedStart { Plain, Lz, Cabinet };

// Four bytes decide; fewer make a plain file.
CompressedStart compressedStart(const unsigned char* bytes, size_t size);

struct LzHeader {
    int damage = 0;             // INVALID_DATA for a header cut short or damaged
    bool unknownMethod = false; // data of a method the LZ library does not know
    char missingChar = 0;       // the name's last character, which the name lost
    std::uint32_t expandedSize = 0;
};

// A file that begins as an LZ file but is no whole one is damaged, not plain:
// copying it as it is would install the compressed bytes.
LzHeader readLzHeader(const unsigned char* bytes, size_t size);

} // namespace platform
