#include "CompressedHead.h"

#include <windows.h>

#include <cstring>

#include "../WinError.h"

namespace platform::win32 {
namespace {

constexpr unsigned char kLzSignature[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr size_t kLzHeaderSize = 14;
constexpr unsigned char kLzMethod = 'A';
constexpr unsigned char kCabinetSignature[4] = {'M', 'S', 'C', 'F'};
// The fixed header of a cabinet, up to its folder count, file count and flags.
constexpr size_t kCabinetHeaderSize = 36;
constexpr size_t kCabinetFileCountOffset = 28;
constexpr size_t kHeadSize = kCabinetHeaderSize;

std::uint32_t littleEndian(const unsigned char* bytes, size_t count) {
    std::uint32_t value = 0;
    for (size_t at = 0; at < count; ++at)
        value |= std::uint32_t(bytes[at]) << (8 * at);
    return value;
}

// A file that begins as an LZ file but is no whole one is damaged, not plain.
void readLzHeader(const unsigned char* bytes, size_t size, CompressedHead& head) {
    head.kind = CompressedHead::Kind::Lz;
    if (size < kLzHeaderSize || std::memcmp(bytes, kLzSignature, sizeof kLzSignature) != 0) {
        head.damage = winerr::INVALID_DATA;
    } else if (bytes[8] != kLzMethod) {
        head.damage = winerr::INVALID_DATA;
        head.unknownMethod = true;
    } else {
        head.expandedSize = littleEndian(bytes + 10, 4);
    }
}

void readCabinetHeader(const unsigned char* bytes, size_t size, CompressedHead& head) {
    head.kind = CompressedHead::Kind::Cabinet;
    if (size < kCabinetHeaderSize) {
        head.damage = winerr::INVALID_DATA;
        return;
    }
    head.files = littleEndian(bytes + kCabinetFileCountOffset, 2);
    if (head.files == 0)
        head.damage = winerr::INVALID_DATA;
}

} // namespace

int readCompressedHead(const CStdStr& path, CompressedHead& head) {
    head = CompressedHead{};
    const HANDLE file =
        ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return static_cast<int>(::GetLastError());
    unsigned char bytes[kHeadSize] = {};
    DWORD got = 0;
    LARGE_INTEGER size = {};
    const bool read =
        ::ReadFile(file, bytes, sizeof bytes, &got, nullptr) && ::GetFileSizeEx(file, &size);
    const int error = read ? 0 : static_cast<int>(::GetLastError());
    ::CloseHandle(file);
    if (!read)
        return error;
    head.fileSize = static_cast<std::uint64_t>(size.QuadPart);
    if (got >= 4 && std::memcmp(bytes, kLzSignature, 4) == 0)
        readLzHeader(bytes, got, head);
    else if (got >= 4 && std::memcmp(bytes, kCabinetSignature, 4) == 0)
        readCabinetHeader(bytes, got, head);
    return 0;
}

} // namespace platform::win32
