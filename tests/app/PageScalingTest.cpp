// Every page's buttons at the scaling of the monitor the tests run on: each label drawn in the
// middle of its button, the focus rectangle inside the button's edge around it, and the page laid
// out again when the scaling changes. Under Wine the whole-run tests start this program at 96,
// 144 and 192 DPI and compare what it reports through KENDRY_SCALING_REPORT.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DirDialog.h"
#include "LicenseDialog.h"
#include "OverWriteDialog.h"
#include "PageTestSupport.h"
#include "TestSupport.h"

namespace {

// A page and the name its buttons are reported under.
struct NamedPage {
    std::string name;
    std::function<wxDialog*(wxWindow* parent, const SetupStrings& strings)> open;
};

const std::vector<NamedPage> kPages = {
    {"licence",
     [](wxWindow* parent, const SetupStrings& strings) -> wxDialog* {
         return new LicenseDialog(parent, "Licence page", strings);
     }},
    {"folder",
     [](wxWindow* parent, const SetupStrings& strings) -> wxDialog* {
         return new DirDialog(parent, "Folder page", strings);
     }},
    {"question",
     [](wxWindow* parent, const SetupStrings& strings) -> wxDialog* {
         return new OverWriteDialog(parent, "Replace file", "readme.txt", strings);
     }},
};

// Where a button draws its label and its focus rectangle, in its own pixels.
struct ButtonDrawing {
    wxSize size;
    wxRect label;
    wxRect focus;
};

ButtonDrawing Draw(HtmlButton& button) {
    HtmlButton::ItemState focused;
    focused.focused = true;
    const wxImage normal = RenderButton(button, HtmlButton::ItemState());
    // Inside the frame, whose colours follow the state.
    const wxRect inside = wxRect(button.GetSize()).Deflate(button.FromDIP(2));
    return ButtonDrawing{button.GetSize(), FindInk(normal, inside),
                         FindChanges(normal, RenderButton(button, focused), inside)};
}

std::vector<HtmlButton*> ButtonsOf(wxWindow* page) {
    std::vector<HtmlButton*> buttons;
    for (wxWindow* child : page->GetChildren()) {
        if (auto* button = dynamic_cast<HtmlButton*>(child))
            buttons.push_back(button);
    }
    return buttons;
}

// One line per button: page, number, size, label and focus rectangles.
void Report(std::ostream& out, const std::string& page, size_t number, const ButtonDrawing& d) {
    out << page << ' ' << number << ' ' << d.size.x << ' ' << d.size.y;
    for (const wxRect& rect : {d.label, d.focus})
        out << ' ' << rect.x << ' ' << rect.y << ' ' << rect.width << ' ' << rect.height;
    out << '\n';
}

class PageScalingTest : public testing::Test {
protected:
    void SetUp() override {
        SetupStrings& s = m_strings;
        s.language = "en";
        s.appHead = "Please read";
        s.appFoot = "Accept?";
        s.appFile = m_package.enginePath("licence.txt");
        s.appButton1 = "Accept";
        s.appButton2 = "Decline";
        s.navHead = "Where to?";
        s.navDefaultDir = "\\opt\\Vendor";
        s.navButton1 = "Browse...";
        s.navButton2 = "Install";
        s.navButton3 = "Cancel";
        s.overwriteFile = "It exists. Replace it?";
        s.yesText = "Yes";
        s.yesToAllText = "Yes to All";
        s.noText = "No";
        s.noToAllText = "No to All";
        s.cancelText = "Cancel";
        testing_support::writeFile(m_package.file("licence.txt"), "The terms.\n");
        m_frame.get()->SetFont(wxFont(wxFontInfo(10).FaceName("DejaVu Sans")));
    }

    wxDialog* Open(const NamedPage& kind) {
        wxDialog* page = kind.open(m_frame.get(), m_strings);
        page->Show(true);
        WaitFor([page] { return page->IsShownOnScreen(); });
        RunEventsFor(50);
        return page;
    }

    testing_support::TempDir m_package;
    // Outlives the pages, which the frame takes with it.
    SetupStrings m_strings;
    TopFrame m_frame;
};

TEST_F(PageScalingTest, EveryButtonDrawsItsLabelInItsMiddleWithTheFocusRectangleAroundIt) {
    const char* reportPath = std::getenv("KENDRY_SCALING_REPORT");
    std::ofstream report;
    if (reportPath)
        report.open(reportPath);
    for (const NamedPage& kind : kPages) {
        wxDialog* page = Open(kind);
        const std::vector<HtmlButton*> buttons = ButtonsOf(page);
        ASSERT_FALSE(buttons.empty()) << kind.name;
        for (size_t number = 0; number < buttons.size(); ++number) {
            HtmlButton& button = *buttons[number];
            SCOPED_TRACE(kind.name + " " + Utf8(button.GetLabel()));
            const ButtonDrawing drawn = Draw(button);
            ASSERT_FALSE(drawn.label.IsEmpty());
            // A few pixels, as many more as the scaling makes of them.
            const int few = button.FromDIP(3);
            const wxPoint offset =
                drawn.label.GetPosition() + drawn.label.GetSize() / 2 - drawn.size / 2;
            EXPECT_LE(std::abs(offset.x), few) << offset.x;
            EXPECT_LE(std::abs(offset.y), few) << offset.y;
            // The focus rectangle keeps as far from each edge as from the other, and holds the
            // label.
            EXPECT_TRUE(drawn.focus.Contains(drawn.label));
            EXPECT_LE(std::abs(drawn.focus.x - (drawn.size.x - drawn.focus.GetRight() - 1)), few);
            EXPECT_LE(std::abs(drawn.focus.y - (drawn.size.y - drawn.focus.GetBottom() - 1)), few);
            if (report.is_open())
                Report(report, kind.name, number, drawn);
        }
        page->Destroy();
    }
}

TEST_F(PageScalingTest, AChangeOfScalingLaysThePageOutAgainAroundItsMiddle) {
    for (const NamedPage& kind : kPages) {
        SCOPED_TRACE(kind.name);
        wxDialog* page = Open(kind);
        const wxSize natural = page->GetSize();
        // Where the toolkit puts a page on another monitor: sized by the old size's proportion.
        const wxRect proposed(wxPoint(100, 80), natural + page->FromDIP(wxSize(40, 30)));
        page->SetSize(proposed);
        wxDPIChangedEvent changed(page->GetDPI(), page->GetDPI());
        changed.SetEventObject(page);
        page->ProcessWindowEvent(changed);
        EXPECT_TRUE(WaitFor([&] { return page->GetSize() == natural; }, 2000))
            << page->GetSize().x << "x" << page->GetSize().y;
        const wxPoint middle = page->GetPosition() + page->GetSize() / 2;
        const wxPoint proposedMiddle = proposed.GetPosition() + proposed.GetSize() / 2;
        EXPECT_LE(std::abs(middle.x - proposedMiddle.x), 1);
        EXPECT_LE(std::abs(middle.y - proposedMiddle.y), 1);
        page->Destroy();
    }
}

} // namespace
