/*
 * Finds a program's version resource by walking its PE structures. The DOS header leads to the PE
 * header, whose optional header gives the resource tree's address, and the section table turns
 * that address into a file offset. VersionFinder runs four steps in order, each using members the
 * step before it filled. Any failure records a status and a defect text through fail and stops the
 * chain. Every read is bounded by the tree's size, its section and the file.
 */
#include "PeResource.h"

#include "LittleEndian.h"
#include "ProgramFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace common {
namespace {

constexpr uint16_t kDosMagic = 0x5A4D;        // "MZ"
constexpr uint32_t kPeSignature = 0x00004550; // "PE\0\0"
constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr size_t kDosHeaderSize = 64;
constexpr size_t kNewHeaderOffsetAt = 0x3C; // e_lfanew
constexpr size_t kCoffHeaderSize = 20;
constexpr size_t kSectionHeaderSize = 40;
constexpr size_t kDataDirectorySize = 8;
constexpr size_t kResourceDirectoryIndex = 2;
constexpr size_t kDirectoryHeaderSize = 16;
constexpr size_t kDirectoryEntrySize = 8;
constexpr size_t kDataEntrySize = 16;
constexpr uint32_t kVersionType = 16; // RT_VERSION
constexpr uint32_t kVersionName = 1;  // VS_VERSION_INFO
constexpr uint32_t kHighBit = 0x80000000u;
constexpr int kTreeLevels = 3; // type, name, language

using platform::le16;
using platform::le32;

// One section header reduced to what is needed to turn an address into a file offset.
struct Section {
    uint32_t address;   // relative virtual address
    uint32_t span;      // bytes both mapped and present in the file
    uint32_t rawOffset; // file offset
};

// One entry of a resource directory, with both words as stored.
struct DirectoryEntry {
    uint32_t name;   // an id, or a name string when the high bit is set
    uint32_t target; // a data entry, or a subdirectory when the high bit is set
};

// Used once per file; run fills m_result, and every member below is filled by one step for the
// steps after it.
class VersionFinder {
public:
    VersionFinder(const ProgramFile& file, VersionResource& result)
        : m_file(file), m_result(result) {}

    // && stops at the first failed step, whose fail call has already set the status. Only a full
    // pass sets Found.
    void run() {
        uint32_t address = 0;
        uint32_t size = 0;
        if (readHeaders() && locateTree() && findData(address, size) && readData(address, size))
            m_result.status = ResourceStatus::Found;
    }

private:
    // Returns false so that a step can end with return fail(...).
    bool fail(ResourceStatus status, const char* defect = "") {
        m_result.status = status;
        m_result.defect = defect;
        return false;
    }

    // Reads the DOS header, checks its magic, follows the PE offset stored at 0x3C, and then reads
    // the COFF header, the optional header and the section table, in file order.
    bool readHeaders() {
        std::vector<unsigned char> bytes;
        if (!m_file.read(0, kDosHeaderSize, bytes) || le16(bytes.data()) != kDosMagic)
            return fail(ResourceStatus::NotProgram);
        // DOS, NE and LE programs carry no PE header; they have no version for us.
        const uint64_t pe = le32(&bytes[kNewHeaderOffsetAt]);
        // Reads the 4-byte signature together with the 20-byte COFF header that follows it.
        if (!m_file.read(pe, 4 + kCoffHeaderSize, bytes) || le32(bytes.data()) != kPeSignature)
            return fail(ResourceStatus::NotProgram);
        // The section count is at COFF offset 2 and the optional header's size at COFF offset 16;
        // the 4 skips the signature.
        const size_t sectionCount = le16(&bytes[4 + 2]);
        const size_t optionalSize = le16(&bytes[4 + 16]);
        // The optional header follows the COFF header directly, and the section table follows the
        // optional header.
        const uint64_t optional = pe + 4 + kCoffHeaderSize;
        std::vector<unsigned char> header;
        if (!m_file.read(optional, optionalSize, header))
            return fail(ResourceStatus::Damaged, "optional header beyond the end of the file");
        if (!readResourceDirectory(header))
            return false;
        // Each section header is 40 bytes, so 5 sections need 200 bytes.
        if (!m_file.read(optional + optionalSize, sectionCount * kSectionHeaderSize, bytes))
            return fail(ResourceStatus::Damaged, "section table beyond the end of the file");
        for (size_t i = 0; i < sectionCount; ++i)
            m_sections.push_back(section(&bytes[i * kSectionHeaderSize]));
        return true;
    }

