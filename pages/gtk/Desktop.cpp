/*
 * GTK answers: buttons are themed, links open in the default browser, no pixel scaling.
 */
#include "../Desktop.h"

#include <wx/log.h>
#include <wx/utils.h>

namespace Desktop {

bool ThemesButtons() {
    return true;
}

void OpenLink(const wxString& target) {
    // Any error the launch logs is silenced while quiet lives.
    wxLogNull quiet;
    wxLaunchDefaultBrowser(target);
}

double PixelScale(const wxWindow&) {
    return 1.0;
}

} // namespace Desktop
