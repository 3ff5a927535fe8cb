/*
 * Opens a file read-only and classifies its start as LZ-compressed, cabinet or plain, filling
 * CompressedHead with kind, compression type, sizes and damage. Sizes start as the file's own, so
 * a plain file reports an expanded size equal to its size. Reads go through positioned ReadFile
 * calls, which the cabinet reader also receives as a callback. Results are Windows error codes, 0
 * on success, and the handle is closed before returning.
 */
#include "CompressedHead.h"

#include <windows.h>

#include "../SetupApi.h"
#include "../WinError.h"
#include "../common/CabinetHead.h"
#include "../common/CompressedStart.h"

namespace platform::win32 {
namespace {

// On damage the expanded size keeps the file size that readHead set.
void readLzHead(const unsigned char* bytes, size_t size, CompressedHead& head) {
    head.kind = CompressedHead::Kind::Lz;
    head.type = kCompressionLz;
    const LzHeader lz = readLzHeader(bytes, size);
    head.damage = lz.damage;
    head.unknownMethod = lz.unknownMethod;
    if (!lz.damage)
        head.expandedSize = lz.expandedSize;
}

// Returns the bytes read, 0 at the end of the file, or -1 with error set. The 64-bit offset is
// split into OVERLAPPED's low and high halves: 0x100000010 gives High 1 and Low 0x10.
std::int64_t readAt(HANDLE file, std::uint64_t offset, unsigned char* buffer, size_t size,
                    int& error) {
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (::ReadFile(file, buffer, static_cast<DWORD>(size), &got, &at))
        return got;
    const DWORD failure = ::GetLastError();
    // Reading from the end on is no failure: there is nothing more.
    if (failure == ERROR_HANDLE_EOF)
        return 0;
    error = static_cast<int>(failure);
    return -1;
}

int readCabinetHeader(HANDLE file, CompressedHead& head) {
    head.kind = CompressedHead::Kind::Cabinet;
    CabinetHead cabinet;
    const int error = readCabinetHead(
        [file](std::uint64_t offset, unsigned char* buffer, size_t size, int& failure) {
            return readAt(file, offset, buffer, size, failure);
        },
        cabinet);
    head.damage = cabinet.damage;
    head.files = cabinet.files;
    head.type = cabinetCompressionType(cabinet);
    head.expandedSize = cabinet.expandedSize;
    return error;
}

int readHead(HANDLE file, CompressedHead& head) {
    // A file shorter than an LZ header yields fewer bytes, and only those are classified.
    unsigned char bytes[kLzHeaderSize] = {};
    int error = 0;
    const std::int64_t got = readAt(file, 0, bytes, sizeof bytes, error);
    LARGE_INTEGER size = {};
    // The read's own error is preferred; otherwise the size query's last error is returned.
    if (got < 0 || !::GetFileSizeEx(file, &size))
        return error ? error : static_cast<int>(::GetLastError());
    head.fileSize = static_cast<std::uint64_t>(size.QuadPart);
    head.expandedSize = head.fileSize;
    switch (compressedStart(bytes, static_cast<size_t>(got))) {
    case CompressedStart::Lz:
        readLzHead(bytes, static_cast<size_t>(got), head);
        break;
    case CompressedStart::Cabinet:
        // The cabinet reader's error is the result, and its expanded size replaces the file size.
        return readCabinetHeader(file, head);
    case CompressedStart::Plain:
        break;
    }
    return 0;
}

} // namespace

int readCompressedHead(const CStdStr& path, CompressedHead& head) {
    // Reset, so no field survives from an earlier call when opening or reading fails.
    head = CompressedHead{};
    const HANDLE file =
        ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return static_cast<int>(::GetLastError());
    const int error = readHead(file, head);
    ::CloseHandle(file);
    return error;
}

} // namespace platform::win32