    // Finds the resource entry in the data directories, whose position depends on whether the
    // optional header is PE32 or PE32+.
    bool readResourceDirectory(const std::vector<unsigned char>& header) {
        if (header.size() < 2)
            return fail(ResourceStatus::Damaged, "optional header too short");
        size_t countAt = 0;
        // The directory count sits at 92 in a PE32 header and at 108 in a PE32+ one, because PE32+
        // widens some earlier fields to 64 bits.
        switch (le16(header.data())) {
        case kPe32Magic:
            countAt = 92;
            break;
        case kPe32PlusMagic:
            countAt = 108;
            break;
        default:
            return fail(ResourceStatus::Damaged, "unknown optional header");
        }
        if (header.size() < countAt + 4)
            return fail(ResourceStatus::Damaged, "optional header too short");
        // The resource directory is entry 2, so at least three entries must be present.
        if (le32(&header[countAt]) <= kResourceDirectoryIndex)
            return fail(ResourceStatus::NoVersion);
        // For PE32 this is 92 + 4 + 2 * 8 = 112, where the entry's address and size begin.
        const size_t directoryAt = countAt + 4 + kResourceDirectoryIndex * kDataDirectorySize;
        if (header.size() < directoryAt + kDataDirectorySize)
            return fail(ResourceStatus::Damaged, "data directories beyond the optional header");
        m_treeAddress = le32(&header[directoryAt]);
        m_treeSize = le32(&header[directoryAt + 4]);
        // A zero address or size means the program has no resources, which counts as no version
        // rather than damage.
        if (m_treeAddress == 0 || m_treeSize == 0)
            return fail(ResourceStatus::NoVersion);
        return true;
    }

    // The virtual size is at 8, the address at 12, the raw size at 16 and the raw offset at 20.
    static Section section(const unsigned char* header) {
        const uint32_t virtualSize = le32(header + 8);
        const uint32_t rawSize = le32(header + 16);
        // Bytes past the virtual size are not mapped; bytes past the raw size are not in the file.
        const uint32_t span = virtualSize ? std::min(virtualSize, rawSize) : rawSize;
        // For example, a virtual size of 0x1200 with a raw size of 0x1000 gives a span of 0x1000.
        // A virtual size of 0 falls back to the raw size.
        return Section{le32(header + 12), span, le32(header + 20)};
    }

    // The section holding the address: its file offset and the section bytes left from there.
    bool place(uint32_t address, uint64_t& offset, uint32_t& available) const {
        // The first section whose span covers the address wins.
        for (const Section& s : m_sections) {
            // Subtracting before comparing avoids overflow near the top of the address range.
            if (address >= s.address && address - s.address < s.span) {
                // For a section at 0x2000 with raw offset 0x400 and span 0x1000, address 0x2010
                // maps to file offset 0x410 with 0xFF0 bytes left.
                offset = uint64_t(s.rawOffset) + (address - s.address);
                available = s.span - (address - s.address);
                return true;
            }
        }
        return false;
    }

    // The resource tree's bytes: within its data directory, its section and the file.
    bool locateTree() {
        uint32_t available = 0;
        // The offset must also fall inside the file, or the subtraction below would wrap.
        if (!place(m_treeAddress, m_treeOffset, available) || m_treeOffset >= m_file.size())
            return fail(ResourceStatus::Damaged, "resource directory outside the sections");
        // From here on, m_treeSize is the smallest of the stated size, the bytes left in the
        // section and the bytes left in the file. Every later tree read is bounded by it.
        m_treeSize = static_cast<uint32_t>(
            std::min<uint64_t>({m_treeSize, available, m_file.size() - m_treeOffset}));
        return true;
    }

    // offset and count are relative to the tree's start.
    bool readTree(uint64_t offset, uint64_t count, std::vector<unsigned char>& out) const {
        // Checking offset first keeps m_treeSize - offset from wrapping.
        if (offset > m_treeSize || count > m_treeSize - offset)
            return false;
        return m_file.read(m_treeOffset + offset, static_cast<size_t>(count), out);
    }

    // A directory is a 16-byte header followed by 8-byte entries.
    bool readDirectory(uint32_t offset, std::vector<DirectoryEntry>& entries) const {
        std::vector<unsigned char> bytes;
        if (!readTree(offset, kDirectoryHeaderSize, bytes))
            return false;
        // The named and id entry counts at 12 and 14 are added together, so one directory has at
        // most 131070 entries.
        const size_t count = size_t(le16(&bytes[12])) + le16(&bytes[14]);
        if (!readTree(uint64_t(offset) + kDirectoryHeaderSize, count * kDirectoryEntrySize, bytes))
            return false;
        entries.clear();
        for (size_t i = 0; i < count; ++i) {
            const unsigned char* entry = &bytes[i * kDirectoryEntrySize];
            entries.push_back(DirectoryEntry{le32(entry), le32(entry + 4)});
        }
        return true;
    }

