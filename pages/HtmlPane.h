#pragma once
// How a page shows a language text: its own colours, and an HTML window with the page markup.

#include <wx/colour.h>
#include <wx/html/htmlwin.h>

#include "platform/CStdStr.h"

// A page's text and background colours, read once it has its parent's font. Pages set no
// colours themselves, so these are the toolkit's dialog colours.
struct PageColours {
    wxColour text;
    wxColour background;
};

PageColours ReadPageColours(const wxWindow& page);

// A borderless, unscrolled, unselectable HTML window showing one text of a page. Screen readers
// find it as a static text that reads what it shows; it is a focus stop while it shows
// something, so that a reader going through the page stops at every text and at no empty one.
class HtmlPane : public wxHtmlWindow {
public:
    HtmlPane(wxWindow* page, int width);

    // Shows page, and reads its text from now on.
    bool SetPage(const wxString& page) override;
    bool AcceptsFocus() const override;
    bool AcceptsFocusFromKeyboard() const override;

    // Names control after the pane's text and ties the two together for screen readers: the
    // pane is the control's label. A later text renames it.
    void LabelControl(wxWindow* control);
    // What the pane reads to a screen reader: its text without markup or surrounding blanks.
    const wxString& GetReadText() const { return m_readText; }

private:
    void SetFocusStop(bool focusStop);

    wxString m_readText;
    wxWindow* m_labelledControl = nullptr;
    // Until the first page, the toolkit sets the window up as one that takes the focus; one
    // that did not could not be given it later.
    bool m_focusStop = true;
};

// A pane width pixels wide and 50 device-independent pixels high, showing text.
HtmlPane* MakeHtmlPane(wxWindow* page, int width, const CStdStr& language,
                       const PageColours& colours, const CStdStr& text);
// Shows text, a language text in the language's code page, in pane.
void SetHtmlPaneText(HtmlPane* pane, const CStdStr& language, const PageColours& colours,
                     const CStdStr& text);
