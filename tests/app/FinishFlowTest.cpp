// The folder page's finish: the copy it runs with the gauge, the progress line and the overwrite
// questions, and the page's end once the copy is done.
#include "DirDialog.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CopyTestSupport.h"
#include "OverWriteDialog.h"
#include "PageTestSupport.h"
#include "TestSupport.h"

namespace {

using testing_support::LogCapture;
using testing_support::occurrences;
using testing_support::readFile;
using testing_support::writeFile;

// A folder page whose folder chooser and overwrite questions the test answers; during runs at
// each question.
class AnsweredDirDialog : public DirDialog {
public:
    AnsweredDirDialog(wxWindow* parent, const wxString& title, const SetupStrings& strings)
        : DirDialog(parent, title, strings) {}

    wxString chosenFolder;
    std::deque<int> answers;
    std::vector<wxString> asked;
    std::function<void()> during;

protected:
    wxString AskForFolder(wxWindow*, const wxString&, const wxString&) override {
        return chosenFolder;
    }
    int AskOverwrite(const wxString& fileName) override {
        asked.push_back(fileName);
        if (during)
            during();
        const int answer = answers.empty() ? wxID_CANCEL : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return answer;
    }
};

// The open overwrite question, if any.
OverWriteDialog* OpenQuestion() {
    for (wxWindow* window : wxTopLevelWindows) {
        auto* question = dynamic_cast<OverWriteDialog*>(window);
        if (question && question->IsModal())
            return question;
    }
    return nullptr;
}

class FinishFlowTest : public testing::Test {
protected:
    void SetUp() override {
        SetupStrings& s = m_strings;
        s.language = "en";
        s.navFoot = "Copying <i>%s</i>";
        s.overwriteFileTitle = "Confirm File Replace";
        s.overwriteFile = "Replace it?";
        s.sourceDir = m_folders.sourceFolder();
        s.navDefaultDir = m_folders.dir().enginePath("Target");
        writeFile(m_folders.source("a.txt"), "new a");
        writeFile(m_folders.source("b.txt"), "new b");
        writeFile(m_folders.source("Sub/c.txt"), "new c");
        writeFile(m_folders.target("b.txt"), "old b");
        // Older than the package's, so that a yes replaces it.
        std::filesystem::last_write_time(m_folders.target("b.txt"),
                                         std::filesystem::file_time_type::clock::now() -
                                             std::chrono::hours(1));
    }

    template <typename Page> Page* Open(TopFrame* frame = nullptr) {
        auto* page = new Page((frame ? *frame : m_frame).get(), "Destination", m_strings);
        page->Show(true);
        WaitFor([page] { return page->IsShownOnScreen(); });
        RunEventsFor(50);
        return page;
    }

