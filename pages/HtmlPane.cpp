/*
 * Builds and refreshes the HTML panes that show a page's texts. SetPage parses the markup, keeps
 * its plain text without surrounding blanks as what screen readers read, makes the pane a focus
 * stop only while that text is non-empty, and renames any control the pane labels. MakeHtmlPane
 * creates a pane and fills it through SetHtmlPaneText, which wraps the text in page markup with
 * the page's colours and decodes it for the language before SetPage.
 */
#include "HtmlPane.h"

#include "Accessible.h"
#include "PageMarkup.h"
#include "PageText.h"

PageColours ReadPageColours(const wxWindow& page) {
    return PageColours{page.GetForegroundColour(), page.GetBackgroundColour()};
}

HtmlPane::HtmlPane(wxWindow* page, int width) {
    Create(page, wxID_ANY, wxDefaultPosition, wxSize(width, page->FromDIP(50)),
           wxHW_SCROLLBAR_NEVER | wxHW_NO_SELECTION | wxNO_BORDER, "htmlWindow");
}

bool HtmlPane::SetPage(const wxString& page) {
    const bool parsed = wxHtmlWindow::SetPage(page);
    // Stripping both ends makes a text of only blanks count as empty, so it is no focus stop.
    m_readText = ToText().Strip(wxString::both);
    SetFocusStop(!m_readText.empty());
    Accessible::ShowAsText(this, m_readText);
    if (m_labelledControl)
        Accessible::LabelBy(m_labelledControl, this, m_readText);
    return parsed;
}

void HtmlPane::SetFocusStop(bool focusStop) {
    // An unchanged value returns early and leaves the keyboard order untouched.
    if (focusStop == m_focusStop)
        return;
    m_focusStop = focusStop;
    SetCanFocus(focusStop);
    // Moved to where it is, the pane makes the toolkit build its keyboard order again.
    if (wxWindow* before = GetPrevSibling())
        MoveAfterInTabOrder(before);
    else if (wxWindow* after = GetNextSibling())
        MoveBeforeInTabOrder(after);
}

bool HtmlPane::AcceptsFocus() const {
    return m_focusStop && wxHtmlWindow::AcceptsFocus();
}

// The toolkit's keyboard order asks this; as a container the window would answer for itself.
bool HtmlPane::AcceptsFocusFromKeyboard() const {
    return m_focusStop && wxHtmlWindow::AcceptsFocusFromKeyboard();
}

void HtmlPane::LabelControl(wxWindow* control) {
    m_labelledControl = control;
    Accessible::LabelBy(control, this, m_readText);
}

HtmlPane* MakeHtmlPane(wxWindow* page, int width, const CStdStr& language,
                       const PageColours& colours, const CStdStr& text) {
    auto* pane = new HtmlPane(page, width);
    SetHtmlPaneText(pane, language, colours, text);
    return pane;
}

void SetHtmlPaneText(HtmlPane* pane, const CStdStr& language, const PageColours& colours,
                     const CStdStr& text) {
    const CStdStr page = MakeHtmlPage(language, colours.text, colours.background, text);
    pane->SetPage(PageText::Decode(language, page));
    pane->SetBackgroundColour(colours.background);
}
