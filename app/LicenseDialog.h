#pragma once
// The licence-agreement page: a header, the agreement read from its file, a footer, and the
// accept and decline buttons. It ends accepted (wxID_OK) or declined (wxID_CANCEL, its close box
// too); the run's flow decides what follows.

#include <string>

#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "HtmlButton.h"
#include "HtmlPane.h"
#include "SetupStrings.h"
#include "platform/CStdStr.h"

class LicenseDialog : public wxDialog {
public:
    // Shows strings; the page takes its parent's font.
    LicenseDialog(wxWindow* parent, const wxString& title, const SetupStrings& strings);
    ~LicenseDialog() override;

    HtmlButton* GetAcceptButton() const { return m_acceptButton; }
    HtmlButton* GetDeclineButton() const { return m_declineButton; }
    wxTextCtrl* GetLicenceText() const { return m_licenceText; }
    HtmlPane* GetHeadPane() const { return m_headPane; }
    HtmlPane* GetFootPane() const { return m_footPane; }

private:
    void OnAnswer(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    HtmlButton* m_acceptButton = nullptr;
    HtmlButton* m_declineButton = nullptr;
    wxTextCtrl* m_licenceText = nullptr;
    HtmlPane* m_headPane = nullptr;
    HtmlPane* m_footPane = nullptr;

    wxDECLARE_EVENT_TABLE();
};

// A licence file's text: UTF-16 or UTF-8 when a byte-order mark says so, UTF-8 when the bytes
// are valid UTF-8, otherwise the language's Windows code page. Line ends become "\n".
wxString DecodeLicenceText(const std::string& bytes, const CStdStr& language);
// The text of the licence file at path (engine form); empty, and a line in the log, when the
// file cannot be read.
wxString LoadLicenceText(const CStdStr& path, const CStdStr& language);