    // The version type; then the name VS_VERSION_INFO, or the first name when
    // that is missing; then the first language.
    static const DirectoryEntry* choose(int level, const std::vector<DirectoryEntry>& entries) {
        // Level 0 accepts only the version type and has no fallback. Named entries have the high
        // bit set and never equal either id.
        const uint32_t wanted = level == 0 ? kVersionType : kVersionName;
        for (const DirectoryEntry& entry : entries) {
            // The language level (2) never looks for an id; it simply takes the first entry.
            if (level < 2 && entry.name == wanted)
                return &entry;
        }
        // An empty directory at level 1 or 2 yields null, which findData reports as damage.
        return level > 0 && !entries.empty() ? &entries.front() : nullptr;
    }

    // Walks the three levels from the tree's root at offset 0 and reads the data entry at the end.
    // That entry gives the resource's address and size, with the address placed through the
    // sections, not the tree.
    bool findData(uint32_t& address, uint32_t& size) {
        // The root is listed from the start, so an entry that points back to it is caught as a
        // loop.
        std::vector<uint32_t> visited{0};
        uint32_t directory = 0;
        std::vector<DirectoryEntry> entries;
        for (int level = 0; level < kTreeLevels; ++level) {
            if (!readDirectory(directory, entries))
                return fail(ResourceStatus::Damaged, "resource directory beyond its section");
            const DirectoryEntry* entry = choose(level, entries);
            if (!entry && level == 0)
                return fail(ResourceStatus::NoVersion);
            if (!entry)
                return fail(ResourceStatus::Damaged, "empty resource directory");
            // The high bit marks a subdirectory; the remaining bits are an offset within the tree.
            const bool subdirectory = (entry->target & kHighBit) != 0;
            directory = entry->target & ~kHighBit;
            // The type and name levels must lead to subdirectories, and the language level must
            // lead to a data entry.
            if (level + 1 < kTreeLevels && !subdirectory)
                return fail(ResourceStatus::Damaged, "resource directory too shallow");
            if (level + 1 == kTreeLevels && subdirectory)
                return fail(ResourceStatus::Damaged, "resource directory deeper than three levels");
            // Each subdirectory may be visited once; this stops a tree that points back on itself.
            if (subdirectory &&
                std::find(visited.begin(), visited.end(), directory) != visited.end())
                return fail(ResourceStatus::Damaged, "loop in the resource directory");
            visited.push_back(directory);
        }
        std::vector<unsigned char> bytes;
        // The data entry's first word is the data's address and its second is the data's size.
        if (!readTree(directory, kDataEntrySize, bytes))
            return fail(ResourceStatus::Damaged, "resource data entry beyond its section");
        address = le32(bytes.data());
        size = le32(&bytes[4]);
        return true;
    }

    // The data must be non-empty and lie whole within one section's span, as well as within the
    // file.
    bool readData(uint32_t address, uint32_t size) {
        uint64_t offset = 0;
        uint32_t available = 0;
        if (size == 0 || !place(address, offset, available) || size > available ||
            !m_file.read(offset, size, m_result.data))
            return fail(ResourceStatus::Damaged, "version resource beyond its section or the file");
        return true;
    }

    // Not owned; both references must outlive the finder.
    const ProgramFile& m_file;
    VersionResource& m_result;
    std::vector<Section> m_sections;
    // The tree's relative virtual address, from the data directory.
    uint32_t m_treeAddress = 0;
    // Stated by the data directory, then clamped by locateTree.
    uint32_t m_treeSize = 0;
    // The file offset of the tree's first byte, found by place.
    uint64_t m_treeOffset = 0;
};

} // namespace

// Opens the program as a ProgramFile and runs the finder on it.
VersionResource readVersionResource(const std::string& nativePath) {
    VersionResource result;
    const ProgramFile file(nativePath);
    // An empty or unreadable file is not examined, and result keeps its initial status.
    if (file.size() > 0)
        VersionFinder(file, result).run();
    // Partly read data is dropped, so data is non-empty only with Found.
    if (result.status != ResourceStatus::Found)
        result.data.clear();
    return result;
}

} // namespace common
