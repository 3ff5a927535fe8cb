/*
 * Windows answers to the desktop questions the pages ask: whether the visual theme draws buttons,
 * opening a target with the shell's open verb, and a window's DPI scale.
 */
#include "../Desktop.h"

#include <wx/msw/uxtheme.h>

#include <shellapi.h>
#include <windows.h>

namespace Desktop {

bool ThemesButtons() {
    return wxUxThemeIsActive();
}

void OpenLink(const wxString& target) {
    ::ShellExecuteW(nullptr, L"open", target.wc_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

double PixelScale(const wxWindow& window) {
    return window.GetDPIScaleFactor();
}

} // namespace Desktop
