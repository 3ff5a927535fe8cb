#pragma once
// What the text file tests build on: a pinned locale, UTF-16 bytes, and a
// file read line by line.

#include <string>
#include <vector>

#include "TestSupport.h"
#include "TextFile.h"

namespace text_file_fixtures {

// Conversions follow the locale's code page; pin it to Western European.
class WesternLocale {
public:
    WesternLocale() : m_locale("LC_ALL", "en_US.UTF-8") {}

private:
    testing_support::ScopedEnvironment m_locale;
};

inline std::string utf16(const std::u16string& text, bool mark = true) {
    std::string bytes = mark ? "\xFF\xFE" : "";
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

#ifdef __SANITIZE_ADDRESS__
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

inline std::vector<std::string> readLines(const CStdStr& path, int encoding = ENCODING_DETECT) {
    std::vector<std::string> lines;
    TextFile file;
    if (!file.Open(path, MODE_READ, encoding))
        return {"<open failed>"};
    CStdStr line;
    while (file.ReadString(line))
        lines.push_back(line);
    // The end stays the end.
    if (file.ReadString(line))
        lines.push_back("<read after end>");
    return lines;
}

} // namespace text_file_fixtures
