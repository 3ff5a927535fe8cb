/*
 * Wraps page texts in HTML and maps a language to its charset and toolkit font encodings, all read
 * from the language's PageLanguageFor entry. HexByte feeds HtmlColour, and MakeHtmlPage joins the
 * charset, both colours and the body into one document string.
 */
#include "PageMarkup.h"

#include "PageLanguage.h"

namespace {

// Windows code pages paired with the toolkit's encodings for them, searched from the start.
const struct {
    int codePage;
    wxFontEncoding encoding;
} kWindowsEncodings[] = {
    {932, wxFONTENCODING_CP932},   {950, wxFONTENCODING_CP950},   {936, wxFONTENCODING_CP936},
    {949, wxFONTENCODING_CP949},   {874, wxFONTENCODING_CP874},   {1250, wxFONTENCODING_CP1250},
    {1251, wxFONTENCODING_CP1251}, {1253, wxFONTENCODING_CP1253}, {1254, wxFONTENCODING_CP1254},
    {1255, wxFONTENCODING_CP1255}, {1256, wxFONTENCODING_CP1256},
};

wxFontEncoding WindowsEncoding(int codePage) {
    for (const auto& entry : kWindowsEncodings) {
        if (entry.codePage == codePage)
            return entry.encoding;
    }
    // Any code page missing from the table falls back to Windows-1252.
    return wxFONTENCODING_CP1252;
}

} // namespace

CStdStr HexByte(int value) {
    // The unsigned cast turns negatives into huge values, so one test rejects both ends of 0..255.
    if (static_cast<unsigned>(value) > 255)
        return CStdStr();
    // Always two digits: 10 gives 10/16 = 0 and 10%16 = 10, so "0a".
    return CStdStr::Formatted("%x%x", value / 16, value % 16);
}

CStdStr HtmlColour(const wxColour& colour) {
    return CStdStr::Formatted("\"#%s%s%s\"", HexByte(colour.Red()).c_str(),
                              HexByte(colour.Green()).c_str(), HexByte(colour.Blue()).c_str());
}

CStdStr CharsetForLanguage(const CStdStr& language) {
    return PageLanguageFor(language).charset;
}

// Unlisted languages: the page says Windows-1252, but the font is left to the toolkit.
wxFontEncoding EncodingForLanguage(const CStdStr& language) {
    const PageLanguage& page = PageLanguageFor(language);
    return page.listed ? WindowsEncoding(page.codePage) : wxFONTENCODING_DEFAULT;
}

// Unlike EncodingForLanguage, this maps the code page even for unlisted languages.
wxFontEncoding CodePageForLanguage(const CStdStr& language) {
    return WindowsEncoding(PageLanguageFor(language).codePage);
}

CStdStr MakeHtmlPage(const CStdStr& language, const wxColour& textColour,
                     const wxColour& backgroundColour, const CStdStr& body) {
    // The charset meta comes before the body so the body's bytes are read in the language's
    // charset.
    return CStdStr::Formatted("<html><meta http-equiv=\"Content-Type\" content=\"text/html; "
                              "charset=%s\"><body leftmargin=\"0\" topmargin=\"0\" text=%s "
                              "bgcolor=%s>%s</body></html>",
                              CharsetForLanguage(language).c_str(), HtmlColour(textColour).c_str(),
                              HtmlColour(backgroundColour).c_str(), body.c_str());
}
