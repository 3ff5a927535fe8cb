/*
 * Builds the overwrite question: a pane holding the question text with the escaped file name after
 * it, and a single row of five answer buttons below. Each button carries a standard id (wxID_YES,
 * wxID_YESTOALL, wxID_NO, wxID_NOTOALL, wxID_CANCEL). OnAnswer passes that id unchanged to
 * EndWith, so the dialog's result is the id of the pressed button. The close box ends it as
 * wxID_CANCEL. EndWith ends the modal loop, or stores the code and hides the dialog when it is
 * shown modeless.
 */
#include "OverWriteDialog.h"

#include <wx/sizer.h>

#include "GuardedFormat.h"
#include "HtmlPane.h"
#include "PageLayout.h"
#include "PageText.h"

namespace {

const int kQuestionWidth = 570;

// The question followed by a line break, a blank and the name. The name goes in as text: a
// "%" or "<" in it is shown, not read as format or markup.
CStdStr questionBody(const SetupStrings& strings, const wxString& fileName) {
    const CStdStr name = EscapeHtmlText(PageText::Encode(strings.language, fileName));
    // The name is the argument to "%s" and not part of the format. For example, the question
    // "Replace?" and the name "a<b.txt" give "Replace?<br> " followed by the escaped name.
    return GuardedFormat(strings.overwriteFile + "<br> %s", name);
}

} // namespace

OverWriteDialog::OverWriteDialog(wxWindow* parent, const wxString& title, const wxString& fileName,
                                 const SetupStrings& strings)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "dialog") {
    SetFont(parent->GetFont());
    const PageColours colours = ReadPageColours(*this);

    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    m_questionPane = MakeHtmlPane(this, FromDIP(kQuestionWidth), strings.language, colours,
                                  questionBody(strings, fileName));
    // The buttons are made in reading order, which is also the order the keyboard and screen
    // readers follow.
    m_yesButton = MakePageButton(this, wxID_YES, strings.language, strings.yesText);
    m_yesToAllButton = MakePageButton(this, wxID_YESTOALL, strings.language, strings.yesToAllText);
    m_noButton = MakePageButton(this, wxID_NO, strings.language, strings.noText);
    m_noToAllButton = MakePageButton(this, wxID_NOTOALL, strings.language, strings.noToAllText);
    m_cancelButton = MakePageButton(this, wxID_CANCEL, strings.language, strings.cancelText);

    column->Add(m_questionPane, 0, wxALL, FromDIP(5));
    for (HtmlButton* button :
         {m_yesButton, m_yesToAllButton, m_noButton, m_noToAllButton, m_cancelButton})
        buttonRow->Add(button, 0, wxALL, FromDIP(5));
    // Left-aligned under the question, without space of its own.
    column->Add(buttonRow, 0, 0, 0);
    FinishPage(*this, column, m_yesButton);
}

OverWriteDialog::~OverWriteDialog() = default;

void OverWriteDialog::EndWith(int code) {
    // EndModal applies only to a running modal loop. A modeless dialog keeps the code as its
    // return code and is hidden instead.
    if (IsModal()) {
        EndModal(code);
    } else {
        SetReturnCode(code);
        Show(false);
    }
}

void OverWriteDialog::OnAnswer(wxCommandEvent& event) {
    EndWith(event.GetId());
}

// Closing the window answers exactly as the cancel button does.
void OverWriteDialog::OnCloseWindow(wxCloseEvent&) {
    EndWith(wxID_CANCEL);
}

// clang-format off
wxBEGIN_EVENT_TABLE(OverWriteDialog, wxDialog)
    EVT_BUTTON(wxID_YES, OverWriteDialog::OnAnswer)
    EVT_BUTTON(wxID_YESTOALL, OverWriteDialog::OnAnswer)
    EVT_BUTTON(wxID_NO, OverWriteDialog::OnAnswer)
    EVT_BUTTON(wxID_NOTOALL, OverWriteDialog::OnAnswer)
    EVT_BUTTON(wxID_CANCEL, OverWriteDialog::OnAnswer)
    EVT_CLOSE(OverWriteDialog::OnCloseWindow)
wxEND_EVENT_TABLE()
