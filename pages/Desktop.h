#pragma once
// What the pages ask of the desktop they run on, answered by the toolkit's own source file
// (gtk/ or msw/): whether buttons wear the theme, how a link opens, and how a window's pixels
// relate to the pixels a page is designed in.

#include <wx/string.h>
#include <wx/window.h>

namespace Desktop {

// Whether push buttons are drawn by the desktop's theme: always on GTK; on Windows while visual
// styles are on.
bool ThemesButtons();

// Opens a link's target as the desktop opens it when double-clicked: a web address in the
// user's browser, a file in its program. A failure is not worth a message on a setup page.
void OpenLink(const wxString& target);

// How many of the window's pixels one design pixel takes: the monitor's scaling on Windows, where
// windows count the monitor's own pixels; 1 on GTK, which counts device-independent pixels and
// scales them itself.
double PixelScale(const wxWindow& window);

} // namespace Desktop
