#include "PageLayout.h"

#include <wx/app.h>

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

void FinishPage(wxDialog& page, wxSizer* layout, HtmlButton* defaultButton) {
    page.SetSizer(layout);
    layout->SetSizeHints(&page);
    layout->Fit(&page);
    defaultButton->SetFocus();
    defaultButton->SetDefault();
    PageKeys::Attach(&page);
    page.Centre(wxBOTH | wxCENTRE_ON_SCREEN);
}

void closeParentPage(wxWindow& page) {
    if (wxWindow* parent = page.GetParent())
        parent->Close(false);
    // A closed page goes at the next idle time. After a copy has let the pending events through,
    // no further event may come to start one, and the run would wait with its page on screen.
    wxWakeUpIdle();
}

wxString DisplayFolder(const CStdStr& folder, const CStdStr& language) {
    return SystemText::ToDisplay(platform::displayPath(folder), language);
}
