/*
 * Reads a program's version resource into a byte block and answers queries by walking its tree of
 * nodes. Each node holds a 16-bit little-endian length, value length and type, then a
 * NUL-terminated UTF-16 key, with the value and the children each starting on a 4-byte boundary
 * counted from the block's start. readVersionBlock keeps the block only when its root node fits
 * and carries the expected key, trimmed to that node's length. queryVersionValue finds the node
 * named by a backslash path, comparing keys without regard to ASCII case, and decodes its value as
 * 32-bit words or as text converted to the ANSI code page.
 */
#include "../VersionInfo.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "../CodePage.h"
#include "../common/LittleEndian.h"
#include "../common/PeResource.h"
#include "../common/VersionBlock.h"
#include "NativePath.h"

namespace platform {
namespace {

using Block = std::vector<unsigned char>;

constexpr size_t kNodeHeaderSize = 6; // wLength, wValueLength, wType
constexpr uint16_t kTextType = 1;
const std::u16string kRootKey = u"VS_VERSION_INFO";

// One node of the tree: a key, a value and children, each inside the node.
struct Node {
    size_t end = 0;
    std::u16string key;
    size_t valueBegin = 0;
    size_t valueEnd = 0;
    size_t childrenBegin = 0;
};

// Rounds up to a multiple of 4: 13 gives 16, 16 stays 16.
size_t align4(size_t at) {
    return (at + 3) & ~size_t(3);
}

uint16_t le16(const Block& block, size_t at) {
    return platform::le16(&block[at]);
}

// Reads the node at `at`, which must end by `limit`; false when its lengths do not fit.
bool readNode(const Block& block, size_t at, size_t limit, Node& node) {
    if (limit > block.size() || at > limit || limit - at < kNodeHeaderSize)
        return false;
    const size_t length = le16(block, at);
    if (length < kNodeHeaderSize || length > limit - at)
        return false;
    node.end = at + length;
    const size_t valueLength = le16(block, at + 2);
    const uint16_t type = le16(block, at + 4);
    node.key.clear();
    size_t cursor = at + kNodeHeaderSize;
    for (;;) {
        // A key without its NUL inside the node makes the node unreadable.
        if (node.end - cursor < 2)
            return false;
        const char16_t unit = le16(block, cursor);
        cursor += 2;
        if (unit == 0)
            break;
        node.key += unit;
    }
    // Value and children offsets are clamped to the node's end, so a node ending right after its
    // key has an empty value and no children.
    node.valueBegin = std::min(align4(cursor), node.end);
    // A text value counts UTF-16 units, so a length of 5 means 10 bytes.
    const size_t valueBytes = type == kTextType ? valueLength * 2 : valueLength;
    if (valueBytes <= node.end - node.valueBegin)
        node.valueEnd = node.valueBegin + valueBytes;
    else if (type == kTextType)
        node.valueEnd = node.end; // some compilers count text in bytes; it still ends at its NUL
    else
        return false;
    node.childrenBegin = std::min(align4(node.valueEnd), node.end);
    return true;
}

// Only A to Z are folded; every other unit must match exactly.
char16_t foldAscii(char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

bool sameKey(const std::u16string& a, const std::u16string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char16_t x, char16_t y) { return foldAscii(x) == foldAscii(y); });
}

// Children are walked in order, each on the 4-byte boundary after the previous one's end; the
// first matching key wins, and a child that cannot be read ends the search with false.
bool findChild(const Block& block, const Node& parent, const std::u16string& key, Node& child) {
    size_t at = parent.childrenBegin;
    while (at < parent.end && parent.end - at >= kNodeHeaderSize) {
        if (le16(block, at) == 0)
            return false; // padding after the last child
        if (!readNode(block, at, parent.end, child))
            return false;
        if (sameKey(child.key, key))
            return true;
        at = align4(child.end);
    }
    return false;
}

// Walks the backslash-separated keys of subBlock from the root.
bool findNode(const Block& block, const CStdStr& subBlock, Node& node) {
    // Empty segments are skipped, so "\\" or "" name the root and "\\VarFileInfo\\Translation"
    // walks root, VarFileInfo, Translation; each segment is converted from ANSI before comparing.
    if (!readNode(block, 0, block.size(), node))
        return false;
    size_t begin = 0;
    while (begin <= subBlock.size()) {
        size_t end = subBlock.find('\\', begin);
        if (end == std::string::npos)
            end = subBlock.size();
        if (end > begin) {
            Node child;
            if (!findChild(block, node, ansiToWide(CStdStr(subBlock.substr(begin, end - begin))),
                           child))
                return false;
            node = child;
        }
        begin = end + 1;
    }
    return true;
}

} // namespace

// Only a damaged resource is reported; a resource that is simply absent, or any other status,
// gives false silently. Trimming to the root's length drops whatever follows it in the resource.
bool readVersionBlock(const CStdStr& path, Block& block, const char* function) {
    block.clear();
    if (path.empty())
        return false;
    common::VersionResource resource = common::readVersionResource(posix::toNative(path));
    const char* defect = resource.defect;
    if (resource.status == common::ResourceStatus::Found) {
        Node root;
        if (readNode(resource.data, 0, resource.data.size(), root) && sameKey(root.key, kRootKey)) {
            resource.data.resize(root.end);
            block.swap(resource.data);
            return true;
        }
        resource.status = common::ResourceStatus::Damaged;
        defect = "version block longer than its resource or without its key";
    }
    if (resource.status == common::ResourceStatus::Damaged)
        reportDamagedProgram(path, defect, function);
    return false;
}

bool queryVersionValue(const std::vector<unsigned char>& block, const CStdStr& subBlock,
                       std::vector<uint32_t>& entries) {
    entries.clear();
    Node node;
    if (!findNode(block, subBlock, node))
        return false;
    // Each entry joins two 16-bit halves, low first; up to three trailing bytes are ignored, and
    // false means not even one whole entry.
    for (size_t at = node.valueBegin; node.valueEnd - at >= 4; at += 4)
        entries.push_back(uint32_t(le16(block, at)) | uint32_t(le16(block, at + 2)) << 16);
    return !entries.empty();
}

bool queryVersionValue(const std::vector<unsigned char>& block, const CStdStr& subBlock,
                       CStdStr& text) {
    text.clear();
    Node node;
    if (!findNode(block, subBlock, node))
        return false;
    std::u16string units;
    // Text stops at its first NUL or the value's end; a node found with an empty value still
    // succeeds, giving empty text.
    for (size_t at = node.valueBegin; node.valueEnd - at >= 2; at += 2) {
        const char16_t unit = le16(block, at);
        if (unit == 0)
            break;
        units += unit;
    }
    text = wideToAnsi(units);
    return true;
}

} // namespace platform
