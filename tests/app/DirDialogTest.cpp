/*
 * Checks the folder page DirDialog: its texts, its layout with the progress gauge hidden, its
 * focus and Tab order, and how it ends. It also checks how its folder chooser is set up and how
 * the chooser's answer or a cancel lands in the field. AnsweredDirDialog replaces the chooser
 * through the AskForFolder override, giving scripted answers and recording each call. ChooserWatch
 * is a modal-dialog hook that catches the toolkit's real chooser, so one GTK-only test can cancel
 * it. The fixture fills SetupStrings and gives the frame a fixed font before each test. Pages are
 * parented to the frame, which destroys them.
 */
#include "DirDialog.h"

#include <gtest/gtest.h>
#include <wx/dirdlg.h>
#include <wx/modalhook.h>
#include <wx/platinfo.h>
#include <wx/timer.h>

#include "PageLayout.h"
#include "PageTestSupport.h"

namespace {

// A folder in engine form as the system writes it: /opt/Vendor on Linux, \\opt\\Vendor on
// Windows.
wxString Native(const char* enginePath) {
    return DisplayFolder(enginePath, "");
}

// A folder page whose chooser is answered by the test; it records how the chooser was set up.
class AnsweredDirDialog : public DirDialog {
public:
    AnsweredDirDialog(wxWindow* parent, const wxString& title, const SetupStrings& strings)
        : DirDialog(parent, title, strings) {}

    std::vector<wxString> answers; // taken in turn; empty means cancel
    std::vector<wxString> startFolders;
    wxString chooserMessage;
    wxWindow* chooserParent = nullptr;

protected:
    // Answers are used up from the front, one per click. Once the list is empty, every click
    // returns an empty string, which the page takes as a cancel. Each call's start folder is kept,
    // while the message and parent keep only the last call's values.
    wxString AskForFolder(wxWindow* parent, const wxString& message,
                          const wxString& startFolder) override {
        startFolders.push_back(startFolder);
        chooserMessage = message;
        chooserParent = parent;
        wxString answer = answers.empty() ? wxString() : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        return answer;
    }
};

// Notes the toolkit's folder chooser when it opens modally.
class ChooserWatch : public wxModalDialogHook {
public:
    // Registering in the constructor and unregistering in the destructor keeps the hook active
    // exactly as long as the object, which is one test's scope.
    ChooserWatch() { Register(); }
    ~ChooserWatch() override { Unregister(); }

