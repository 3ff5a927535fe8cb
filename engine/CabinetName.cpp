#include "CabinetName.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "PathObject.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace CabinetName {
namespace {

// The one file's entry in a cabinet without reserved areas: its attributes,
// then its name.
const size_t kAttributesOffset = 58;
const size_t kNameOffset = 60;
const std::uint16_t kNameIsUtf8 = 0x80;
const int kUtf8 = 65001;

// Not empty, no place-holder for a folder, no character a Windows file name
// cannot hold. A stored folder is allowed; only its last component is used.
bool isUsableName(const CStdStr& stored) {
    for (const char ch : stored) {
        if (static_cast<unsigned char>(ch) < 0x20 || std::strchr(":*?\"<>|", ch))
            return false;
    }
    const CStdStr name = PathObject(stored).getName();
    return !name.empty() && name != "." && name != "..";
}

// Passed to the system's ANSI calls as they are, UTF-8 bytes would make
// another name; a character the system's file names lack would become "?".
bool fromUtf8(const CStdStr& utf8, CStdStr& name) {
    const std::u16string wide = platform::codePageToWide(utf8, kUtf8);
    if (platform::wideToCodePage(wide, kUtf8) != utf8)
        return false;
    const int codePage = platform::fileNameCodePage();
    name = platform::wideToCodePage(wide, codePage);
    return platform::codePageToWide(name, codePage) == wide;
}

} // namespace

Found read(const CStdStr& source, CStdStr& stored) {
    std::FILE* file = platform::openFile(source, "rb");
    if (!file)
        return Found::NoFile;
    unsigned char head[kHeadSize];
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    const char* start = reinterpret_cast<const char*>(head) + kNameOffset;
    const void* end = got > kNameOffset ? std::memchr(start, '\0', got - kNameOffset) : nullptr;
    if (!end)
        return Found::NoUsableName;
    const CStdStr raw(std::string(start, static_cast<const char*>(end)));
    CStdStr name = raw;
    const unsigned attributes = head[kAttributesOffset] | head[kAttributesOffset + 1] << 8;
    if (((attributes & kNameIsUtf8) && !fromUtf8(raw, name)) || !isUsableName(name))
        return Found::NoUsableName;
    stored = name;
    return Found::Name;
}

} // namespace CabinetName
