#pragma once
// The order of a run's pages: the licence page, then the folder page, or the folder page alone
// when Setup.ini hides the licence. The pages only report how they ended; the flow opens the page
// that comes next or ends the run.

#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/frame.h>

#include "SetupStrings.h"

class DirDialog;

// An event handler, so that pages which outlive it no longer reach it.
class PageFlow : public wxEvtHandler {
public:
    // The pages hang from frame, the run's never-shown root, and show strings, which must outlive
    // them.
    PageFlow(wxFrame& frame, const SetupStrings& strings, bool hideLicence);
    ~PageFlow() override;
    PageFlow(const PageFlow&) = delete;
    PageFlow& operator=(const PageFlow&) = delete;

    // The run's first page, made but not yet shown: the licence page, or the folder page when the
    // licence is hidden.
    wxDialog* MakeFirstPage();

private:
    DirDialog* MakeFolderPage(wxWindow* parent);
    void OnLicenceEnd(wxCommandEvent& event);
    void OnFolderPageEnd(wxCommandEvent& event);
    void EndRun();

    wxFrame& m_frame;
    const SetupStrings& m_strings;
    const bool m_hideLicence;
};
