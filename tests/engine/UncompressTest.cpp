// What a package's compressed files give on every platform: the same files
// installed, the same cabinets refused, and nothing left behind.
#include "Uncompress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "CompressFixtures.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using compress_fixtures::fixture;
using compress_fixtures::original;
using testing_support::readFile;
using testing_support::writeFile;
// Names in UTF-8, whatever form the system's calls take them in.
using Contents = std::map<std::string, std::string>;

// Through the path itself: a narrow path would be read in another code page
// than the one it was written in.
std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class UncompressTest : public ::testing::Test {
protected:
    UncompressTest()
        : m_tmpdir("TMPDIR", m_dir.file("temp").c_str()), m_tmp("TMP", m_dir.file("temp").c_str()),
          m_temp("TEMP", m_dir.file("temp").c_str()) {
        for (const char* folder : {"temp", "source", "installed"})
            fs::create_directories(m_dir.file(folder));
    }

    std::string file(const std::string& relative) const { return m_dir.file(relative); }
    CStdStr engine(const std::string& relative) const { return m_dir.enginePath(relative); }

    PathObject source(const std::string& fixtureName) const {
        const std::string name = fs::path(fixtureName).filename().string();
        writeFile(file("source/" + name), readFile(fixture(fixtureName)));
        return PathObject(engine("source\\" + name));
    }

    Contents contentOf(const std::string& relative) const {
        Contents entries;
        for (const auto& entry : fs::directory_iterator(fs::u8path(file(relative))))
            entries[entry.path().filename().u8string()] = bytesOf(entry.path());
        return entries;
    }

    void setInstalled(const Contents& files) {
        fs::remove_all(file("installed"));
        fs::create_directories(file("installed"));
        for (const auto& [name, content] : files)
            std::ofstream(fs::u8path(file("installed")) / fs::u8path(name), std::ios::binary)
                << content;
    }

    bool uncompress(const PathObject& from, const CStdStr& folder = "installed") {
        m_destination = PathObject(engine(folder + "\\placeholder.bin"));
        m_installed = "untouched";
        return Uncompress::UncompressFile(from, m_destination, m_installed, false);
    }

    testing_support::TempDir m_dir;
    testing_support::LogCapture m_log;
    // The temporary folder each platform takes, where each expansion goes first.
    testing_support::ScopedEnvironment m_tmpdir;
    testing_support::ScopedEnvironment m_tmp;
    testing_support::ScopedEnvironment m_temp;
    PathObject m_destination;
    CStdStr m_installed;
};

// The setup library used to be asked again while the LZ library held the
// source open, which Wine's refuses.
TEST_F(UncompressTest, EachKindInstallsOverTheOldFileUnderItsStoredName) {
    const std::string readme = original("readme.txt");
    const std::pair<const char*, Contents> cases[] = {
        {"setup.ex_", {{"setup.exe", original("setup.exe")}}},
        {"LongName.sy_", {{"LongName.sys", original("LongName.sys")}}},
        {"driver.cab", {{"driver.inf", original("driver.inf")}}},
        {"short-name.cab", {{"LONGNA~1.SYS", original("LongName.sys")}}},
        {"utf8-name.cab", {{"caf\xC3\xA9.txt", readme}}},
        {"originals/readme.txt", {{"readme.txt", readme}}},
    };
    for (const auto& [fixtureName, installed] : cases) {
        SCOPED_TRACE(fixtureName);
        setInstalled({{installed.begin()->first, "old content"}});
        ASSERT_TRUE(uncompress(source(fixtureName))) << m_log.text();
        EXPECT_EQ(contentOf("installed"), installed);
        EXPECT_EQ(m_installed, m_destination.getFullPath());
        EXPECT_TRUE(contentOf("temp").empty());
    }
}

// What one system's setup library would expand and the other's not is
// refused on both: the header decides. Wine's reports success for some damaged
// cabinets and writes an empty or partial file.
TEST_F(UncompressTest, CabinetsOfAnotherKindOrDamagedAreRefusedOnEverySystem) {
    const std::pair<const char*, const char*> cases[] = {
        {"stored.cab", "Could not get stored.cab uncompressed \n"},
        {"lzx.cab", "Could not get lzx.cab uncompressed \n"},
        {"two-files.cab", "Could not get two-files.cab uncompressed \n"},
        {"not-utf8-name.cab", "No usable file name in the first 320 bytes of "},
        {"truncated-entry.cab", "failed with error code 13\n"},
        {"truncated.cab", ""},
        {"corrupt-data.cab", ""},
        {"huge-length.cab", "failed with error code 13\n"},
    };
    const Contents before = {{"readme.txt", "old readme"}, {"driver.inf", "old driver"}};
    for (const auto& [fixtureName, message] : cases) {
        SCOPED_TRACE(fixtureName);
        setInstalled(before);
        m_log.clear();
        const PathObject from = source(fixtureName);
        EXPECT_FALSE(uncompress(from));
        EXPECT_TRUE(m_log.contains(message)) << m_log.text();
        EXPECT_TRUE(m_log.contains("could not uncompress file " + from.getFullPath() + ".\n"));
        EXPECT_EQ(m_installed, "untouched");
        EXPECT_EQ(contentOf("installed"), before);
        EXPECT_TRUE(contentOf("temp").empty());
    }
}

TEST_F(UncompressTest, APathNoSystemTakesIsRefusedBeforeAnythingIsWritten) {
    const CStdStr folder = "installed\\" + CStdStr(300, 'f');
    EXPECT_FALSE(uncompress(source("setup.ex_"), folder));
    EXPECT_TRUE(
        m_log.contains("Path " + engine(folder + "\\setup.exe") + " is too long for the system.\n"))
        << m_log.text();
    EXPECT_FALSE(m_log.contains("could not uncompress"));
    EXPECT_TRUE(contentOf("installed").empty());
    EXPECT_TRUE(contentOf("temp").empty());
}

} // namespace
