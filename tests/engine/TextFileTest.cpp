/*
 * Checks how TextFile reads and writes text in ANSI or UTF-16LE, and how it picks one of them from
 * a leading FF FE mark. Cases are mostly tables: each writes raw bytes to a temporary file, runs
 * the engine call and compares lines, bytes or captured log text. Reading strips line ends and
 * converts UTF-16 into the code page that WesternLocale sets. Writing turns LF into CR LF and puts
 * a mark only at the start of a new UTF-16 file. Failures come back as false and, in some cases, a
 * log line.
 */
#include "TextFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "TextFileFixtures.h"

using testing_support::LogCapture;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

using namespace text_file_fixtures;

// Only the exact pair FF FE means UTF-16LE. A single FF, the reversed FE FF and an empty file all
// read as ANSI, and a file that cannot be opened gives 0.
TEST(TextFileTest, DetectEncodingLooksOnlyAtTheFirstTwoBytes) {
    TempDir dir;
    const std::pair<std::string, int> cases[] = {
        {"", ENCODING_ANSI},
        {"\xFF", ENCODING_ANSI},
        {"\xFE\xFF", ENCODING_ANSI},
        {"\xFF\xFE", ENCODING_UTF16LE},
        {"\xFF\xFEx", ENCODING_UTF16LE},
        {"ab", ENCODING_ANSI},
    };
    for (const auto& [bytes, encoding] : cases) {
        writeFile(dir.file("t.txt"), bytes);
        EXPECT_EQ(detectEncoding(dir.enginePath("t.txt")), encoding) << bytes;
    }
    EXPECT_EQ(detectEncoding(dir.enginePath("missing.txt")), 0);
}

TEST(TextFileTest, ReadsLinesOfBothEncodings) {
    // WesternLocale is held for the whole test because the UTF-16 cases expect their characters
    // mapped into a Western code page.
    WesternLocale locale;
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // Each line loses one trailing CR, so "b\r\r\n" gives "b\r", and a NUL cuts off the rest of
    // its line. A last line that is empty after this, as in "a\n\r" or "x\n\0y", is dropped, but
    // an empty line ended by LF is kept. UTF-16 units with no code-page character become '?', and
    // so does 0x0A00, which is not read as LF. A final odd byte is ignored.
    const Case cases[] = {
        {"LF at the end", "a\nb\n", {"a", "b"}},
        {"blank line inside", "a\n\nb\n", {"a", "", "b"}},
        {"one CR removed", "a\r\nb\r\r\n", {"a", "b\r"}},
        {"no line end", "only", {"only"}},
        {"empty file", "", {}},
        {"single LF", "\n", {""}},
        {"lone CR at the end", "a\n\r", {"a"}},
        {"NUL ends the line", std::string("ab\0cd\nef", 8), {"ab", "ef"}},
        {"NUL first at the end", std::string("x\n\0y", 4), {"x"}},
        {"8-bit bytes kept", "\x81\xFF\xFE\n", {"\x81\xFF\xFE"}},
        {"UTF-16 CR LF, no final end", utf16(u"A\r\nB"), {"A", "B"}},
        {"UTF-16 mark only", utf16(u""), {}},
        {"UTF-16 to code page",
         utf16(u"Gr\u00FC\u00DFe\n\u20AC"),
         {"Gr\xFC\xDF"
          "e",
          "\x80"}},
        {"UTF-16 unmappable", utf16(u"a\u65E5b"), {"a?b"}},
        {"UTF-16 lone surrogate", utf16(std::u16string(u"x") + char16_t(0xD800)), {"x?"}},
        {"UTF-16 odd last byte", utf16(u"A\n") + "B", {"A"}},
        {"UTF-16 odd byte after text", utf16(u"A\nBC") + "D", {"A", "BC"}},
        {"UTF-16 NUL unit", utf16(std::u16string(u"a\0b\nc", 5)), {"a", "c"}},
        {"UTF-16 0x0A00 is no LF", utf16(u"\u0A00x"), {"?x"}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        writeFile(dir.file("t.txt"), c.bytes);
        EXPECT_EQ(readLines(dir.enginePath("t.txt")), c.lines) << c.what;
    }
}

// Given UTF16LE explicitly, the first two bytes are skipped as a mark even though they are "xx".
// That leaves "A\0\n\0B\0", which is A, LF, B.
TEST(TextFileTest, ExplicitUtf16DropsTwoBytesWithoutCheckingThem) {
    TempDir dir;
    writeFile(dir.file("t.txt"), std::string("xxA\0\n\0B\0", 8));
    EXPECT_EQ(readLines(dir.enginePath("t.txt"), ENCODING_UTF16LE),
              (std::vector<std::string>{"A", "B"}));
    // The same bytes read as ANSI stop at the first NUL of every line; the
    // last line is empty from its start and so is no line.
    EXPECT_EQ(readLines(dir.enginePath("t.txt"), ENCODING_ANSI), (std::vector<std::string>{"xxA"}));
}

// An empty path, or a missing file opened with ENCODING_DETECT, fails with an empty log. An ANSI
// open of a missing file fails with a logged message, and so does a write into a folder that does
// not exist. An unknown mode such as 7 is logged along with its number.
TEST(TextFileTest, OpenFailuresAndTheirMessages) {
    TempDir dir;
    writeFile(dir.file("there.txt"), "x\n");
    const CStdStr missing = dir.enginePath("missing.txt");
    const CStdStr there = dir.enginePath("there.txt");
    struct Case {
        CStdStr path;
        int mode;
        int encoding;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"", MODE_READ, ENCODING_ANSI, {}},
        {missing, MODE_READ, ENCODING_DETECT, {}},
        {missing, MODE_APPEND, ENCODING_DETECT, {}},
        {missing,
         MODE_READ,
         ENCODING_ANSI,
         {"TextFile::Open(", "): TextFile::Open: open of " + missing + " failed."}},
        {dir.enginePath("no\\such\\folder\\f.txt"),
         MODE_WRITE,
         ENCODING_ANSI,
         {"open of " + dir.enginePath("no\\such\\folder\\f.txt") + " failed."}},
        {there,
         7,
         ENCODING_DETECT,
         {"): " + there + " : attempted to open with an unknown mode: \n", "): 7\n"}},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        TextFile file;
        EXPECT_FALSE(file.Open(c.path, c.mode, c.encoding)) << c.path;
        // Messages are checked as substrings of the captured log, so each case lists only the
        // parts it relies on.
        for (const std::string& message : c.messages)
            EXPECT_TRUE(capture.contains(message)) << capture.text();
        if (c.messages.empty()) {
            EXPECT_EQ(capture.text(), "") << c.path;
        }
    }
}

