/*
 * Checks how DebugLog behaves on this platform when its log path cannot be written normally. In
 * the cases shown, lines that cannot be written are lost while the stream stays good.
 */
#include "DebugLog.h"

#include <gtest/gtest.h>

#include <regex>
#include <sys/stat.h>
#include <unistd.h>

#include "TestSupport.h"

using testing_support::LogCapture;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

const char* const kStamp = R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d)";

} // namespace

// With a symbolic link planted at the log path, the file it points to must keep its bytes after a
// line is logged.
TEST(DebugLogTest, PlantedSymbolicLinkAtTheLogPathIsNotFollowed) {
    TempDir dir;
    testing_support::writeFile(dir.file("victim"), "precious\n");
    ASSERT_EQ(::symlink(dir.file("victim").c_str(), dir.file("RuZidiv.log").c_str()), 0);
    DebugLog log;
    log.setFileName(dir.enginePath("RuZidiv.log"));
    log << "attack" << std::endl;
    EXPECT_EQ(readFile(dir.file("victim")), "precious\n");
}

// A path inside a missing folder and a FIFO with no reader both drop the line, and the stream
// still reports good. Logging into the FIFO must also return rather than wait for a reader.
TEST(DebugLogTest, UnwritableLogLosesLinesSilently) {
    TempDir dir;
    DebugLog log;
    log.setFileName(dir.enginePath("missing-folder\\a.log"));
    log << "lost" << std::endl;
    EXPECT_TRUE(log.good());
    ASSERT_EQ(::mkfifo(dir.file("fifo.log").c_str(), 0600), 0);
    log.setFileName(dir.enginePath("fifo.log"));
    log << "not into a fifo" << std::endl; // must not block
    EXPECT_TRUE(log.good());
}
