#include "PageLayout.h"

#include "PageKeys.h"
#include "PageText.h"
#include "SystemText.h"
#include "platform/Files.h"

HtmlButton* MakePageButton(wxWindow* page, wxWindowID id, const CStdStr& language,
                           const CStdStr& label) {
    return new HtmlButton(page, id, PageText::Decode(language, label), wxDefaultPosition,
                          wxDefaultSize, HB_THEMED | HB_FOCUS_MARGIN | HB_AUTODRAW,
                          wxDefaultValidator, "button");
}

namespace {

// The page at its natural size, which is also the smallest it may be made.
void FitPage(wxDialog& page) {
    page.GetSizer()->SetSizeHints(&page);
    page.GetSizer()->Fit(&page);
}

// On a monitor with another scaling every child has grown or shrunk by then, and the toolkit has
// put the page into the place the system proposed, sized by the old size's proportion. The page
// takes its natural size again around the middle of that place, so that it stays on the monitor.
void RefitAroundItsMiddle(wxDialog& page) {
    const wxPoint middle = page.GetRect().GetPosition() + page.GetSize() / 2;
    FitPage(page);
    page.Move(middle - page.GetSize() / 2);
}

} // namespace

void FinishPage(wxDialog& page, wxSizer* layout, HtmlButton* defaultButton) {
    page.SetSizer(layout);
    FitPage(page);
    defaultButton->SetFocus();
    defaultButton->SetDefault();
    PageKeys::Attach(&page);
    page.Centre(wxBOTH | wxCENTRE_ON_SCREEN);
    page.Bind(wxEVT_DPI_CHANGED, [&page](wxDPIChangedEvent& event) {
        event.Skip();
        page.CallAfter([&page] { RefitAroundItsMiddle(page); });
    });
}

wxDEFINE_EVENT(PAGE_END_EVENT, wxCommandEvent);

void EndPage(wxDialog& page, int result) {
    wxCommandEvent ended(PAGE_END_EVENT, page.GetId());
    ended.SetEventObject(&page);
    ended.SetInt(result);
    page.ProcessWindowEvent(ended);
}

wxString DisplayFolder(const CStdStr& folder, const CStdStr& language) {
    return SystemText::ToDisplay(platform::displayPath(folder), language);
}
