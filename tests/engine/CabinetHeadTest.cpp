/*
 * Builds cabinet headers byte by byte from a Layout and hands them to readCabinetHead through an
 * in-memory ReadAt. It then checks the damage code, compression type and expanded size that come
 * back. bytesOf alone holds the byte layout: the fixed header, the optional reserve area and
 * neighbour names, the folder entries, then file entries with NUL-ended names. A failed read is
 * readCabinetHead's return value, while a header that is cut short or contradicts itself comes
 * back in head.damage with a zero return, which headOf expects on every call.
 */
#include "platform/common/CabinetHead.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/SetupApi.h"
#include "platform/WinError.h"

namespace {

using namespace platform;

constexpr std::uint16_t kPrevious = 0x0001;
constexpr std::uint16_t kNext = 0x0002;
constexpr std::uint16_t kReserve = 0x0004;
// The LZX method bits with 21 placed in the upper byte; << binds tighter than |, so this is
// kCabinetLzx | (21 << 8).
constexpr std::uint16_t kLzx21 = kCabinetLzx | 21 << 8;
// The folder index that the "a file continued" case gives its only file.
constexpr std::uint16_t kContinuedFromPrevious = 0xFFFD;

struct Folder {
    std::uint16_t blocks;
    std::uint16_t method;
};

struct Entry {
    std::uint32_t size;
    std::uint16_t folder = 0;
    std::uint32_t start = 0;
    std::string name = "a.inf";
};

// A cabinet's header as its fields are laid out; no data blocks follow.
struct Layout {
    std::vector<Folder> folders = {{1, kCabinetMszip}};
    std::vector<Entry> files = {{100}};
    std::uint16_t flags = 0;
    std::uint16_t headerReserve = 0;
    std::uint8_t folderReserve = 0;
};

// Appends value little-endian in size bytes, low byte first: put(s, 0x0103, 2) appends 0x03 then
// 0x01.
void put(std::string& bytes, std::uint64_t value, int size) {
    for (int at = 0; at < size; ++at)
        bytes += static_cast<char>(value >> (8 * at) & 0xFF);
}

// Folders and prefix are built first because the fixed header must hold the offset at which the
// file entries begin.
std::string bytesOf(const Layout& layout) {
    std::string folders;
    for (const Folder& folder : layout.folders) {
        put(folders, 0, 4);
        put(folders, folder.blocks, 2);
        put(folders, folder.method, 2);
        folders += std::string(layout.folderReserve, 'F');
    }
    std::string prefix;
    if (layout.flags & kReserve) {
        put(prefix, layout.headerReserve, 2);
        put(prefix, layout.folderReserve, 1);
        put(prefix, 0, 1);
        prefix += std::string(layout.headerReserve, 'R');
    }
    // kPrevious and kNext each add two NUL-ended texts, so with both flags other.cab is written
    // four times.
    const int neighbours = (layout.flags & kPrevious ? 2 : 0) + (layout.flags & kNext ? 2 : 0);
    for (int text = 0; text < neighbours; ++text)
        prefix += std::string("other.cab") + '\0';
    std::string bytes = "MSCF";
    put(bytes, 0, 4);
    put(bytes, 0, 4); // the cabinet's size, which nothing here reads
    put(bytes, 0, 4);
    // File entries start after the 36-byte fixed header, the prefix and the folder entries: the
    // default Layout gives 36 + 0 + 8 = 44.
    put(bytes, static_cast<std::uint32_t>(36 + prefix.size() + folders.size()), 4);
    put(bytes, 0, 4);
    put(bytes, 0x0103, 2);
    put(bytes, static_cast<std::uint32_t>(layout.folders.size()), 2);
    put(bytes, static_cast<std::uint32_t>(layout.files.size()), 2);
    put(bytes, layout.flags, 2);
    put(bytes, 0, 4);
    bytes += prefix + folders;
    for (const Entry& file : layout.files) {
        put(bytes, file.size, 4);
        put(bytes, file.start, 4);
        put(bytes, file.folder, 2);
        // Six zero bytes fill each entry between its folder index and its name.
        put(bytes, 0, 6);
        bytes += file.name + '\0';
    }
    return bytes;
}

// Serves reads from bytes and returns fewer bytes than asked past the end, down to zero, which is
// how a cut header reaches the reader. It never sets the error argument. The lambda holds a
// reference, so bytes must outlive it, as it does inside headOf.
ReadAt readerOf(const std::string& bytes) {
    return [&bytes](std::uint64_t offset, unsigned char* buffer, size_t size, int&) {
        const size_t start = offset < bytes.size() ? static_cast<size_t>(offset) : bytes.size();
        const size_t count = std::min(size, bytes.size() - start);
        std::memcpy(buffer, bytes.data() + start, count);
        return static_cast<std::int64_t>(count);
    };
}

// Returns the head even when it is damaged; the zero return expected here only means that no read
// failed.
CabinetHead headOf(const std::string& bytes) {
    CabinetHead head;
    EXPECT_EQ(readCabinetHead(readerOf(bytes), head), 0);
    return head;
}

// The type decides whether a cabinet is expanded at all, so every platform
// must reach the same one.
TEST(CabinetHeadTest, OnlyOneFileInOneMszipFolderOutsideASetIsMszip) {
    Layout withReserves;
    withReserves.flags = kReserve;
    withReserves.headerReserve = 300;
    withReserves.folderReserve = 7;
    Layout continued;
    continued.files[0].folder = kContinuedFromPrevious;
    const struct {
        const char* what;
        Layout layout;
        int type;
        std::uint64_t expandedSize;
    } cases[] = {
        {"one MSZIP file", Layout{}, kCompressionMszip, 100},
        {"with reserved areas", withReserves, kCompressionMszip, 100},
        {"stored", {{{1, kCabinetStored}}}, kCompressionCabinet, 100},
        {"Quantum", {{{1, kCabinetQuantum}}}, kCompressionCabinet, 100},
        {"LZX", {{{1, kLzx21}}}, kCompressionCabinet, 100},
        {"two files", {{{1, kCabinetMszip}}, {{100}, {200, 0, 100}}}, kCompressionCabinet, 300},
        {"two folders", {{{1, kCabinetMszip}, {1, kCabinetMszip}}}, kCompressionCabinet, 100},
        {"a previous cabinet",
         {{{1, kCabinetMszip}}, {{100}}, kPrevious},
         kCompressionCabinet,
         100},
        {"a next cabinet", {{{1, kCabinetMszip}}, {{100}}, kNext}, kCompressionCabinet, 100},
        {"a file continued", continued, kCompressionCabinet, 100},
    };
    // The expanded size adds up the file sizes: in "two files" the second file starts at 100 in
    // the folder, giving 100 + 200 = 300.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CabinetHead head = headOf(bytesOf(c.layout));
        EXPECT_EQ(head.damage, 0);
        EXPECT_EQ(cabinetCompressionType(head), c.type);
        EXPECT_EQ(head.expandedSize, c.expandedSize);
    }
}

