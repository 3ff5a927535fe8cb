/*
 * Tests FinishStep, which ends the set-up: FillDestination puts the chosen folder into the launch
 * command, StartSetupProgram starts the result, and Run copies the package first. The fill test
 * checks the text produced and also, through platform::splitCommandLine, the arguments a program
 * would get back from it. The run tests use the FinishStepRunTest fixture and read its page,
 * folders and log after each call.
 */
#include "FinishStep.h"

#include <vector>

#include <gtest/gtest.h>

#include "CopyFixtures.h"
#include "TestSupport.h"
#include "platform/Process.h"

namespace {

using copy_fixtures::FinishStepRunTest;
using copy_fixtures::writeProgram;
using testing_support::fileExists;

// Only the exact token %DestPath% followed by its backslash is replaced, and each destination here
// ends in a backslash, so one separator remains. A token is quoted only when the fill brings a
// blank into it, and blanks or tabs between tokens stay as written. In the /d= case the token ends
// in a backslash, which is doubled before the closing quote so that the quote still closes the
// argument.
TEST(FinishStepTest, FillsTheDestinationAndQuotesWhatGainsABlank) {
    const struct {
        const char* command;
        const char* destination;
        const char* expected;
    } cases[] = {
        {"%DestPath%\\Tools\\setup.exe", "C:\\Target\\", "C:\\Target\\Tools\\setup.exe"},
        {"%DestPath%\\setup.exe  /s", "C:\\Target\\", "C:\\Target\\setup.exe  /s"},
        {"%DestPath%\\setup.exe /s", "C:\\My Target\\", "\"C:\\My Target\\setup.exe\" /s"},
        {"%DestPath%\\setup.exe\t/d=%DestPath%\\", "C:\\My Target\\",
         "\"C:\\My Target\\setup.exe\"\t\"/d=C:\\My Target\\\\\""},
        // Quoted by the package: left as written.
        {"\"%DestPath%\\setup.exe\" /s", "C:\\My Target\\", "\"C:\\My Target\\setup.exe\" /s"},
        // Without its backslash the placeholder is not filled in.
        {"%DestPath%setup.exe", "C:\\My Target\\", "%DestPath%setup.exe"},
        {"%ExtrPath%\\setup.exe /s", "C:\\My Target\\", "%ExtrPath%\\setup.exe /s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(FinishStep::FillDestination(c.command, c.destination), c.expected);
    }
    // What the program is told is what the package meant.
    const CStdStr filled =
        FinishStep::FillDestination("%DestPath%\\setup.exe /d=%DestPath%\\", "C:\\My Target\\");
    EXPECT_EQ(platform::splitCommandLine(filled),
              (std::vector<CStdStr>{"C:\\My Target\\setup.exe", "/d=C:\\My Target\\"}));
}

// An empty command is still handed to the start, which fails and logs the error code with an empty
// message after it.
TEST_F(FinishStepRunTest, AnEmptyCommandStartsNothingAndSaysSo) {
    FinishStep::StartSetupProgram("", m_folders.targetFolder());
    EXPECT_TRUE(m_log.contains("DirDialog::OnFinish: The set-up program could not be started "
                               "(error 87): \n"));
}

// The copy runs first; with no source to read, no file is counted on the page and the launch
// command is not started.
TEST_F(FinishStepRunTest, AMissingSourceStartsNothing) {
    writeProgram(m_folders.dir().file("setup.sh"));
    m_strings.launchCommand = m_folders.dir().enginePath("setup.sh");

    FinishStep::Run(m_copy, m_page, m_strings, m_folders.targetFolder());
    EXPECT_EQ(m_page.total, 0);
    EXPECT_TRUE(m_log.contains("FileAction::GetDirFiles: Source path is invalid: "));
    EXPECT_TRUE(m_log.contains("FileAction::recursivelyCopyAllFiles: Source path is invalid: "));
    // The program would have been waited for: it did not run.
    EXPECT_FALSE(fileExists(m_folders.dir().file("ran.txt")));
}

} // namespace
