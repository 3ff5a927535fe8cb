/*
 * Builds the licence page: a header pane, a read-only multi-line field filled from the licence
 * file, a footer pane, and the accept and decline buttons, with the layout handed to FinishPage.
 * Both buttons reach OnAnswer, which ends the page with the pressed button's id, and the close box
 * ends it as a decline. LoadLicenceText reads the file's bytes, and DecodeLicenceText turns them
 * into the wxString shown in the field.
 */
#include "LicenseDialog.h"

#include <ostream>

#include <wx/sizer.h>

#include "DebugLog.h"
#include "HtmlPane.h"
#include "LicenceText.h"
#include "PageLayout.h"

namespace {

const int kPageWidth = 570;

} // namespace

LicenseDialog::LicenseDialog(wxWindow* parent, const wxString& title, const SetupStrings& strings)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "dialog") {
    // The font is set before anything else so that the colours read next and the children made
    // below start from the parent's font.
    SetFont(parent->GetFont());
    const PageColours colours = ReadPageColours(*this);

    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    m_headPane =
        MakeHtmlPane(this, FromDIP(kPageWidth), strings.language, colours, strings.appHead);
    m_licenceText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                   FromDIP(wxSize(kPageWidth, 200)), wxTE_MULTILINE | wxTE_READONLY,
                                   wxDefaultValidator, "text");
    m_licenceText->SetValue(LoadLicenceText(strings.appFile, strings.language));
    m_footPane =
        MakeHtmlPane(this, FromDIP(kPageWidth), strings.language, colours, strings.appFoot);
    m_acceptButton = MakePageButton(this, wxID_OK, strings.language, strings.appButton1);
    m_declineButton = MakePageButton(this, wxID_CANCEL, strings.language, strings.appButton2);

    m_headPane->LabelControl(m_licenceText);

    column->Add(m_headPane, 0, wxALL, FromDIP(5));
    column->Add(m_licenceText, 0, wxALL, FromDIP(5));
    column->Add(m_footPane, 0, wxALL, FromDIP(5));
    buttonRow->Add(m_acceptButton, 0, wxALL, FromDIP(5));
    buttonRow->Add(m_declineButton, 0, wxALL, FromDIP(5));
    column->Add(buttonRow, 0, wxALIGN_RIGHT, FromDIP(5));
    FinishPage(*this, column, m_acceptButton);
}

LicenseDialog::~LicenseDialog() = default;

// Only wxID_OK and wxID_CANCEL are routed here, so the button's id is the page's result as it
// stands.
void LicenseDialog::OnAnswer(wxCommandEvent& event) {
    EndPage(*this, event.GetId());
}

// The close box counts as a decline.
void LicenseDialog::OnCloseWindow(wxCloseEvent&) {
    EndPage(*this, wxID_CANCEL);
}

wxString DecodeLicenceText(const std::string& bytes, const CStdStr& language) {
    // Only the UTF-8 form of DecodeLicence's result is used; the explicit size means the
    // conversion does not depend on a terminating NUL.
    const std::string utf8 = DecodeLicence(bytes, language).utf8;
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

wxString LoadLicenceText(const CStdStr& path, const CStdStr& language) {
    std::string bytes;
    // A failed read leaves the field empty instead of stopping the page, so the agreement can
    // still be accepted or declined; the path goes to the log.
    if (!ReadLicenceFile(path, bytes)) {
        theDebugLog << "LicenseDialog::LoadLicenceText: The licence file " << path.c_str()
                    << " could not be read. " << std::endl;
        return wxString();
    }
    return DecodeLicenceText(bytes, language);
}

// clang-format off
wxBEGIN_EVENT_TABLE(LicenseDialog, wxDialog)
    EVT_BUTTON(wxID_OK, LicenseDialog::OnAnswer)
    EVT_BUTTON(wxID_CANCEL, LicenseDialog::OnAnswer)
    EVT_CLOSE(LicenseDialog::OnCloseWindow)
wxEND_EVENT_TABLE()
