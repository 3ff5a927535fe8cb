/*
 * Checks DebugLog, a file stream that writes only whole lines until flush or destruction and
 * appends a banner per run, and DebugLogger, which formats one message by its kind and mask.
 * Results are read back from a log file in a TempDir or from the text a LogCapture collected.
 * DebugLogger's layouts combine a time stamp, the source file name reduced from its path, and the
 * function and line that setLocation stored before the write.
 */
#include "DebugLog.h"

#include <gtest/gtest.h>

#include <regex>

#include "TestSupport.h"

using testing_support::LogCapture;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

// Writes one message through a logger with the given mask, located as FileOp would be.
void logAt(DebugLogger& logger, int kind, const char* message) {
    // setLocation comes before write; its line, path and function show up in the full and located
    // layouts.
    logger.setLocation(428, ".\\FileOp.cpp", "FileOp::GetTempFileNameA");
    logger.write(kind, "%s", message);
}

// Regex for the two-digit date and time stamp that begins the full layout.
const char* const kStamp = R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d)";

} // namespace

TEST(DebugLogTest, TextBeforeTheFileIsNamedIsDiscardedAtItsNewline) {
    TempDir dir;
    DebugLog log;
    // Text written before setFileName is dropped when its line ends, not kept back for the file.
    log << "early line" << std::endl;
    log.setFileName(dir.enginePath("a.log"));
    log << "late line" << std::endl;
    EXPECT_EQ(readFile(dir.file("a.log")), "late line\n");
}

TEST(DebugLogTest, PendingTextWaitsForNewlineFlushOrDestruction) {
    TempDir dir;
    {
        DebugLog log;
        log.setFileName(dir.enginePath("a.log"));
        log << "part";
        EXPECT_EQ(readFile(dir.file("a.log")), "");
        log << " one\npart two";
        EXPECT_EQ(readFile(dir.file("a.log")), "part one\n");
        log << " more";
        log.flush();
        EXPECT_EQ(readFile(dir.file("a.log")), "part one\npart two more");
        // The unfinished last line is written when log goes out of scope, with no newline added.
        log << "\nlast";
    }
    EXPECT_EQ(readFile(dir.file("a.log")), "part one\npart two more\nlast");
}

TEST(DebugLogTest, RunsAppendAndEachBannerStartsWithAStar) {
    TempDir dir;
    for (int run = 0; run < 2; ++run) {
        DebugLog log;
        // Each run opens the same file again; two banners in one file show that it is appended to,
        // not truncated.
        log.setFileName(dir.enginePath("RuZidiv.log"));
        log.writeHeader("Setup.exe", "", "", "Kendry: to Launch Application.");
    }
    const std::string text = readFile(dir.file("RuZidiv.log"));
    const std::string rule(71, '-');
    const std::regex banner("\\*\n/" + rule +
                            "\\\\\n\\| \\w+, \\w+ \\d\\d, \\d{4} [0-9:]+\n"
                            "\\| Setup.exe\n\\| Version: \n\\| \n"
                            "\\| Kendry: to Launch Application.\n\\\\" +
                            rule + "/\n");
    std::smatch match;
    std::string rest = text;
    int banners = 0;
    // Matching only at position 0 and ending with an empty rest proves the file holds exactly two
    // banners, with nothing before, between or after them.
    while (std::regex_search(rest, match, banner)) {
        EXPECT_EQ(match.position(0), 0);
        rest = match.suffix();
        ++banners;
    }
    EXPECT_EQ(banners, 2);
    EXPECT_EQ(rest, "");
}

TEST(DebugLogTest, KindsChooseTheirLayoutAndGate) {
    struct Case {
        std::uint32_t mask;
        int kind;
        std::string pattern; // empty: nothing written
    };
    const std::string full =
        std::string(kStamp) + ": FileOp.cpp:FileOp::GetTempFileNameA\\(428\\): msg\n";
    const std::string located = "FileOp::GetTempFileNameA\\(428\\): msg\n";
    // Under mask 0, LOG_ERROR, LOG_PLAIN and kinds 5, 32 and 64 are written. LOG_INFO and kinds 2,
    // 8 and 128 stay silent until their own mask bit is set. Bit 31 silences every kind tried,
    // even with all other bits set.
    const Case cases[] = {
        {0, LOG_ERROR, full},
        {0, LOG_INFO, ""},
        {1, LOG_INFO, full},
        {0, LOG_PLAIN, "msg\n"},
        {0, 2, ""},
        {2, 2, "<cgf>" + std::string(kStamp) + ": msg\n"},
        {4, 4, located},
        {8, 8, located},
        {0, 8, ""},
        {16, 16, "msg\n"},
        {128, 128, "msg\n"},
        {0, 128, ""},
        {0, 32, full},
        {0, 64, full},
        {0, 5, full},
        {0x80000000u, LOG_ERROR, ""},
        {0x80000000u, LOG_PLAIN, ""},
        {0xFFFFFFFFu, LOG_INFO, ""},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        DebugLogger logger(c.mask);
        logAt(logger, c.kind, "msg");
        const std::string text = capture.text();
        if (c.pattern.empty())
            EXPECT_EQ(text, "") << "mask " << c.mask << " kind " << c.kind;
        else
            EXPECT_TRUE(std::regex_match(text, std::regex(c.pattern)))
                << "mask " << c.mask << " kind " << c.kind << ": " << text;
    }
}

// Bit 31 gates only DebugLogger::write; text sent to theDebugLog still reaches the capture.
TEST(DebugLogTest, MaskWithBit31StillLetsTheStreamWrite) {
    LogCapture capture;
    DebugLogger logger(0x80000000u);
    logAt(logger, LOG_ERROR, "hidden");
    theDebugLog << "Kendry::OnInit: shown" << std::endl;
    EXPECT_EQ(capture.text(), "Kendry::OnInit: shown\n");
}

TEST(DebugLogTest, SourcePathIsReducedToItsFileName) {
    const std::pair<const char*, const char*> cases[] = {
        {" .\\FileOp.cpp ", "FileOp.cpp"},
        {"src/engine/Registry.cpp", "Registry.cpp"},
        {"C:Drive.cpp", "Drive.cpp"},
        {"", ""},
    };
    // Spaces around the path are dropped, and the name starts after the last backslash, slash or
    // colon; an empty path stays empty.
    for (const auto& [source, shown] : cases) {
        LogCapture capture;
        DebugLogger logger(0);
        logger.setLocation(7, source, "F");
        logger.write(LOG_ERROR, "m");
        EXPECT_NE(capture.text().find(std::string(": ") + shown + ":F(7): m\n"), std::string::npos)
            << capture.text();
    }
}

// A 1 MiB %s argument checks that the formatted text is not cut at any buffer size.
TEST(DebugLogTest, MessagesLongerThanAnyBufferAreWrittenWhole) {
    LogCapture capture;
    DebugLogger logger(0);
    const std::string big(1 << 20, 'q');
    logger.setLocation(1, "x.cpp", "f");
    logger.write(LOG_PLAIN, "%s|%s", big.c_str(), "end");
    EXPECT_EQ(capture.text(), big + "|end\n");
}
