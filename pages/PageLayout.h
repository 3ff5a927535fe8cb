#pragma once
// What every page does alike: its buttons, the end of its making and the way it ends the run.

#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/string.h>

#include "CStdStr.h"
#include "HtmlButton.h"

// A push button of a page, labelled with a text in the language's code page.
HtmlButton* MakePageButton(wxWindow* page, wxWindowID id, const CStdStr& language,
                           const CStdStr& label);

// The end of every page's making: laid out at its natural size by its sizer, the button given
// the focus and Enter, the page's keys attached, centred on the screen. On a monitor with another
// scaling it is laid out again.
void FinishPage(wxDialog& page, wxSizer* layout, HtmlButton* defaultButton);

// How a page ends the run: it asks its parent to close. A run's pages hang from one hidden root,
// directly or through a hidden page, and closing the root destroys every page.
void closeParentPage(wxWindow& page);

// A folder in engine form as a page shows it: the platform's own form.
wxString DisplayFolder(const CStdStr& folder, const CStdStr& language);
