#include "DirDialog.h"

#include <algorithm>
#include <ostream>

#include <wx/dirdlg.h>
#include <wx/evtloop.h>
#include <wx/sizer.h>

#include "DebugLog.h"
#include "FinishStep.h"
#include "OverWriteDialog.h"
#include "PageLayout.h"
#include "PageText.h"
#include "SystemText.h"
#include "platform/Files.h"

namespace {

const int kPageWidth = 300;
const int kGaugeFlags = wxALL | wxEXPAND | wxRESERVE_SPACE_EVEN_IF_HIDDEN;
// Often enough to look continuous.
const std::chrono::milliseconds kProgressPaintInterval(40);

// The folder cannot be typed into, but a person going through the page with the keyboard, or
// with a screen reader, stops at it to hear which folder it is, as at any read-only field on
// GTK. The toolkit's Windows port would pass over a read-only single line.
class FolderField : public wxTextCtrl {
public:
    using wxTextCtrl::wxTextCtrl;
    bool AcceptsFocusFromKeyboard() const override { return wxControl::AcceptsFocus(); }
};

} // namespace

DirDialog::DirDialog(wxWindow* parent, const wxString& title, const SetupStrings& strings)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "dialog"),
      m_strings(strings) {
    SetFont(parent->GetFont());
    m_colours = ReadPageColours(*this);

    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
    auto* progressColumn = new wxBoxSizer(wxVERTICAL);
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);

    m_headPane =
        MakeHtmlPane(this, FromDIP(kPageWidth), strings.language, m_colours, strings.navHead);
    m_pathText = new FolderField(
        this, wxID_ANY, DisplayFolder(strings.navDefaultDir, strings.language), wxDefaultPosition,
        FromDIP(wxSize(kPageWidth, 25)), wxTE_READONLY, wxDefaultValidator, "text");
    m_browseButton = MakePageButton(this, wxID_ANY, strings.language, strings.navButton1);
    // Made in reading order: the keyboard and screen readers go through a page's windows in the
    // order they were made.
    m_progressGauge =
        new wxGauge(this, wxID_ANY, 5000, wxDefaultPosition, FromDIP(wxSize(kPageWidth, 20)),
                    wxGA_HORIZONTAL | wxGA_SMOOTH | wxNO_BORDER, wxDefaultValidator, "gauge");
    m_progressGauge->Show(false);
    m_footPane = MakeHtmlPane(this, FromDIP(kPageWidth), strings.language, m_colours, CStdStr());
    m_finishButton = MakePageButton(this, wxID_OK, strings.language, strings.navButton2);
    m_cancelButton = MakePageButton(this, wxID_CANCEL, strings.language, strings.navButton3);

    m_headPane->LabelControl(m_pathText);

    main->Add(m_headPane, 0, wxEXPAND, 0);
    pathRow->Add(m_pathText, 0, wxALL, FromDIP(5));
    pathRow->Add(m_browseButton, 0, wxALL, FromDIP(5));
    main->Add(pathRow, 0, 0, 0);
    progressColumn->Add(m_progressGauge, 0, kGaugeFlags, FromDIP(5));
    progressColumn->Add(m_footPane, 0, kGaugeFlags, FromDIP(5));
    main->Add(progressColumn, 0, wxEXPAND, 0);
    buttonRow->Add(m_finishButton, 0, wxALL, FromDIP(5));
    buttonRow->Add(m_cancelButton, 0, wxALL, FromDIP(5));
    main->Add(buttonRow, 0, wxALIGN_RIGHT, 0);
    FinishPage(*this, main, m_finishButton);
}

DirDialog::~DirDialog() = default;

CStdStr DirDialog::GetDestinationFolder() const {
    const CStdStr folder =
        platform::enginePath(SystemText::FromInput(m_pathText->GetValue()).c_str());
    CStdStr trimmed = folder;
    return trimmed.Trim().empty() ? CStdStr() : folder;
}

wxString DirDialog::AskForFolder(wxWindow* parent, const wxString& message,
                                 const wxString& startFolder) {
    wxDirDialog chooser(parent, message, startFolder, 0, wxDefaultPosition, wxDefaultSize,
                        "wxDirCtrl");
    return chooser.ShowModal() == wxID_OK ? chooser.GetPath() : wxString();
}

int DirDialog::AskOverwrite(const wxString& fileName) {
    OverWriteDialog question(this,
                             PageText::Decode(m_strings.language, m_strings.overwriteFileTitle),
                             fileName, m_strings);
    return question.ShowModal();
}

