#pragma once
// What the pages ask of the desktop they run on, answered by the toolkit's own source file
// (gtk/ or msw/): whether buttons wear the theme, and how a link opens.

#include <wx/string.h>

namespace Desktop {

// Whether push buttons are drawn by the desktop's theme: always on GTK; on Windows while visual
// styles are on.
bool ThemesButtons();

// Opens a link's target as the desktop opens it when double-clicked: a web address in the
// user's browser, a file in its program. A failure is not worth a message on a setup page.
void OpenLink(const wxString& target);

} // namespace Desktop