TEST(CabinetHeadTest, AHeaderThatContradictsItselfIsDamaged) {
    // By these cases a block holds at most 32768 bytes. Two blocks refuse 65537 bytes but accept
    // 65536, and one block refuses a file of 100 bytes starting at 32700, since 32800 > 32768. The
    // 256-character name is expected to be damaged even though bytesOf still writes its NUL.
    const std::pair<const char*, Layout> cases[] = {
        {"no file", {{{1, kCabinetMszip}}, {}}},
        {"no folder", {{}, {{100}}}},
        {"a folder that is not there", {{{1, kCabinetMszip}}, {{100, 1}}}},
        {"more than its blocks hold", {{{2, kCabinetMszip}}, {{65537}}}},
        {"beyond its blocks from where it starts", {{{1, kCabinetMszip}}, {{100, 0, 32700}}}},
        {"a name without its end", {{{1, kCabinetMszip}}, {{100, 0, 0, std::string(256, 'n')}}}},
    };
    for (const auto& [what, layout] : cases) {
        EXPECT_EQ(headOf(bytesOf(layout)).damage, winerr::INVALID_DATA) << what;
    }
    // What the blocks hold exactly is no damage.
    EXPECT_EQ(headOf(bytesOf({{{2, kCabinetMszip}}, {{65536}}})).damage, 0);
}

// kReserve and kNext put reserve bytes and neighbour names into the header, so the cuts also fall
// inside those.
TEST(CabinetHeadTest, AHeaderCutAnywhereIsDamaged) {
    Layout layout;
    layout.flags = kReserve | kNext;
    layout.headerReserve = 10;
    layout.folderReserve = 2;
    const std::string whole = bytesOf(layout);
    ASSERT_EQ(headOf(whole).damage, 0);
    // Every proper prefix, from zero bytes to one short of whole, must read as INVALID_DATA, never
    // as a read error.
    for (size_t size = 0; size < whole.size(); ++size)
        EXPECT_EQ(headOf(whole.substr(0, size)).damage, winerr::INVALID_DATA) << size;
}

// When a read returns -1, the error it set is what readCabinetHead returns, not INVALID_DATA.
TEST(CabinetHeadTest, AFailedReadIsReportedAsItsError) {
    CabinetHead head;
    const ReadAt failing = [](std::uint64_t, unsigned char*, size_t, int& error) {
        error = winerr::READ_FAULT;
        return std::int64_t{-1};
    };
    EXPECT_EQ(readCabinetHead(failing, head), winerr::READ_FAULT);
}

} // namespace