    wxDirDialog* chooser = nullptr;
    wxString message;

protected:
    int Enter(wxDialog* dialog) override {
        if (auto* found = dynamic_cast<wxDirDialog*>(dialog)) {
            chooser = found;
            message = found->GetMessage();
        }
        // wxID_NONE lets the dialog go on and show modally; any other id would end it at once with
        // that code.
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

class DirDialogTest : public testing::Test {
protected:
    void SetUp() override {
        SetupStrings& s = m_strings;
        // "ja" is a language whose page texts are read in its own code page, which is why navHead
        // below is written in those bytes rather than in UTF-8.
        s.language = "ja";
        s.navHead = "<b>\x83\x74\x83\x48\x83\x8B\x83\x5F\x81\x5B</b>"; // "フォルダー", Shift-JIS
        s.navDefaultDir = "\\opt\\Vendor";
        s.navButton1 = "Browse...";
        s.navButton2 = "<b>Install</b>";
        s.navButton3 = "Cancel";
        s.navFoot = "Copying %s";
        s.dirBrowseText = "Choose a folder";
        // The page takes the frame's font, so a fixed face and size make the inherited font known
        // to the tests.
        m_frame.get()->SetFont(wxFont(wxFontInfo(10).FaceName("DejaVu Sans")));
    }

    // The page is created with new and owned by its parent window. Waiting until it is on screen,
    // then running events a little longer, lets layout and the initial focus settle before any
    // check.
    template <typename Page = DirDialog> Page* Open(wxWindow* parent = nullptr) {
        auto* page = new Page(parent ? parent : m_frame.get(), "Destination", m_strings);
        page->Show(true);
        WaitFor([page] { return page->IsShownOnScreen(); });
        RunEventsFor(50);
        return page;
    }

    // Outlives the pages, which the frame takes with it.
    SetupStrings m_strings;
    // This member is declared after m_strings, so it is destroyed first, together with the pages
    // that hold m_strings by reference.
    TopFrame m_frame;
};

TEST_F(DirDialogTest, ShowsItsTextsAndTheFolderInThePlatformsForm) {
    DirDialog* page = Open();
    EXPECT_EQ(Utf8(page->GetTitle()), "Destination");
    EXPECT_EQ(page->GetName(), "dialog");
    EXPECT_EQ(page->GetPathText()->GetValue(), Native("\\opt\\Vendor"));
    EXPECT_EQ(page->GetDestinationFolder(), "\\opt\\Vendor");
    EXPECT_FALSE(page->GetPathText()->IsEditable());
    EXPECT_EQ(PaneText(page->GetHeadPane()), "フォルダー");
    EXPECT_EQ(PaneText(page->GetFootPane()), ""); // the progress line waits for the copy
    EXPECT_EQ(page->GetBrowseButton()->GetLabelFace()->GetSource(), "Browse...");
    EXPECT_EQ(page->GetFinishButton()->GetLabelFace()->GetSource(), "<b>Install</b>");
    EXPECT_EQ(page->GetCancelButton()->GetLabelFace()->GetSource(), "Cancel");
    EXPECT_EQ(page->GetFinishButton()->GetId(), wxID_OK);
    EXPECT_EQ(page->GetCancelButton()->GetId(), wxID_CANCEL);
    EXPECT_NE(page->GetBrowseButton()->GetId(), wxID_ANY);
    EXPECT_EQ(page->GetFont(), m_frame.get()->GetFont());
    EXPECT_EQ(page->GetTextColour(), page->GetForegroundColour());
    EXPECT_EQ(page->GetPageBackgroundColour(), page->GetBackgroundColour());
}

TEST_F(DirDialogTest, LaysOutTheFolderRowTheHiddenGaugeAndTheButtons) {
    DirDialog* page = Open();
    const wxRect head = page->GetHeadPane()->GetRect();
    const wxRect path = page->GetPathText()->GetRect();
    const wxRect browse = page->GetBrowseButton()->GetRect();
    // The gauge's rectangle is read while the gauge is hidden, so it shows the place the gauge
    // keeps.
    const wxRect gauge = page->GetProgressGauge()->GetRect();
    const wxRect foot = page->GetFootPane()->GetRect();
    const wxRect finish = page->GetFinishButton()->GetRect();
    const wxRect cancel = page->GetCancelButton()->GetRect();
    const wxSize client = page->GetClientSize();

    // Together, these checks fix the client width at 5 + 300 + 11 + the browse button's width + 6,
    // which is 322 plus that button's width.
    EXPECT_EQ(head.GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(head.width, client.x);
    EXPECT_EQ(head.height, 50);
    EXPECT_EQ(path.GetPosition(), wxPoint(5, head.GetBottom() + 6));
    EXPECT_EQ(path.GetSize(), wxSize(300, 25));
    EXPECT_EQ(browse.x, path.GetRight() + 11);
    EXPECT_EQ(client.x, browse.GetRight() + 6);
    EXPECT_FALSE(page->GetProgressGauge()->IsShown());
    // A range of 5000 gives the gauge fine steps for the copy's progress.
    EXPECT_EQ(page->GetProgressGauge()->GetRange(), 5000);
    EXPECT_EQ(gauge.height, 20);
    EXPECT_EQ(foot.height, 50);
    EXPECT_EQ(foot.x, 5);
    EXPECT_EQ(foot.width, client.x - 10);
    // The hidden gauge keeps its place: the footer sits below it.
    EXPECT_EQ(foot.y, gauge.GetBottom() + 11);
    EXPECT_EQ(cancel.x, finish.GetRight() + 11);
    EXPECT_EQ(cancel.GetRight() + 6, client.x);
    EXPECT_EQ(client.y, cancel.GetBottom() + 6);

    // Showing the gauge moves nothing.
    page->GetProgressGauge()->Show(true);
    // Layout runs again so that any space the shown gauge claimed would show up in the rectangles
    // compared below.
    page->Layout();
    EXPECT_EQ(page->GetFootPane()->GetRect(), foot);
    EXPECT_EQ(page->GetClientSize(), client);
}

TEST_F(DirDialogTest, FinishHasTheFocusAndIsTheDefault) {
    DirDialog* page = Open();
    // With focus on Finish and Finish as the default item, Enter finishes at once, as
    // EnterFinishes checks.
    EXPECT_EQ(wxWindow::FindFocus(), page->GetFinishButton());
    EXPECT_EQ(page->GetDefaultItem(), page->GetFinishButton());
}

// The order Tab follows: the page's windows that take the focus from the keyboard, in the
// order of the page's children. The footer is a stop only while the copy shows a file in it.
TEST_F(DirDialogTest, KeyboardGoesThroughThePageInReadingOrder) {
    DirDialog* page = Open();
    const auto stops = [page] {
        std::vector<wxWindow*> found;
        for (wxWindow* child : page->GetChildren()) {
            // Only the page's direct children are looked at, in the order they were created, which
            // is the order Tab follows.
            if (child->CanAcceptFocusFromKeyboard())
                found.push_back(child);
        }
        return found;
    };
    EXPECT_EQ(stops(), (std::vector<wxWindow*>{page->GetHeadPane(), page->GetPathText(),
                                               page->GetBrowseButton(), page->GetFinishButton(),
                                               page->GetCancelButton()}));
    // Giving the footer text, as the copy does with its progress line, makes the footer a stop
    // between Browse and Finish.
    SetHtmlPaneText(page->GetFootPane(), "en", ReadPageColours(*page), "Copying a.txt");
    EXPECT_EQ(stops(), (std::vector<wxWindow*>{page->GetHeadPane(), page->GetPathText(),
                                               page->GetBrowseButton(), page->GetFootPane(),
                                               page->GetFinishButton(), page->GetCancelButton()}));
}

TEST_F(DirDialogTest, ChooserStartsOnTheDefaultAndACancelRestoresIt) {
    auto* page = Open<AnsweredDirDialog>();
    // The empty second answer stands for a cancel between two choices.
    page->answers = {Native("\\srv\\printers"), "", Native("\\home\\user\\drivers")};

    page->GetBrowseButton()->Click();
    EXPECT_EQ(page->GetPathText()->GetValue(), Native("\\srv\\printers"));
    EXPECT_EQ(page->GetDestinationFolder(), "\\srv\\printers");
    page->GetBrowseButton()->Click();
    // After a cancel the field shows the configured default again, not the folder chosen before.
    EXPECT_EQ(page->GetPathText()->GetValue(), Native("\\opt\\Vendor"));
    page->GetBrowseButton()->Click();
    EXPECT_EQ(page->GetPathText()->GetValue(), Native("\\home\\user\\drivers"));

    // Each time on the configured folder, never on the field's value.
    EXPECT_EQ(page->startFolders, std::vector<wxString>(3, Native("\\opt\\Vendor")));
    EXPECT_EQ(Utf8(page->chooserMessage), "Choose a folder");
    // The chooser is parented to the page's own parent, the frame, not to the page.
    EXPECT_EQ(page->chooserParent, m_frame.get());
    // Choosing or cancelling a folder leaves the frame running.
    EXPECT_FALSE(m_frame.Ended());
}

TEST_F(DirDialogTest, CancellingTheToolkitsChooserRestoresTheDefault) {
    // Only GTK's chooser is a toolkit dialog that the hook can see and end.
    if (wxPlatformInfo::Get().GetPortId() != wxPORT_GTK)
        GTEST_SKIP() << "Windows' folder chooser is the system's own, which no code in the "
                        "program can close";
    auto* page = Open<AnsweredDirDialog>();
    page->answers = {Native("\\srv\\printers")};
    page->GetBrowseButton()->Click();
    ASSERT_EQ(page->GetPathText()->GetValue(), Native("\\srv\\printers"));

    // Now the real chooser, closed the way its cancel button closes it.
    DirDialog* real = Open();
    ChooserWatch watch;
    wxTimer timer;
    // The timer fires while the chooser's modal loop runs. It waits until the chooser is modal,
    // stops itself so that it ends the chooser only once, then ends it with wxID_CANCEL, as the
    // chooser's cancel button would.
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (watch.chooser && watch.chooser->IsModal()) {
            timer.Stop();
            watch.chooser->EndModal(wxID_CANCEL);
        }
    });
    timer.Start(50);
    real->GetBrowseButton()->Click();
    // A null chooser here means no wxDirDialog was opened modally.
    ASSERT_NE(watch.chooser, nullptr);
    EXPECT_EQ(Utf8(watch.message), "Choose a folder");
    EXPECT_EQ(real->GetPathText()->GetValue(), Native("\\opt\\Vendor"));
}

TEST_F(DirDialogTest, AnEmptyDefaultAndACancelLeaveTheFieldEmpty) {
    m_strings.navDefaultDir = "";
    auto* page = Open<AnsweredDirDialog>();
    page->GetBrowseButton()->Click();
    // The cancel brings back the configured default, and with an empty default the field stays
    // empty.
    EXPECT_EQ(page->GetPathText()->GetValue(), "");
}

TEST_F(DirDialogTest, BlanksNameNoDestinationWhileARootStaysAsWritten) {
    const struct {
        const char* field;
        const char* destination;
    } cases[] = {
        {"", ""},
        {" \t  ", ""},
        // Chosen on purpose, the root is the root, in either form.
        {"/", "\\"},
        {"\\", "\\"},
    };
    DirDialog* page = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE("field \"" + std::string(c.field) + "\"");
        // Each case starts from the same page, so only the field's value decides the result:
        // blanks give no destination, and either slash form of the root gives the engine's "\".
        page->GetPathText()->SetValue(c.field);
        EXPECT_EQ(page->GetDestinationFolder(), c.destination);
    }
}

TEST_F(DirDialogTest, EnterFinishes) {
    DirDialog* page = Open();
    PageEnds ends(page);
    // Enter goes to the default item, Finish, whose id wxID_OK becomes the page's result.
    TypeKey(page, WXK_RETURN);
    EXPECT_EQ(ends.results(), std::vector<int>{wxID_OK});
}

TEST_F(DirDialogTest, EscapeCancelAndTheCloseBoxCancel) {
    const struct {
        const char* name;
        void (*act)(DirDialog*);
    } ways[] = {
        {"Escape", [](DirDialog* page) { TypeKey(page, WXK_ESCAPE); }},
        {"cancel", [](DirDialog* page) { page->GetCancelButton()->Click(); }},
        {"close box", [](DirDialog* page) { page->Close(false); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // Each way gets a fresh frame and page, so one ended page cannot affect the next way.
        TopFrame frame;
        auto* page = new DirDialog(frame.get(), "Destination", m_strings);
        PageEnds ends(page);
        page->Show(true);
        WaitFor([page] { return page->IsShownOnScreen(); });
        // All three ways, the Escape key, the Cancel button and a close that is not forced, must
        // end the page once with wxID_CANCEL.
        way.act(page);
        EXPECT_EQ(ends.results(), std::vector<int>{wxID_CANCEL});
    }
}

} // namespace