void DirDialog::OnFinish(wxCommandEvent&) {
    if (m_finishing)
        return;
    const CStdStr destination = GetDestinationFolder();
    if (destination.empty()) {
        WaitForFolder();
        return;
    }
    m_finishing = true;
    for (wxWindow* button : {m_browseButton, m_finishButton, m_cancelButton})
        button->Enable(false);
    FinishStep::Run(m_copy, *this, m_strings, destination + "\\");
    // Every finish lets the run end, whatever became of the copy and the set-up program.
    EndPage(*this, wxID_OK);
}

// An empty field would make the destination "\", the root, and nobody who leaves it empty means
// that. The page stays open with the field picked out, waiting for a folder.
void DirDialog::WaitForFolder() {
    theDebugLog << "DirDialog::OnFinish: The folder field is empty or blank, so there is no "
                   "destination; nothing is copied and the page waits for a folder."
                << std::endl;
    m_pathText->SetFocus();
    m_pathText->SelectAll();
}

void DirDialog::OnCancel(wxCommandEvent&) {
    if (!m_finishing)
        EndPage(*this, wxID_CANCEL);
}

void DirDialog::OnBrowse(wxCommandEvent& event) {
    if (event.GetId() != m_browseButton->GetId())
        return;
    const wxString defaultFolder = DisplayFolder(m_strings.navDefaultDir, m_strings.language);
    // Always on the configured folder, not on the field's current value. Choosers differ in what
    // a cancel leaves behind; here it always means the default.
    wxString chosen = AskForFolder(
        GetParent(), PageText::Decode(m_strings.language, m_strings.dirBrowseText), defaultFolder);
    if (chosen.empty())
        chosen = defaultFolder;
    m_pathText->SetValue(chosen);
}

void DirDialog::OnCloseWindow(wxCloseEvent& event) {
    // The copy runs inside the finish handler, which ends the page itself when it is done.
    if (m_finishing) {
        if (event.CanVeto())
            event.Veto();
        return;
    }
    EndPage(*this, wxID_CANCEL);
}

void DirDialog::startProgress(int total) {
    m_progressGauge->SetRange(total);
    m_progressGauge->Show(true);
    LetPagePaint();
    m_lastProgressPaint = std::chrono::steady_clock::now();
}

void DirDialog::progress(int done) {
    m_pendingProgress = done;
}

void DirDialog::footer(const CStdStr& text) {
    m_pendingFooter = text;
    m_footerPending = true;
    if (std::chrono::steady_clock::now() - m_lastProgressPaint >= kProgressPaintInterval)
        ShowProgressNow();
}

void DirDialog::endProgress() {
    ShowProgressNow();
}

// The gauge and the progress line are set only when they are about to be seen: each change of
// the gauge asks the system to redraw it.
void DirDialog::ShowProgressNow() {
    // Files that appeared after the count must not push the gauge past its end.
    const int value = std::min(m_pendingProgress, m_progressGauge->GetRange());
    if (m_progressGauge->GetValue() != value)
        m_progressGauge->SetValue(value);
    if (m_footerPending) {
        SetHtmlPaneText(m_footPane, m_strings.language, m_colours, m_pendingFooter);
        m_footerPending = false;
    }
    LetPagePaint();
    m_lastProgressPaint = std::chrono::steady_clock::now();
}

int DirDialog::askOverwrite(const CStdStr& fileName) {
    // The page behind the question shows the file handled before it.
    ShowProgressNow();
    const int answer = AskOverwrite(SystemText::ToDisplay(fileName, m_strings.language));
    LetPagePaint();
    return answer;
}

CStdStr DirDialog::textForName(const CStdStr& fileName) {
    const CStdStr& language = m_strings.language;
    return PageText::Encode(language, SystemText::ToDisplay(fileName, language));
}

// The copy holds the event loop; letting paint and layout through keeps the gauge and the
// progress line current, while keys and clicks wait until the run has ended.
void DirDialog::LetPagePaint() {
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop && !loop->IsYielding())
        loop->YieldFor(wxEVT_CATEGORY_UI);
    else
        Update();
}

// clang-format off
wxBEGIN_EVENT_TABLE(DirDialog, wxDialog)
    EVT_BUTTON(wxID_OK, DirDialog::OnFinish)
    EVT_BUTTON(wxID_CANCEL, DirDialog::OnCancel)
    EVT_BUTTON(wxID_ANY, DirDialog::OnBrowse)
    EVT_CLOSE(DirDialog::OnCloseWindow)
wxEND_EVENT_TABLE()
