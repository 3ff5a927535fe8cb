/*
 * Tells an LZ file, a cabinet and a plain file apart by their first bytes, and reads the fixed
 * 14-byte LZ header. That header holds the signature, a method byte at 8, the name's missing
 * character at 9 and the little-endian expanded size at 10.
 */
#include "CompressedStart.h"

#include <cstring>

#include "../WinError.h"
#include "LittleEndian.h"

namespace platform {
namespace {

constexpr unsigned char kLzSignature[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr unsigned char kLzMethod = 'A';
constexpr unsigned char kCabinetSignature[4] = {'M', 'S', 'C', 'F'};

} // namespace

CompressedStart compressedStart(const unsigned char* bytes, size_t size) {
    // Only four signature bytes decide here. A file that matches these four but not all eight is
    // therefore taken as LZ, and readLzHeader then reports it damaged.
    if (size >= 4 && std::memcmp(bytes, kLzSignature, 4) == 0)
        return CompressedStart::Lz;
    if (size >= 4 && std::memcmp(bytes, kCabinetSignature, 4) == 0)
        return CompressedStart::Cabinet;
    return CompressedStart::Plain;
}

LzHeader readLzHeader(const unsigned char* bytes, size_t size) {
    LzHeader header;
    if (size < kLzHeaderSize || std::memcmp(bytes, kLzSignature, sizeof kLzSignature) != 0) {
        header.damage = winerr::INVALID_DATA;
    } else if (bytes[8] != kLzMethod) {
        header.damage = winerr::INVALID_DATA;
        header.unknownMethod = true;
    } else {
        header.missingChar = static_cast<char>(bytes[9]);
        header.expandedSize = le32(bytes + 10);
    }
    return header;
}

} // namespace platform
