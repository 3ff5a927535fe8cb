#include "PageFlow.h"

#include <wx/app.h>

#include "DirDialog.h"
#include "LicenseDialog.h"
#include "PageLayout.h"
#include "PageText.h"

PageFlow::PageFlow(wxFrame& frame, const SetupStrings& strings, bool hideLicence)
    : m_frame(frame), m_strings(strings), m_hideLicence(hideLicence) {}

PageFlow::~PageFlow() = default;

wxDialog* PageFlow::MakeFirstPage() {
    if (m_hideLicence)
        return MakeFolderPage(&m_frame);
    auto* licence = new LicenseDialog(
        &m_frame, PageText::Decode(m_strings.language, m_strings.appTitle), m_strings);
    licence->Bind(PAGE_END_EVENT, &PageFlow::OnLicenceEnd, this);
    return licence;
}

DirDialog* PageFlow::MakeFolderPage(wxWindow* parent) {
    auto* page =
        new DirDialog(parent, PageText::Decode(m_strings.language, m_strings.navTitle), m_strings);
    page->Bind(PAGE_END_EVENT, &PageFlow::OnFolderPageEnd, this);
    return page;
}

void PageFlow::OnLicenceEnd(wxCommandEvent& event) {
    if (event.GetInt() != wxID_OK) {
        EndRun();
        return;
    }
    // The accepted licence stays, hidden, as the folder page's parent until the run ends.
    auto* licence = wxStaticCast(event.GetEventObject(), wxDialog);
    licence->Show(false);
    MakeFolderPage(licence)->Show(true);
}

// Finished or cancelled, the folder page ends the run; a finish reports only once its copy and
// the set-up program are done with.
void PageFlow::OnFolderPageEnd(wxCommandEvent&) {
    EndRun();
}

// Every page hangs from the root, directly or through the hidden licence page: closing the root
// destroys them all.
void PageFlow::EndRun() {
    m_frame.Close(false);
    // A closed page goes at the next idle time. After a copy has let the pending events through,
    // no further event may come to start one, and the run would wait with its page on screen.
    wxWakeUpIdle();
}