    CopyFolders m_folders;
    // Outlives the pages, which the frame takes with it.
    SetupStrings m_strings;
    TopFrame m_frame;
};

TEST_F(FinishFlowTest, FinishCopiesAsksAboutTheExistingFileShowsTheProgressAndEnds) {
    DirDialog* page = Open<DirDialog>();
    PageEnds ends(page);
    bool sawQuestion = false;
    std::function<void()> answerNo = [&] {
        OverWriteDialog* question = OpenQuestion();
        if (!question) {
            page->CallAfter(answerNo);
            return;
        }
        sawQuestion = true;
        EXPECT_EQ(question->GetParent(), page);
        EXPECT_EQ(Utf8(question->GetTitle()), "Confirm File Replace");
        EXPECT_EQ(PaneText(question->GetQuestionPane()), "Replace it?\nb.txt");
        // Meanwhile the page shows the file handled before.
        EXPECT_TRUE(page->GetProgressGauge()->IsShown());
        EXPECT_EQ(page->GetProgressGauge()->GetRange(), 3);
        EXPECT_EQ(PaneText(page->GetFootPane()), "Copying a.txt");
        EXPECT_FALSE(page->GetFinishButton()->IsEnabled());
        question->GetNoButton()->Click();
    };
    page->CallAfter(answerNo);
    page->GetFinishButton()->Click();

    EXPECT_TRUE(sawQuestion);
    EXPECT_EQ(page->GetProgressGauge()->GetValue(), 2);
    EXPECT_EQ(PaneText(page->GetFootPane()), "Copying c.txt");
    EXPECT_EQ(readFile(m_folders.target("a.txt")), "new a");
    EXPECT_EQ(readFile(m_folders.target("b.txt")), "old b");
    EXPECT_EQ(readFile(m_folders.target("Sub/c.txt")), "new c");
    EXPECT_EQ(ends.results(), std::vector<int>{wxID_OK});
}

TEST_F(FinishFlowTest, NothingStartsTheCopyAgainOrEndsThePageWhileItRuns) {
    auto* page = Open<AnsweredDirDialog>();
    PageEnds ends(page);
    page->answers = {wxID_YES};
    page->during = [&] {
        page->Close(false);
        page->GetCancelButton()->Click();
        // A click that was waiting when the copy began reaches the handler all the same.
        wxCommandEvent finish(wxEVT_BUTTON, wxID_OK);
        finish.SetEventObject(page->GetFinishButton());
        page->ProcessWindowEvent(finish);
        TypeKey(page, WXK_ESCAPE);
        EXPECT_TRUE(ends.results().empty());
    };
    page->GetFinishButton()->Click();
    EXPECT_EQ(page->asked, std::vector<wxString>{"b.txt"});
    EXPECT_EQ(readFile(m_folders.target("b.txt")), "new b");
    EXPECT_EQ(ends.results(), std::vector<int>{wxID_OK});
}

// The page paints now and then, not for every file: whenever it does, the gauge and the progress
// line must agree, and the copy must end with both on the last file.
TEST_F(FinishFlowTest, ManyFilesEndOnTheLastFileAndEveryPaintShowsGaugeAndLineInStep) {
    const int files = 400;
    const auto name = [](int index) {
        char text[32];
        std::snprintf(text, sizeof text, "f%03d.txt", index);
        return std::string(text);
    };
    m_strings.sourceDir = m_folders.dir().enginePath("Many");
    for (int index = 0; index < files; ++index)
        writeFile(m_folders.dir().file("Many/" + name(index)), "x");
    std::vector<std::pair<int, std::string>> painted;
    // The page stays after its end: it goes, with its paint handler, before what that writes to.
    TopFrame frame;
    DirDialog* page = Open<DirDialog>(&frame);
    PageEnds ends(page);
    page->GetFootPane()->Bind(wxEVT_PAINT, [&painted, page](wxPaintEvent& event) {
        event.Skip();
        painted.emplace_back(page->GetProgressGauge()->GetValue(), PaneText(page->GetFootPane()));
    });
    page->GetFinishButton()->Click();

    EXPECT_EQ(page->GetProgressGauge()->GetValue(), files - 1);
    EXPECT_EQ(PaneText(page->GetFootPane()), "Copying " + name(files - 1));
    ASSERT_FALSE(painted.empty());
    for (const auto& [gauge, line] : painted) {
        if (!line.empty()) {
            EXPECT_EQ(line, "Copying " + name(gauge));
        }
    }
    EXPECT_EQ(ends.results(), std::vector<int>{wxID_OK});
}

// An empty field would make the destination the root. Until a folder is chosen the package
// folder is one that lists nothing, so that a finish that went ahead would show in the log and
// the run's end, not in a copy into the root.
TEST_F(FinishFlowTest, EnterWithoutAFolderInTheFieldCopiesNothingAndThePageWaitsForOne) {
    const CStdStr package = m_strings.sourceDir;
    const char* const noFolder =
        "DirDialog::OnFinish: The folder field is empty or blank, so there is no destination; "
        "nothing is copied and the page waits for a folder.\n";
    const char* const fields[] = {"", "   ", " \t "};
    int run = 0;
    for (const char* field : fields) {
        SCOPED_TRACE("field \"" + std::string(field) + "\"");
        m_strings.navDefaultDir = field;
        m_strings.sourceDir = m_folders.dir().enginePath("Nothing");
        LogCapture log;
        TopFrame frame;
        auto* page = Open<AnsweredDirDialog>(&frame);
        PageEnds ends(page);
        wxTextCtrl* text = page->GetPathText();

        TypeKey(page, WXK_RETURN);
        ASSERT_TRUE(ends.results().empty());
        EXPECT_EQ(log.text(), noFolder);
        EXPECT_FALSE(page->GetProgressGauge()->IsShown());
        for (wxWindow* button :
             {page->GetBrowseButton(), page->GetFinishButton(), page->GetCancelButton()})
            EXPECT_TRUE(button->IsEnabled());
        EXPECT_EQ(wxWindow::FindFocus(), text);
        EXPECT_EQ(text->GetStringSelection(), text->GetValue());

        // Enter again, now with the focus in the field, after a folder has been chosen.
        const std::string target = "Chosen" + std::to_string(++run);
        page->chosenFolder = wxString::FromUTF8(m_folders.dir().file(target));
        page->GetBrowseButton()->Click();
        m_strings.sourceDir = package;
        TypeKey(page, WXK_RETURN);
        EXPECT_EQ(ends.results(), std::vector<int>{wxID_OK});
        EXPECT_EQ(occurrences(log.text(), noFolder), 1u);
        EXPECT_EQ(readFile(m_folders.dir().file(target + "/a.txt")), "new a");
        EXPECT_EQ(readFile(m_folders.dir().file(target + "/Sub/c.txt")), "new c");
    }
}

} // namespace
