/*
 * Orders directory entries for listing. "." comes before "..", and both come before every other
 * name. Other names are compared byte by byte after upper-casing.
 */
#include "FindOrder.h"

#include <algorithm>

#include "../CStdStr.h"

namespace platform {
namespace {

int dotsRank(const std::string& name) {
    return name == "." ? 0 : (name == ".." ? 1 : 2);
}

} // namespace

bool listsBefore(const std::string& a, const std::string& b) {
    if (dotsRank(a) != dotsRank(b))
        return dotsRank(a) < dotsRank(b);
    const size_t common = std::min(a.size(), b.size());
    for (size_t at = 0; at < common; ++at) {
        // Compared as unsigned, so a byte above 0x7F sorts after every ASCII character.
        const auto ca = static_cast<unsigned char>(toCUpper(a[at]));
        const auto cb = static_cast<unsigned char>(toCUpper(b[at]));
        if (ca != cb)
            return ca < cb;
    }
    // The shorter name goes first when one is a prefix of the other, so "ab" comes before "abc".
    // Names that differ only in case fall back to exact byte order, so "A" comes before "a".
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

} // namespace platform
