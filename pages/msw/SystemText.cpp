#include "../SystemText.h"

#include <wx/strconv.h>

#include "../PageText.h"

namespace SystemText {
namespace {

// The ANSI code page, which the engine's calls to the system speak.
wxCSConv& SystemCodePage() {
    static wxCSConv conv(wxFONTENCODING_SYSTEM);
    return conv;
}

} // namespace

wxString ToDisplay(const CStdStr& name, const CStdStr& language) {
    const wxString text(name.data(), SystemCodePage(), name.size());
    return text.empty() ? PageText::Decode(language, name) : text;
}

CStdStr FromInput(const wxString& text) {
    const wxScopedCharBuffer bytes = text.mb_str(SystemCodePage());
    return CStdStr(bytes.data(), bytes.length());
}

} // namespace SystemText
