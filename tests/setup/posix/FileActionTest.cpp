// What the copy does with what only POSIX makes: names that differ only in case or hold
// characters Windows refuses, and links to folders.
#include "FileAction.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CopyFixtures.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using copy_fixtures::FileActionTest;
using testing_support::fileExists;
using testing_support::readFile;
using testing_support::writeFile;

// A folder the copy made held nothing before, but the system matches names ignoring case: a
// second name that differs from one already copied there only in case is asked about.
TEST_F(FileActionTest, ANameTheCopyWroteIntoAFolderItMadeIsAskedAboutAsAnExistingOne) {
    writeFile(m_folders.source("Sub/Readme.txt"), "first");
    writeFile(m_folders.source("Sub/README.TXT"), "second");
    writeFile(m_folders.source("Sub/other.txt"), "other");
    m_page.answers = {OVERWRITE_NO};

    EXPECT_TRUE(CopyTree());
    ASSERT_EQ(m_page.asked.size(), 1u);
    EXPECT_TRUE(CStdStr(m_page.asked[0]).EqualsNoCase("readme.txt"));
    EXPECT_EQ(testing_support::entriesOf(m_folders.target("Sub")),
              (std::set<std::string>{m_page.asked[0] == "Readme.txt" ? "README.TXT" : "Readme.txt",
                                     "other.txt"}));
}

TEST_F(FileActionTest, TheProgressLineShowsTheNameAsTextInAGuardedFormat) {
    m_strings.navFoot = "<b>%s</b> %d %s %n 100%%";
    writeFile(m_folders.source("R&D <1> 50%s.txt"), "x");
    EXPECT_TRUE(CopyTree());
    EXPECT_EQ(m_page.footers,
              (std::vector<std::string>{"<b>R&amp;D &lt;1&gt; 50%s.txt</b> %d %s %n 100%"}));
}

TEST_F(FileActionTest, FolderLinksInThePayloadAreNotFollowed) {
    writeFile(m_folders.source("a.txt"), "a");
    writeFile(m_folders.dir().file("outside/secret.txt"), "secret");
    fs::create_directory_symlink("..", m_folders.source("Loop"));
    fs::create_directory_symlink(m_folders.dir().file("outside"), m_folders.source("Elsewhere"));

    int files = 0;
    int folders = 0;
    EXPECT_TRUE(m_copy.GetDirFiles(m_folders.sourceFolder(), files, folders));
    EXPECT_EQ(files, 1);
    EXPECT_EQ(folders, 1);
    EXPECT_TRUE(CopyTree());
    EXPECT_EQ(readFile(m_folders.target("a.txt")), "a");
    EXPECT_FALSE(fileExists(m_folders.target("Loop")));
    EXPECT_FALSE(fileExists(m_folders.target("Elsewhere")));
    EXPECT_TRUE(m_log.contains("FileAction::recursivelyCopyAllFiles: Folder link not followed: " +
                               m_folders.dir().enginePath("pkg\\Loop") + "\n"));
}

TEST_F(FileActionTest, ASourceFolderNamedThroughALinkIsCopied) {
    writeFile(m_folders.source("a.txt"), "a");
    fs::create_directory_symlink(m_folders.source(), m_folders.dir().file("Payload"));
    EXPECT_TRUE(m_copy.recursivelyCopyAllFiles(m_folders.dir().enginePath("Payload"),
                                               m_folders.targetFolder()));
    EXPECT_EQ(readFile(m_folders.target("a.txt")), "a");
}

} // namespace
