/*
 * Turns a licence file's bytes into UTF-8 text. A UTF-16 byte-order mark selects a UTF-16 decode.
 * Otherwise the bytes are kept as they are when everything after an optional UTF-8 mark is valid
 * UTF-8, and else they are converted line by line from the code page of the page language. Bad
 * characters are counted, and the line of the first one is kept. Every CRLF then becomes LF, and
 * ReadLicenceFile appends a whole file's bytes for the decode.
 */
#include "LicenceText.h"

#include <algorithm>
#include <cstdio>

#include "PageLanguage.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

const char32_t kReplacement = 0xFFFD;

bool startsWith(const std::string& bytes, const char* mark) {
    return bytes.compare(0, std::char_traits<char>::length(mark), mark) == 0;
}

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Notes a character that is none, on the line the text has reached.
void countBad(LicenceText& text) {
    if (text.badCount++ == 0)
        text.firstBadLine =
            1 + static_cast<int>(std::count(text.utf8.begin(), text.utf8.end(), '\n'));
}

// Lone surrogates become U+FFFD instead of failing the whole text.
void decodeUtf16(const std::string& bytes, bool bigEndian, LicenceText& text) {
    auto unitAt = [&](size_t i) -> char32_t {
        const unsigned char a = static_cast<unsigned char>(bytes[i]);
        const unsigned char b = static_cast<unsigned char>(bytes[i + 1]);
        // Example: bytes 41 00 give 0x0041 little-endian and 0x4100 big-endian.
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    // Starts past the two-byte mark.
    size_t i = 2;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t unit = unitAt(i);
        // A high surrogate pairs only when a whole unit follows it. For example, 0xD83D then
        // 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                appendUtf8(text.utf8, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        const bool lone = unit >= 0xD800 && unit < 0xE000;
        if (lone)
            countBad(text);
        appendUtf8(text.utf8, lone ? kReplacement : unit);
    }
    // An odd last byte is counted as bad but is not written.
    if (i < bytes.size())
        countBad(text);
}

// The length of the UTF-8 sequence at bytes[at], 0 when none starts there (overlong forms,
// surrogates and code points past U+10FFFF are refused).
size_t utf8SequenceAt(const std::string& bytes, size_t at) {
    const unsigned char lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Lead bytes C0, C1 and F5 to FF fall to the final branch, because they could only start
    // overlong forms or code points past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0 the second byte must lie between A0 and BF so that the form is not overlong;
        // after ED it must lie between 80 and 9F, which leaves out surrogates.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // Likewise, after F0 the second byte must lie between 90 and BF, and after F4 between 80
        // and 8F, which caps the result at U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the bytes counts as invalid.
    if (at + length > bytes.size())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(bytes[at + i]);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

bool isUtf8(const std::string& bytes, size_t start) {
    for (size_t at = start; at < bytes.size();) {
        const size_t length = utf8SequenceAt(bytes, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

// Line by line: a line feed is one byte in every code page, never part of a character, so
// each bad byte is found on its own line.
void decodeCodePage(const std::string& bytes, size_t start, LicenceText& text) {
    for (size_t at = start; at < bytes.size();) {
        size_t end = bytes.find('\n', at);
        // end takes the line feed with the line, or runs to the end of the bytes for a last line
        // without one.
        end = end == std::string::npos ? bytes.size() : end + 1;
        const std::u16string units =
            platform::codePageToWide(CStdStr(bytes.substr(at, end - at)), text.codePage);
        for (const char16_t unit : units) {
            // A U+FFFD that comes back from the conversion is counted as a bad character.
            if (unit == kReplacement)
                countBad(text);
            appendUtf8(text.utf8, unit);
        }
        at = end;
    }
}

void joinLineEnds(std::string& text) {
    std::string joined;
    joined.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A '\r' is dropped only when a '\n' follows it, so a lone CR stays.
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            joined += text[i];
    }
    text.swap(joined);
}

} // namespace

LicenceText DecodeLicence(const std::string& bytes, const CStdStr& language) {
    LicenceText text;
    text.codePage = PageLanguageFor(language).codePage;
    if (startsWith(bytes, "\xFF\xFE") || startsWith(bytes, "\xFE\xFF")) {
        // Reading bytes[0] is possible here because a two-byte mark matched.
        const bool bigEndian = bytes[0] == '\xFE';
        text.encoding = bigEndian ? LicenceEncoding::Utf16BE : LicenceEncoding::Utf16LE;
        decodeUtf16(bytes, bigEndian, text);
    } else {
        // A UTF-8 mark is only a hint: what follows it must still be UTF-8.
        const bool marked = startsWith(bytes, "\xEF\xBB\xBF");
        const size_t skip = marked ? 3 : 0;
        if (isUtf8(bytes, skip)) {
            text.encoding = LicenceEncoding::Utf8;
            // Valid UTF-8 is copied without its mark and without conversion.
            text.utf8.assign(bytes, skip, std::string::npos);
        } else {
            text.encoding = LicenceEncoding::CodePage;
            text.utf8MarkIgnored = marked;
            decodeCodePage(bytes, skip, text);
        }
    }
    joinLineEnds(text.utf8);
    return text;
}

bool ReadLicenceFile(const CStdStr& path, std::string& bytes) {
    std::FILE* file = platform::openFile(path, "rb");
    if (!file)
        return false;
    char buffer[8192];
    size_t count = 0;
    // Reads 8192-byte chunks until fread returns 0, at end of file or on error; ferror then tells
    // the two apart, and any bytes already read stay appended.
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, count);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}
