#include "../VersionInfo.h"

#include <cstring>

#include "../FaultReport.h"
#include "../common/PeResource.h"
#include "../common/VersionBlock.h"
#include "Win32.h"

namespace platform {
namespace {

using Block = std::vector<unsigned char>;

// The root's own length, the first 16 bits of the block.
size_t rootLength(const Block& block) {
    return block.size() < 2 ? 0 : size_t(block[0] | block[1] << 8);
}

// Errors that only say the file has no version; any other is logged.
bool meansNoVersion(int error) {
    return error == ERROR_RESOURCE_DATA_NOT_FOUND || error == ERROR_RESOURCE_TYPE_NOT_FOUND ||
           error == ERROR_RESOURCE_NAME_NOT_FOUND || error == ERROR_FILE_NOT_FOUND ||
           error == ERROR_PATH_NOT_FOUND || error == ERROR_BAD_EXE_FORMAT ||
           error == ERROR_INVALID_PARAMETER;
}

// The system's loader trusts the file's lengths and reads past a damaged
// file's end (Wine's faults): the file is checked with our own reader first.
bool holdsTogether(const CStdStr& path, const char* function) {
    const common::VersionResource resource = common::readVersionResource(path);
    if (resource.status == common::ResourceStatus::Damaged)
        reportDamagedProgram(path, resource.defect, function);
    return resource.status == common::ResourceStatus::Found;
}

// VerQueryValueA converts texts into the room after the block, which a block
// taken from anywhere may not have: the query runs on a copy that has it.
bool query(const Block& block, const CStdStr& subBlock, Block& room, const void*& value,
           UINT& length) {
    if (rootLength(block) < 6 || rootLength(block) > block.size())
        return false;
    room.assign(block.size() * 3 + 8, 0);
    std::memcpy(room.data(), block.data(), block.size());
    void* found = nullptr;
    length = 0;
    if (!::VerQueryValueA(room.data(), subBlock.c_str(), &found, &length) || !found)
        return false;
    value = found;
    return true;
}

} // namespace

// The block as the file stores it; GetFileVersionInfoA gives room beyond it
// for the texts it converts, which is not part of the block.
bool readVersionBlock(const CStdStr& path, Block& block, const char* function) {
    block.clear();
    if (path.empty() || !holdsTogether(path, function))
        return false;
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeA(path.c_str(), &ignored);
    int error = size == 0 ? win32::lastError() : 0;
    if (size != 0) {
        block.resize(size);
        if (!::GetFileVersionInfoA(path.c_str(), 0, size, block.data()))
            error = win32::lastError();
        else if (rootLength(block) < 6 || rootLength(block) > size)
            error = ERROR_INVALID_DATA;
    }
    if (error == 0) {
        block.resize(rootLength(block));
        return true;
    }
    block.clear();
    if (!meansNoVersion(error))
        KENDRY_REPORT_FAULT(
            ".\\VersionInfo.cpp", function,
            "%s has no version that can be read (error %d); it is taken to have none.",
            path.c_str(), error);
    return false;
}

bool queryVersionValue(const std::vector<unsigned char>& block, const CStdStr& subBlock,
                       std::vector<uint32_t>& entries) {
    entries.clear();
    Block room;
    const void* value = nullptr;
    UINT length = 0;
    if (!query(block, subBlock, room, value, length))
        return false;
    entries.resize(length / 4);
    std::memcpy(entries.data(), value, entries.size() * 4);
    return !entries.empty();
}

bool queryVersionValue(const std::vector<unsigned char>& block, const CStdStr& subBlock,
                       CStdStr& text) {
    text.clear();
    Block room;
    const void* value = nullptr;
    UINT length = 0;
    if (!query(block, subBlock, room, value, length))
        return false;
    const char* characters = static_cast<const char*>(value);
    text.assign(characters, strnlen(characters, length));
    return true;
}

} // namespace platform
