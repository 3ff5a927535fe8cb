#pragma once
// What every page does alike: its buttons, the end of its making and the way it reports its end.

#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/sizer.h>
#include <wx/string.h>

#include "HtmlButton.h"
#include "platform/CStdStr.h"

// A push button of a page, labelled with a text in the language's code page.
HtmlButton* MakePageButton(wxWindow* page, wxWindowID id, const CStdStr& language,
                           const CStdStr& label);

// The end of every page's making: laid out at its natural size by its sizer, the button given
// the focus and Enter, the page's keys attached, centred on the screen. On a monitor with another
// scaling it is laid out again.
void FinishPage(wxDialog& page, wxSizer* layout, HtmlButton* defaultButton);

// Sent to a page as it ends, for the run's flow, which decides what follows; GetInt() is the
// page's result: the id of the button that ended it, wxID_CANCEL for its close box.
wxDECLARE_EVENT(PAGE_END_EVENT, wxCommandEvent);

// How a page ends: it reports result and stays as it is; what follows is the flow's to decide.
void EndPage(wxDialog& page, int result);

// A folder in engine form as a page shows it: the platform's own form.
wxString DisplayFolder(const CStdStr& folder, const CStdStr& language);
