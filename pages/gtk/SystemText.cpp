/*
 * Names are read as UTF-8; an empty result sends the bytes to the language's code page.
 */
#include "../SystemText.h"

#include "../PageText.h"

namespace SystemText {

wxString ToDisplay(const CStdStr& name, const CStdStr& language) {
    const wxString utf8 = wxString::FromUTF8(name.data(), name.size());
    return utf8.empty() ? PageText::Decode(language, name) : utf8;
}

CStdStr FromInput(const wxString& text) {
    // fn_str gives the text in the file-name encoding.
    return CStdStr(text.fn_str());
}

} // namespace SystemText
