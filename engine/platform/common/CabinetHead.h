#pragma once
// What a cabinet's own header says of it, read before any expander sees the
// file: every platform takes and refuses the same cabinets by it, and knows
// what size each file must expand to, whatever its expander reports.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {

// Reads up to size bytes at offset into buffer: the count read (fewer at the
// file's end), or -1 with a Windows error code in error.
using ReadAt = std::function<std::int64_t(std::uint64_t offset, unsigned char* buffer, size_t size,
                                          int& error)>;

struct CabinetHead {
    // INVALID_DATA when the header is cut short or contradicts itself: no
    // folder or no file, a file in a folder that is not there, a name without
    // its end, a file larger than its folder's data blocks can hold.
    int damage = 0;
    std::uint16_t folders = 0;
    std::uint16_t files = 0;
    bool inSet = false;             // continued from or into another cabinet
    int firstFolderMethod = 0;      // kCabinetStored, kCabinetMszip...
    std::uint64_t expandedSize = 0; // the files' stated sizes together
};

// The compression methods of a folder.
constexpr int kCabinetStored = 0;
constexpr int kCabinetMszip = 1;
constexpr int kCabinetQuantum = 2;
constexpr int kCabinetLzx = 3;

// Reads the header of a file that begins with the cabinet signature: 0, or
// the error of a read that failed (head.damage tells of the header itself).
int readCabinetHead(const ReadAt& read, CabinetHead& head);

// kCompressionMszip for a cabinet of one file in one MSZIP folder that is no
// part of a set; kCompressionCabinet for every other.
int cabinetCompressionType(const CabinetHead& head);

} // namespace platform
