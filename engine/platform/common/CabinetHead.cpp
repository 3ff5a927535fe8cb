#include "CabinetHead.h"

#include <cstring>
#include <vector>

#include "../SetupApi.h"
#include "../WinError.h"
#include "LittleEndian.h"

namespace platform {
namespace {

constexpr size_t kHeaderSize = 36;
constexpr size_t kFilesOffsetAt = 16;
constexpr size_t kFolderCountAt = 26;
constexpr size_t kFileCountAt = 28;
constexpr size_t kFlagsAt = 30;
constexpr std::uint16_t kFlagPrevious = 0x0001;
constexpr std::uint16_t kFlagNext = 0x0002;
constexpr std::uint16_t kFlagReserve = 0x0004;
constexpr size_t kReserveSizes = 4; // header, folder and data-block reserve sizes
constexpr size_t kFolderSize = 8;
constexpr size_t kFileEntrySize = 16;
// A name of at most 255 bytes with its NUL; a longer one is no cabinet's.
constexpr size_t kNameRoom = 256;
// What one data block expands to at most, whatever the method.
constexpr std::uint64_t kBlockMax = 32768;
// Folder numbers of a file continued from or into another cabinet.
constexpr std::uint16_t kFirstContinuedFolder = 0xFFFD;
constexpr std::uint16_t kMethodMask = 0x000F;

// Reads the header's parts in order; a part the file does not hold whole is damage.
class HeadReader {
public:
    explicit HeadReader(const ReadAt& read) : m_read(read) {}

    bool read(std::uint64_t offset, unsigned char* bytes, size_t size) {
        const std::int64_t got = m_read(offset, bytes, size, m_error);
        return got >= 0 && static_cast<size_t>(got) == size;
    }
    // Moves offset past a NUL-terminated text.
    bool skipText(std::uint64_t& offset) {
        unsigned char text[kNameRoom];
        const std::int64_t got = m_read(offset, text, sizeof text, m_error);
        const void* end = got > 0 ? std::memchr(text, '\0', static_cast<size_t>(got)) : nullptr;
        if (!end)
            return false;
        offset += static_cast<const unsigned char*>(end) - text + 1;
        return true;
    }
    int error() const { return m_error; }

private:
    const ReadAt& m_read;
    int m_error = 0;
};

struct Folder {
    std::uint16_t blocks;
    int method;
};

bool readFolders(HeadReader& reader, std::uint64_t offset, size_t reserve, size_t count,
                 std::vector<Folder>& folders) {
    for (size_t index = 0; index < count; ++index) {
        unsigned char entry[kFolderSize];
        if (!reader.read(offset, entry, sizeof entry))
            return false;
        folders.push_back({le16(entry + 4), static_cast<int>(le16(entry + 6) & kMethodMask)});
        offset += kFolderSize + reserve;
    }
    return true;
}

// A file continued from or into another cabinet makes this one part of a set;
// any other file must lie whole within the blocks of a folder that exists.
bool fileFits(const unsigned char* entry, const std::vector<Folder>& folders, CabinetHead& head) {
    const std::uint64_t size = le32(entry);
    const std::uint64_t start = le32(entry + 4);
    const std::uint16_t folder = le16(entry + 8);
    head.expandedSize += size;
    if (folder >= kFirstContinuedFolder) {
        head.inSet = true;
        return true;
    }
    return folder < folders.size() && start + size <= folders[folder].blocks * kBlockMax;
}

bool readFiles(HeadReader& reader, std::uint64_t offset, const std::vector<Folder>& folders,
               CabinetHead& head) {
    for (size_t index = 0; index < head.files; ++index) {
        unsigned char entry[kFileEntrySize];
        if (!reader.read(offset, entry, sizeof entry) || !fileFits(entry, folders, head))
            return false;
        offset += kFileEntrySize;
        if (!reader.skipText(offset))
            return false;
    }
    return true;
}

// The header after its fixed part: reserve sizes, the names of the set's
// neighbours, the folders, then the files where the header places them.
bool readParts(HeadReader& reader, const unsigned char* fixed, CabinetHead& head) {
    const std::uint16_t flags = le16(fixed + kFlagsAt);
    head.inSet = (flags & (kFlagPrevious | kFlagNext)) != 0;
    std::uint64_t offset = kHeaderSize;
    size_t folderReserve = 0;
    if (flags & kFlagReserve) {
        unsigned char sizes[kReserveSizes];
        if (!reader.read(offset, sizes, sizeof sizes))
            return false;
        folderReserve = sizes[2];
        offset += kReserveSizes + le16(sizes);
    }
    const int neighbourTexts = (flags & kFlagPrevious ? 2 : 0) + (flags & kFlagNext ? 2 : 0);
    for (int text = 0; text < neighbourTexts; ++text) {
        if (!reader.skipText(offset))
            return false;
    }
    std::vector<Folder> folders;
    if (head.folders == 0 || head.files == 0 ||
        !readFolders(reader, offset, folderReserve, head.folders, folders))
        return false;
    head.firstFolderMethod = folders.front().method;
    return readFiles(reader, le32(fixed + kFilesOffsetAt), folders, head);
}

} // namespace

int readCabinetHead(const ReadAt& read, CabinetHead& head) {
    head = CabinetHead{};
    HeadReader reader(read);
    unsigned char fixed[kHeaderSize];
    bool whole = reader.read(0, fixed, sizeof fixed);
    if (whole) {
        head.folders = le16(fixed + kFolderCountAt);
        head.files = le16(fixed + kFileCountAt);
        whole = readParts(reader, fixed, head);
    }
    if (reader.error())
        return reader.error();
    head.damage = whole ? 0 : winerr::INVALID_DATA;
    return 0;
}

int cabinetCompressionType(const CabinetHead& head) {
    const bool single = head.files == 1 && head.folders == 1 && !head.inSet;
    return single && head.firstFolderMethod == kCabinetMszip ? kCompressionMszip
                                                             : kCompressionCabinet;
}

} // namespace platform
