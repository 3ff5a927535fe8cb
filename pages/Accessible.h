#pragma once
// What screen readers find in the windows the toolkit does not describe by itself: the painted
// HTML button, the HTML panes of the page texts, and the controls such a text describes. GTK is
// told through its accessibility objects (ATK), Windows through the toolkit's accessible objects.

#include <functional>

#include <wx/string.h>
#include <wx/window.h>

namespace Accessible {

// Announces window as a push button called name, whose action (GTK's "click", Windows' default
// action "Press") calls press. As with a native button, a disabled or hidden window refuses the
// action; otherwise press runs once the reader's request has been answered, so that what it
// starts (a page, a copy, a modal question) does not keep the reader waiting. Called again, it
// renames the button.
void ShowAsButton(wxWindow* window, const wxString& name, std::function<void()> press);

// Announces window as a static text that reads text, the whole of it, as a label does. Called
// again, it reads the new text. A wrapper the toolkit puts around the window (GTK's scrolled
// window) is no focus stop of its own: whether the text is one is the window's business.
void ShowAsText(wxWindow* window, const wxString& text);

// Names control after text, the text of label, which describes it, and ties the two together
// where the desktop has a way to. label must have been shown as a text first.
void LabelBy(wxWindow* control, wxWindow* label, const wxString& text);

} // namespace Accessible