// A TextFile that was never opened counts as having an unsupported encoding. Open in append mode
// accepts encoding 5, but WriteString then refuses it and the file keeps its bytes.
TEST(TextFileTest, UnsupportedEncodingIsRefused) {
    TempDir dir;
    writeFile(dir.file("t.txt"), "x\n");
    LogCapture capture;
    TextFile never;
    CStdStr line = "old";
    EXPECT_FALSE(never.ReadString(line));
    EXPECT_TRUE(capture.contains("TextFile::ReadString("));
    EXPECT_TRUE(capture.contains("unsupported encoding type!"));

    TextFile odd;
    ASSERT_TRUE(odd.Open(dir.enginePath("t.txt"), MODE_APPEND, 5));
    // Clearing the capture here means only WriteString's message is checked.
    capture.clear();
    EXPECT_FALSE(odd.WriteString("y\n"));
    EXPECT_TRUE(capture.contains("TextFile::WriteString("));
    odd.Close();
    EXPECT_EQ(readFile(dir.file("t.txt")), "x\n");
}

// Every LF becomes CR LF, even one that already follows a CR. Empty text returns false. Write mode
// truncates an existing file. A new UTF-16 file, whether opened for write or append, starts with
// the mark, but appending to an existing file adds none. With ENCODING_DETECT, append takes the
// encoding the existing file already has.
TEST(TextFileTest, WritesLineEndsAndMarks) {
    WesternLocale locale;
    struct Case {
        const char* what;
        std::string existing; // "-" for no file
        int mode;
        int encoding;
        CStdStr text;
        bool written;
        std::string bytes;
    };
    const Case cases[] = {
        {"LF becomes CR LF", "-", MODE_WRITE, ENCODING_ANSI, "x\n", true, "x\r\n"},
        {"CR LF becomes CR CR LF", "-", MODE_WRITE, ENCODING_ANSI, "a\r\nb", true, "a\r\r\nb"},
        {"empty text", "-", MODE_WRITE, ENCODING_ANSI, "", false, ""},
        {"write truncates", "old", MODE_WRITE, ENCODING_ANSI, "n", true, "n"},
        {"UTF-16 gets its mark", "-", MODE_WRITE, ENCODING_UTF16LE, "A\xFC\n", true,
         utf16(u"A\u00FC\r\n")},
        {"append to a missing file marks it", "-", MODE_APPEND, ENCODING_UTF16LE, "A", true,
         utf16(u"A")},
        {"append to a file adds no mark", utf16(u"A"), MODE_APPEND, ENCODING_UTF16LE, "B", true,
         utf16(u"AB")},
        {"append detects the file's encoding", utf16(u"A"), MODE_APPEND, ENCODING_DETECT, "B\n",
         true, utf16(u"AB\r\n")},
        {"append in ANSI", "a\r\n", MODE_APPEND, ENCODING_ANSI, "b\n", true, "a\r\nb\r\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (c.existing != "-")
            writeFile(dir.file("t.txt"), c.existing);
        TextFile file;
        ASSERT_TRUE(file.Open(dir.enginePath("t.txt"), c.mode, c.encoding)) << c.what;
        EXPECT_EQ(file.WriteString(c.text), c.written) << c.what;
        // Close returns 0 on success, and the bytes are compared only after it.
        EXPECT_EQ(file.Close(), 0);
        EXPECT_EQ(readFile(dir.file("t.txt")), c.bytes) << c.what;
    }
}

TEST(TextFileTest, WrittenUtf16ReadsBack) {
    WesternLocale locale;
    TempDir dir;
    TextFile file;
    ASSERT_TRUE(file.Open(dir.enginePath("t.txt"), MODE_WRITE, ENCODING_UTF16LE));
    EXPECT_TRUE(file.WriteString("first \xE9\nsecond\n"));
    // Open is called on a file still open for writing, and what was written must read back, so
    // this Open has to finish the write first.
    EXPECT_TRUE(file.Open(dir.enginePath("t.txt"), MODE_READ, ENCODING_DETECT));
    EXPECT_EQ(file.GetEncoding(), ENCODING_UTF16LE);
    CStdStr line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "first \xE9");
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "second");
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_EQ(file.Close(), 0);
    // A second Close also returns 0.
    EXPECT_EQ(file.Close(), 0);
}
