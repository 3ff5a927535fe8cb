/*
 * Checks the overwrite question: a question pane with the file name under it, and a left-aligned
 * row of five buttons whose ids are the answers. Every way of answering must end the dialog with
 * one of those ids. Answer shows the dialog modally, runs the given action from inside the modal
 * loop and returns what ShowModal gives back. The last test shows the dialog modeless instead.
 */
#include "OverWriteDialog.h"

#include <functional>

#include <gtest/gtest.h>

#include "PageTestSupport.h"

namespace {

class OverWriteDialogTest : public testing::Test {
protected:
    void SetUp() override {
        SetupStrings& s = m_strings;
        s.language = "en";
        s.overwriteFile = "The file <b>exists</b>. Replace it?";
        s.yesText = "Yes";
        s.yesToAllText = "Yes to All";
        s.noText = "No";
        s.noToAllText = "No to All";
        s.cancelText = "Cancel";
        // Set before any dialog is made so that each one inherits it, which the first test checks.
        m_frame.get()->SetFont(wxFont(wxFontInfo(10).FaceName("DejaVu Sans")));
    }

    // The answer the dialog gives when act runs on it once it is on the screen.
    int Answer(const std::function<void(OverWriteDialog*)>& act) {
        OverWriteDialog dialog(m_frame.get(), "Confirm File Replace", "driver.inf", m_strings);
        // Queued before ShowModal, so it runs inside the modal loop, waits until the dialog is on
        // screen and its pending events have run, then acts. The dialog stays on the stack until
        // ShowModal returns, so the captured reference holds.
        dialog.CallAfter([&] {
            WaitFor([&] { return dialog.IsShownOnScreen(); });
            RunEventsFor(50);
            act(&dialog);
        });
        return dialog.ShowModal();
    }

    SetupStrings m_strings;
    TopFrame m_frame;
};

TEST_F(OverWriteDialogTest, ShowsTheQuestionWithTheNameAndTheFiveAnswersInALeftAlignedRow) {
    OverWriteDialog dialog(m_frame.get(), "Confirm File Replace", "driver.inf", m_strings);
    dialog.Show(true);
    WaitFor([&] { return dialog.IsShownOnScreen(); });
    EXPECT_EQ(Utf8(dialog.GetTitle()), "Confirm File Replace");
    EXPECT_EQ(dialog.GetName(), "dialog");
    EXPECT_EQ(dialog.GetFont(), m_frame.get()->GetFont());
    EXPECT_EQ(PaneText(dialog.GetQuestionPane()), "The file exists. Replace it?\ndriver.inf");

    const HtmlButton* buttons[] = {dialog.GetYesButton(), dialog.GetYesToAllButton(),
                                   dialog.GetNoButton(), dialog.GetNoToAllButton(),
                                   dialog.GetCancelButton()};
    const struct {
        int id;
        const char* label;
    } expected[] = {{wxID_YES, "Yes"},
                    {wxID_YESTOALL, "Yes to All"},
                    {wxID_NO, "No"},
                    {wxID_NOTOALL, "No to All"},
                    {wxID_CANCEL, "Cancel"}};
    const wxRect pane = dialog.GetQuestionPane()->GetRect();
    // The pane spans x 5 to 574 and has an inclusive bottom of 54, so the buttons sit at y 65.
    // Each next button starts 11 past the inclusive right of the one before, a 10-pixel gap.
    EXPECT_EQ(pane, wxRect(5, 5, 570, 50));
    int left = 5;
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].label);
        EXPECT_EQ(buttons[i]->GetId(), expected[i].id);
        EXPECT_EQ(buttons[i]->GetLabelFace()->GetSource(), expected[i].label);
        const wxRect rect = buttons[i]->GetRect();
        EXPECT_EQ(rect.x, left);
        EXPECT_EQ(rect.y, pane.GetBottom() + 11);
        left = rect.GetRight() + 11;
    }
    // The row starts at the left edge and leaves the rest of the width empty.
    EXPECT_LT(dialog.GetCancelButton()->GetRect().GetRight() + 6, dialog.GetClientSize().x);
    // Cancel's right plus 6 falls short of 580, which shows the row is not stretched to the width.
    EXPECT_EQ(dialog.GetClientSize().x, 580);
    EXPECT_EQ(wxWindow::FindFocus(), dialog.GetYesButton());
    EXPECT_EQ(dialog.GetDefaultItem(), dialog.GetYesButton());
}

// Only %s takes the name; %d and %n stay as written, and %% gives a single %. The name's own %s,
// angle brackets and ampersand appear literally, not as a format or as markup.
TEST_F(OverWriteDialogTest, TheQuestionIsAGuardedFormatAndTheNameIsShownAsItIs) {
    m_strings.overwriteFile = "Replace %s? %d %n 100%%";
    OverWriteDialog dialog(m_frame.get(), "Confirm File Replace", "50%s <new> & old.txt",
                           m_strings);
    EXPECT_EQ(PaneText(dialog.GetQuestionPane()), "Replace 50%s <new> & old.txt? %d %n 100%\n%s");
}

// Enter gives the default answer, yes, while Escape and the close box give cancel, like the cancel
// button.
TEST_F(OverWriteDialogTest, EveryWayOfAnsweringEndsTheQuestionWithItsButtonsId) {
    const struct {
        const char* name;
        std::function<void(OverWriteDialog*)> act;
        int answer;
    } ways[] = {
        {"yes", [](OverWriteDialog* d) { d->GetYesButton()->Click(); }, wxID_YES},
        {"yes to all", [](OverWriteDialog* d) { d->GetYesToAllButton()->Click(); }, wxID_YESTOALL},
        {"no", [](OverWriteDialog* d) { d->GetNoButton()->Click(); }, wxID_NO},
        {"no to all", [](OverWriteDialog* d) { d->GetNoToAllButton()->Click(); }, wxID_NOTOALL},
        {"cancel", [](OverWriteDialog* d) { d->GetCancelButton()->Click(); }, wxID_CANCEL},
        {"Enter", [](OverWriteDialog* d) { TypeKey(d, WXK_RETURN); }, wxID_YES},
        {"Escape", [](OverWriteDialog* d) { TypeKey(d, WXK_ESCAPE); }, wxID_CANCEL},
        {"close box", [](OverWriteDialog* d) { d->Close(false); }, wxID_CANCEL},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        EXPECT_EQ(Answer(way.act), way.answer);
    }
}

// With no modal loop running, an answer hides the dialog and leaves its id as the return code.
TEST_F(OverWriteDialogTest, ShownModelessAnAnswerHidesItWithTheAnswerAsResult) {
    OverWriteDialog dialog(m_frame.get(), "Confirm File Replace", "driver.inf", m_strings);
    dialog.Show(true);
    WaitFor([&] { return dialog.IsShownOnScreen(); });
    dialog.GetNoToAllButton()->Click();
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_EQ(dialog.GetReturnCode(), wxID_NOTOALL);
}

} // namespace
