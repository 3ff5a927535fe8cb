// The finishing step with set-up programs that are shell scripts.
#include "FinishStep.h"

#include <string>

#include <gtest/gtest.h>

#include "CopyFixtures.h"
#include "TestSupport.h"
#include "platform/FaultInjection.h"
#include "platform/WinError.h"

namespace {

using copy_fixtures::FinishStepRunTest;
using copy_fixtures::firstLine;
using copy_fixtures::waitForFile;
using copy_fixtures::writeProgram;
using testing_support::fileExists;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// Starts the program outside the destination and expects the call to return only once it has
// finished: the script sleeps half a second before writing ran.txt, so a start that did not wait
// would find no file. The command comes back unchanged.
TEST_F(FinishStepRunTest, AProgramInThePackageFolderIsWaitedFor) {
    const std::string program = m_folders.dir().file("Package Folder/setup.sh");
    writeProgram(program, "sleep 0.5\n");
    const CStdStr command =
        "\"" + m_folders.dir().enginePath("Package Folder") + "\\setup.sh\" /quiet";
    EXPECT_EQ(FinishStep::StartSetupProgram(command, m_folders.targetFolder()), command);
    // It has run, in its own folder, by the time the start returns.
    ASSERT_TRUE(fileExists(m_folders.dir().file("Package Folder/ran.txt")));
    EXPECT_EQ(firstLine(m_folders.dir().file("Package Folder/ran.txt")),
              m_folders.dir().file("Package Folder"));
}

// The script polls for the file "go" up to 200 times, 0.05 seconds apart. A start that waited
// would return only after that loop ended and ran.txt was written, which the check below would
// catch.
TEST_F(FinishStepRunTest, AProgramInTheDestinationIsStartedWithoutWaiting) {
    TempDir target;
    const std::string folder = target.file("My Target");
    // Runs on only once the test lets it, which it cannot while the start waits.
    writeProgram(folder + "/Tools/setup.sh", "for i in $(seq 200); do [ -e \"" + target.file("go") +
                                                 "\" ] && break; sleep 0.05; done\n");
    const CStdStr destination = target.enginePath("My Target") + "\\";

    // The backslash at the end of the destination and the one after %DestPath% come out as a
    // single backslash, and the expanded path comes back wrapped in quotes.
    EXPECT_EQ(FinishStep::StartSetupProgram("%DestPath%\\Tools\\setup.sh", destination),
              "\"" + destination + "Tools\\setup.sh\"");
    EXPECT_FALSE(fileExists(folder + "/Tools/ran.txt"));
    writeFile(target.file("go"), "");
    ASSERT_TRUE(waitForFile(folder + "/Tools/ran.txt"));
    EXPECT_EQ(firstLine(folder + "/Tools/ran.txt"), folder + "/Tools");
}

// The payload holds three files, the script among them, and that is the range the page is given.
TEST_F(FinishStepRunTest, CountsShowsTheGaugeCopiesAndStarts) {
    writeFile(m_folders.source("a.txt"), "a");
    writeFile(m_folders.source("b.txt"), "b");
    writeProgram(m_folders.source("Tools/setup.sh"));
    m_strings.launchCommand = "%DestPath%\\Tools\\setup.sh";

    FinishStep::Run(m_copy, m_page, m_strings, m_folders.targetFolder());
    EXPECT_EQ(m_page.total, 3);
    ASSERT_FALSE(m_page.progressValues.empty());
    EXPECT_EQ(m_page.progressValues.back(), 2); // the gauge ends at 2 of 3
    EXPECT_EQ(readFile(m_folders.target("a.txt")), "a");
    // The program lies in the destination, so it is started without waiting and the test must poll
    // for its output.
    ASSERT_TRUE(waitForFile(m_folders.target("Tools/ran.txt")));
    EXPECT_EQ(firstLine(m_folders.target("Tools/ran.txt")), m_folders.target("Tools"));
}

TEST_F(FinishStepRunTest, ACopyInWhichEveryFileFailedStillStarts) {
    writeFile(m_folders.source("a.txt"), "a");
    writeProgram(m_folders.dir().file("setup.sh"));
    m_strings.launchCommand = m_folders.dir().enginePath("setup.sh");
    platform::FaultScope faults;
    // Every CopyFile call fails with a full disk, so nothing reaches the destination.
    platform::injectFault({platform::FileOperation::CopyFile, winerr::DISK_FULL, "", 1, true});

    FinishStep::Run(m_copy, m_page, m_strings, m_folders.targetFolder());
    EXPECT_FALSE(fileExists(m_folders.target("a.txt")));
    // The program lies outside the destination, so it has been waited for and its file is already
    // there.
    EXPECT_TRUE(fileExists(m_folders.dir().file("ran.txt")));
}

} // namespace
