/*
 * Tests DecodeLicence, which turns a licence file's bytes into UTF-8. It reports the encoding it
 * chose, the code page of the language, how many sequences were no character, and the first line
 * that holds one. A byte order mark decides UTF-16 or UTF-8. Without a mark, the bytes are read as
 * UTF-8 when they are valid UTF-8 and in the language's code page when they are not. Line ends
 * come out as a single newline.
 */
#include "LicenceText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What the licence page makes of a file's bytes, and what it says of those that are no text.
// Windows' own table reads the five bytes Windows-1252 leaves out as the C1 controls of the same
// numbers; other tables call them no character.
bool systemKeepsC1Controls() {
    // One probe byte, decoded for German, whose table is 1252, shows which of the two behaviours
    // the system's conversion has.
    return DecodeLicence("\x81", "de").utf8 == "\xC2\x81";
}

// firstBadLine counts from 1 and is 0 when nothing was bad. A UTF-8 mark before bytes that are not
// UTF-8 is dropped and reported in utf8MarkIgnored, and the code page decodes the rest. An odd
// last byte of UTF-16 counts once as bad, and a lone surrogate counts as one on the line where it
// stands.
TEST(LicenceTextTest, ChoosesTheEncodingAndCountsWhatIsNoCharacter) {
    // The expectations for the left-out byte depend on the probe, so the table below holds on
    // either kind of system.
    const bool keepsC1 = systemKeepsC1Controls();
    const struct {
        const char* name;
        const char* language;
        std::string bytes;
        LicenceEncoding encoding;
        std::string utf8;
        size_t badCount;
        int firstBadLine;
        bool markIgnored;
    } cases[] = {
        {"UTF-8", "de", "a\r\nb\xC3\xBC\n", LicenceEncoding::Utf8, "a\nb\xC3\xBC\n", 0, 0, false},
        {"UTF-8 after its mark", "ja", "\xEF\xBB\xBFok", LicenceEncoding::Utf8, "ok", 0, 0, false},
        {"code page 1252", "de", "caf\xE9", LicenceEncoding::CodePage, "caf\xC3\xA9", 0, 0, false},
        {"a byte Windows-1252 leaves out", "de", "one\ntwo\r\nth\x81ree\n\x81",
         LicenceEncoding::CodePage,
         keepsC1 ? "one\ntwo\nth\xC2\x81ree\n\xC2\x81"
                 : "one\ntwo\nth\xEF\xBF\xBDree\n\xEF\xBF\xBD",
         keepsC1 ? 0u : 2u, keepsC1 ? 0 : 3, false},
        {"a mark before code-page bytes", "de",
         "\xEF\xBB\xBF"
         "caf\xE9",
         LicenceEncoding::CodePage, "caf\xC3\xA9", 0, 0, true},
        {"Shift-JIS cut in a character", "ja", "\x93\xfa\n\x82", LicenceEncoding::CodePage,
         "\xE6\x97\xA5\n\xEF\xBF\xBD", 1, 2, false},
        {"UTF-16LE", "de",
         std::string("\xFF\xFE"
                     "a\0\n\0b\0",
                     8),
         LicenceEncoding::Utf16LE, "a\nb", 0, 0, false},
        {"UTF-16BE with a pair", "de", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6),
         LicenceEncoding::Utf16BE, "\xF0\x9F\x98\x80", 0, 0, false},
        {"UTF-16 with a lone surrogate on line 2", "de",
         std::string("\xFF\xFE"
                     "a\0\n\0\x00\xD8",
                     8),
         LicenceEncoding::Utf16LE, "a\n\xEF\xBF\xBD", 1, 2, false},
        {"UTF-16 with an odd last byte", "de",
         std::string("\xFF\xFE"
                     "a\0b",
                     5),
         LicenceEncoding::Utf16LE, "a", 1, 1, false},
        {"an overlong form is no UTF-8", "de", "\xC0\xAF", LicenceEncoding::CodePage,
         "\xC3\x80\xC2\xAF", 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LicenceText text = DecodeLicence(c.bytes, c.language);
        EXPECT_EQ(text.encoding, c.encoding);
        EXPECT_EQ(text.utf8, c.utf8);
        EXPECT_EQ(text.badCount, c.badCount);
        EXPECT_EQ(text.firstBadLine, c.firstBadLine);
        EXPECT_EQ(text.utf8MarkIgnored, c.markIgnored);
    }
    // Japanese gets code page 932, and a code the table does not know falls back to 1252.
    EXPECT_EQ(DecodeLicence("x", "ja").codePage, 932);
    EXPECT_EQ(DecodeLicence("x", "xx").codePage, 1252);
}

} // namespace
