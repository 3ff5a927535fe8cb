#include "platform/CodePage.h"

#include <gtest/gtest.h>

TEST(CodePageTest, CodePagesConvertBothWays) {
    struct Case {
        int codePage;
        std::u16string wide;
        std::string bytes;
    };
    const Case cases[] = {
        {1252, u"Gr\u00FC\u00DFe \u20AC",
         "Gr\xFC\xDF"
         "e \x80"},
        {932, u"\u65E5\u672C", "\x93\xFA\x96\x7B"},
        {1251, u"\u041C\u0438\u0440", "\xCC\xE8\xF0"},
        {65001, u"\u00FC\u65E5", "\xC3\xBC\xE6\x97\xA5"},
        // An unknown number reads as the western code page.
        {12345, u"\u00FC", "\xFC"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::wideToCodePage(c.wide, c.codePage), c.bytes) << c.codePage;
        EXPECT_EQ(platform::codePageToWide(c.bytes, c.codePage), c.wide) << c.codePage;
    }
}

// As the Windows conversions do: '?' for what the code page cannot hold
// (never a look-alike), U+FFFD for bytes that are no character.
TEST(CodePageTest, UnmappableAndInvalidInputIsReplacedNotDropped) {
    EXPECT_EQ(platform::wideToCodePage(u"a\u65E5b", 1252), "a?b");
    EXPECT_EQ(platform::wideToCodePage(u"\u0101", 1252), "?");
    // A lone surrogate is no character.
    EXPECT_EQ(platform::wideToCodePage(std::u16string(u"x") + char16_t(0xD800) + u"y", 1252),
              "x?y");
    EXPECT_EQ(platform::codePageToWide("\x81\x20", 932), u"\uFFFD ");
    EXPECT_EQ(platform::codePageToWide("ok\x82", 932), u"ok\uFFFD");
    EXPECT_EQ(platform::codePageToWide("\xC3(", 65001), u"\uFFFD(");
    EXPECT_EQ(platform::wideToAnsi(u""), "");
    EXPECT_EQ(platform::ansiToWide(""), u"");
    // The ANSI calls are those of the current code page.
    const std::u16string text = u"plain text";
    EXPECT_EQ(platform::ansiToWide(platform::wideToAnsi(text)), text);
    EXPECT_EQ(platform::wideToAnsi(text), platform::wideToCodePage(text, platform::ansiCodePage()));
}
