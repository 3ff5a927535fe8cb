// The button's painting, checked in pixels: each state is drawn into a bitmap as the paint
// handler draws it. Every render is also saved as a PNG in the build folder.
#include "HtmlButton.h"

#include <algorithm>
#include <utility>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/platinfo.h>
#include <wx/settings.h>

#include "GuiSupport.h"
#include "TestSupport.h"

namespace {

using State = HtmlButton::ItemState;

// Both styles draw the button themselves and keep a focus margin; only kThemed adds HB_THEMED, so
// a test picks the classic or the themed drawing path with one of them. kSize is 80 by 40 pixels,
// the size the pixel coordinates below are worked out for.
const long kClassic = HB_AUTODRAW | HB_FOCUS_MARGIN;
const long kThemed = HB_THEMED | HB_FOCUS_MARGIN | HB_AUTODRAW; // what the pages use
const wxSize kSize(80, 40);

// A solid block of one colour, 20 pixels wide and some lines of text high.
wxString Block(const char* colour, int lines = 1) {
    // Each line holds a non-breaking space so the cell has a line's height; for lines = 3 the text
    // is three spaces joined by two <br>. With no spacing, padding or border the coloured area is
    // exactly the cell, which FindColour then finds.
    wxString text = "&nbsp;";
    for (int line = 1; line < lines; ++line)
        text += "<br>&nbsp;";
    return wxString::Format("<table cellspacing=0 cellpadding=0 border=0 bgcolor=%s><tr>"
                            "<td width=20>%s</td></tr></table>",
                            colour, text);
}

// Each of these sets one flag on a default state; a test that needs two flags changes a field
// afterwards, as the focus-and-disabled check does.
State Pressed() {
    State state;
    state.pressed = true;
    return state;
}
State Focused() {
    State state;
    state.focused = true;
    return state;
}
State Disabled() {
    State state;
    state.disabled = true;
    return state;
}
State PointerOver() {
    State state;
    state.pointerOver = true;
    return state;
}

// Alpha is left out, so the result compares equal to the opaque wxColour constants the tests use.
wxColour Pixel(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// The sizes are compared first because std::equal reads width times height times three bytes of
// b's RGB data; alpha is not compared.
bool SamePixels(const wxImage& a, const wxImage& b) {
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

// A button on a monitor of its own, moved to another scaling as a window is moved: the new
// scaling first, then the toolkit's handling of the change.
class ButtonOnMonitor : public HtmlButton {
public:
    // Made without a parent, so Create must follow before use; GetDPI then reports the chosen
    // scaling instead of the real monitor's.
    explicit ButtonOnMonitor(int dpi) : m_dpi(dpi, dpi) {}
    wxSize GetDPI() const override { return m_dpi; }
    void MoveToMonitor(int dpi) {
        // m_dpi takes the new value before the handling runs, so anything in it that asks GetDPI
        // sees the new scaling; old keeps the previous one for the notification.
        const wxSize old = std::exchange(m_dpi, wxSize(dpi, dpi));
#ifdef __WXMSW__
        // On MSW the toolkit's own handling of a scaling change is called directly.
        MSWUpdateOnDPIChange(old, m_dpi);
#else
        // Elsewhere a DPI-changed event carrying the old and new sizes is sent through the
        // button's own handlers.
        wxDPIChangedEvent changed(old, m_dpi);
        changed.SetEventObject(this);
        ProcessWindowEvent(changed);
#endif
    }

private:
    wxSize m_dpi;
};

// Renders the normal state and looks for dark pixels inside the button less 2 DIPs on each side,
// so the frame's edges are not taken for text; FromDIP makes that 2 pixels at 96 DPI and 4 at 192.
wxRect LabelInk(HtmlButton& button) {
    return FindInk(RenderButton(button, State()),
                   wxRect(button.GetSize()).Deflate(button.FromDIP(2)));
}

class HtmlButtonPaintTest : public testing::Test {
protected:
    // Each test gets a fresh frame; buttons made by Make are its children, so deleting it in
    // TearDown destroys them too.
    void SetUp() override { m_frame = new wxFrame(nullptr, wxID_ANY, "paint"); }
    void TearDown() override { delete m_frame; }

    HtmlButton* Make(const wxString& label, long style, const wxSize& size = kSize) {
        return new HtmlButton(m_frame, wxID_ANY, label, wxDefaultPosition, size, style);
    }

    // Draws as the paint handler does and keeps a copy for people to look at.
    wxImage Render(HtmlButton* button, const State& state, const wxString& name) {
        const wxImage image = RenderButton(*button, state);
        SaveForViewing(image, "HtmlButton-" + name);
        return image;
    }

    wxFrame* m_frame = nullptr;
};

TEST_F(HtmlButtonPaintTest, ClassicPressMovesContentsDownRightAndSwapsTheEdges) {
    HtmlButton* button = Make(Block("#0000ff"), kClassic);
    const wxImage normal = Render(button, State(), "classic-normal");
    const wxImage pressed = Render(button, Pressed(), "classic-pressed");

    // The whole block moves by exactly one pixel right and down and keeps its size.
    const wxRect up = FindColour(normal, *wxBLUE);
    ASSERT_FALSE(up.IsEmpty());
    EXPECT_EQ(FindColour(pressed, *wxBLUE), wxRect(up.GetPosition() + wxPoint(1, 1), up.GetSize()));

    // Normal: highlight at the top-left corner, dark shadow on the right edge at (79, 10) and on
    // the bottom edge at (10, 39); pressed, the corner and the right edge swap colours.
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxColour darkShadow = wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW);
    EXPECT_EQ(Pixel(normal, 0, 0), highlight);
    EXPECT_EQ(Pixel(normal, kSize.x - 1, 10), darkShadow);
    EXPECT_EQ(Pixel(normal, 10, kSize.y - 1), darkShadow);
    EXPECT_EQ(Pixel(pressed, 0, 0), darkShadow);
    EXPECT_EQ(Pixel(pressed, kSize.x - 1, 10), highlight);
}

TEST_F(HtmlButtonPaintTest, ThemedPressRedrawsTheFrameButKeepsTheContentsInPlace) {
    HtmlButton* button = Make(Block("#0000ff"), kThemed);
    const wxImage normal = Render(button, State(), "themed-normal");
    const wxImage pressed = Render(button, Pressed(), "themed-pressed");
    const wxRect block = FindColour(normal, *wxBLUE);
    ASSERT_FALSE(block.IsEmpty());
    EXPECT_EQ(FindColour(pressed, *wxBLUE), block);
    // (40, 2) lies near the top edge, away from the block that did not move, so only the pressed
    // frame can make it differ.
    EXPECT_NE(Pixel(normal, kSize.x / 2, 2), Pixel(pressed, kSize.x / 2, 2));
}

TEST_F(HtmlButtonPaintTest, EachStateShowsItsOwnFaceWhenOneIsSet) {
    // The face setter is a member pointer, so one loop body covers all four states; each case
    // makes a new button so a face set in an earlier case does not carry over.
    const struct {
        const char* name;
        State state;
        void (HtmlButton::*setFace)(const wxString&);
    } cases[] = {
        {"selected-face", Pressed(), &HtmlButton::SetHtmlSelected},
        {"hover-face", PointerOver(), &HtmlButton::SetHtmlHover},
        {"focus-face", Focused(), &HtmlButton::SetHtmlFocus},
        {"disabled-face", Disabled(), &HtmlButton::SetHtmlDisabled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HtmlButton* button = Make(Block("#0000ff"), kClassic);
        // Before the face is set this state shows no red, so the red found afterwards can only
        // come from the new face.
        EXPECT_TRUE(
            FindColour(Render(button, c.state, wxString(c.name) + "-unset"), *wxRED).IsEmpty());
        (button->*c.setFace)(Block("#ff0000"));
        const wxImage image = Render(button, c.state, c.name);
        EXPECT_FALSE(FindColour(image, *wxRED).IsEmpty());
        // No blue at all: the state's face replaces the label face rather than being drawn over
        // it.
        EXPECT_TRUE(FindColour(image, *wxBLUE).IsEmpty());
        // The label face is back in the normal state.
        EXPECT_TRUE(FindColour(Render(button, State(), "normal"), *wxRED).IsEmpty());
    }
}

TEST_F(HtmlButtonPaintTest, DisabledWithoutItsFaceIsWashedGreyOverTheContent) {
    HtmlButton* button = Make(Block("#0000ff"), kClassic);
    const wxImage normal = Render(button, State(), "classic-normal");
    const wxImage washed = Render(button, Disabled(), "classic-disabled");
    // Destination OR grey, from the content's corner to one pixel beyond it right and below.
    const wxRect wash(3, 3, kSize.x - 4, kSize.y - 4);
    for (int y = 0; y < kSize.y; ++y) {
        for (int x = 0; x < kSize.x; ++x) {
            const wxColour before = Pixel(normal, x, y);
            // Inside the wash each channel gets its top bit set, so pure blue (0, 0, 255) becomes
            // (128, 128, 255); the rectangle (3, 3, 76, 36) covers x 3 to 78 and y 3 to 38, and
            // every pixel outside stays as it was.
            const wxColour expected =
                wash.Contains(x, y)
                    ? wxColour(before.Red() | 0x80, before.Green() | 0x80, before.Blue() | 0x80)
                    : before;
            // ASSERT stops at the first wrong pixel instead of reporting thousands of them.
            ASSERT_EQ(Pixel(washed, x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(HtmlButtonPaintTest, CreatedDisabledIsNeverWashed) {
    HtmlButton* button = Make(Block("#0000ff"), kClassic | HB_CREATE_DISABLED);
    EXPECT_FALSE(button->IsEnabled());
    const wxImage image = Render(button, button->CurrentState(), "created-disabled");
    // A wash would turn every pure blue pixel into (128, 128, 255), so finding blue shows that
    // this disabled button was drawn unwashed.
    EXPECT_FALSE(FindColour(image, *wxBLUE).IsEmpty());
}

TEST_F(HtmlButtonPaintTest, FocusDotsOutlineTheContentUnlessWashed) {
    HtmlButton* button = Make(Block("#0000ff"), kClassic);
    const wxImage normal = Render(button, State(), "classic-normal");
    const wxImage focused = Render(button, Focused(), "classic-focused");
    // Content from (3, 3) to (77, 37), both included; every other outline pixel inverted.
    const wxRect outline(3, 3, kSize.x - 5, kSize.y - 5);
    int dots = 0;
    for (int y = 0; y < kSize.y; ++y) {
        for (int x = 0; x < kSize.x; ++x) {
            const bool onOutline =
                outline.Contains(x, y) && (x == outline.GetLeft() || x == outline.GetRight() ||
                                           y == outline.GetTop() || y == outline.GetBottom());
            const wxColour before = Pixel(normal, x, y);
            const wxColour inverted(255 - before.Red(), 255 - before.Green(), 255 - before.Blue());
            // Only outline pixels whose coordinates add up to an even number are inverted: (3, 3)
            // is, (4, 3) is not, which gives the dotted line.
            const wxColour expected = onOutline && (x + y) % 2 == 0 ? inverted : before;
            ASSERT_EQ(Pixel(focused, x, y), expected) << x << "," << y;
            dots += expected == inverted ? 1 : 0;
        }
    }
    // The outline has 2 × 75 + 2 × 33 = 216 pixels, about half of them dots, so more than 100
    // shows it was drawn all the way round; no pixel equals its own inverse, so only dots are
    // counted.
    EXPECT_GT(dots, 100);

    State focusedAndDisabled = Disabled();
    focusedAndDisabled.focused = true;
    // With the disabled flag also set no dots are drawn: the picture matches the washed one pixel
    // for pixel.
    const wxImage washed = Render(button, Disabled(), "classic-disabled");
    EXPECT_TRUE(SamePixels(Render(button, focusedAndDisabled, "classic-focused-disabled"), washed));
}

TEST_F(HtmlButtonPaintTest, NoFocusRectangleWithoutTheFocusMargin) {
    // Without HB_FOCUS_MARGIN the focused state draws exactly as the normal one.
    HtmlButton* button = Make(Block("#0000ff"), HB_AUTODRAW);
    EXPECT_TRUE(SamePixels(Render(button, Focused(), "no-margin-focused"),
                           Render(button, State(), "no-margin-normal")));
}

TEST_F(HtmlButtonPaintTest, HtmlIsCentredUnlessAlignedLeftOrTopOrLargerThanTheContent) {
    const wxSize size(80, 60);
    // Each call makes a new 80 by 60 button and returns the box its blue block fills.
    const auto blockIn = [&](const wxString& label, long style, const wxString& name) {
        return FindColour(Render(Make(label, style, size), State(), name), *wxBLUE);
    };
    // Drawn one pixel inside the 3-pixel margin; the content spans 75 columns and 55 rows.
    const wxRect centred = blockIn(Block("#0000ff"), kClassic, "centred");
    ASSERT_FALSE(centred.IsEmpty());
    // Example: a block 20 pixels wide gives x = 4 + (75 - 20) / 2 = 31, the integer division
    // dropping the half pixel.
    EXPECT_EQ(centred.x, 4 + (75 - centred.width) / 2);
    EXPECT_EQ(centred.y, 4 + (55 - centred.height) / 2);

    const wxString wide = "<table cellspacing=0 cellpadding=0 border=0 bgcolor=#0000ff><tr>"
                          "<td width=90>&nbsp;</td></tr></table>";
    // Aligning left or top pins that coordinate to 4 and leaves the other centred; a six-line
    // block is taller than the 55 rows and a 90-wide table wider than the 75 columns, so each
    // starts at 4 on that axis instead of being centred.
    const struct {
        const char* name;
        wxString label;
        long style;
        wxPoint corner;
    } cases[] = {
        {"left", Block("#0000ff"), kClassic | wxBU_LEFT, wxPoint(4, centred.y)},
        {"top", Block("#0000ff"), kClassic | wxBU_TOP, wxPoint(centred.x, 4)},
        {"too-tall", Block("#0000ff", 6), kClassic, wxPoint(centred.x, 4)},
        {"too-wide", wide, kClassic, wxPoint(4, centred.y)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(blockIn(c.label, c.style, c.name).GetPosition(), c.corner) << c.name;
}

TEST_F(HtmlButtonPaintTest, BodyColourFillsTheClassicButtonAndStaysWithTheFace) {
    // Run at a fixed size and at the default size, so the fill is checked for both ways of sizing.
    for (const wxSize& size : {kSize, wxDefaultSize}) {
        HtmlButton* button = Make("<body bgcolor=#00ff00>Go</body>", kClassic, size);
        const wxColour buttonColour = button->GetHTMLBackgroundColour();
        // The body colour belongs to the face's root cell, not to the button's own HTML background
        // colour.
        EXPECT_NE(buttonColour, *wxGREEN);
        ASSERT_TRUE(button->GetLabelFace()->GetRoot());
        EXPECT_EQ(button->GetLabelFace()->GetRoot()->GetBackgroundColour(), *wxGREEN);

        const wxImage image = Render(button, State(), "body-colour");
        // Points near the top-left and bottom-right corners show that the fill covers the whole
        // inside, not just the text.
        EXPECT_EQ(Pixel(image, 2, 2), *wxGREEN);
        EXPECT_EQ(Pixel(image, button->GetSize().x - 3, button->GetSize().y - 3), *wxGREEN);
        // A face without a colour of its own gets the button's.
        button->SetHtmlLabel("Go");
        EXPECT_EQ(Pixel(Render(button, State(), "body-colour-gone"), 2, 2), buttonColour);
    }
}

TEST_F(HtmlButtonPaintTest, BodyImageLiesUnderTheHtml) {
    // The background image is a 2 by 2 magenta PNG written to a temporary folder, so its drawn
    // size shows whether it was scaled.
    testing_support::TempDir dir;
    const wxString imagePath = dir.file("magenta.png");
    wxImage magenta(2, 2);
    magenta.SetRGB(wxRect(0, 0, 2, 2), 255, 0, 255);
    ASSERT_TRUE(magenta.SaveFile(imagePath, wxBITMAP_TYPE_PNG));
    const wxString label = "<body background=\"" + imagePath + "\">" + Block("#0000ff") + "</body>";
    const wxColour magentaColour(255, 0, 255);

    // Themed: scaled to the button less one pixel each way, drawn from the corner.
    HtmlButton* themed = Make(label, kThemed);
    ASSERT_TRUE(themed->GetLabelFace()->GetImage());
    const wxImage scaled = Render(themed, State(), "themed-image");
    // Scaled to 79 by 39 from (0, 0), leaving the last column and row uncovered.
    EXPECT_EQ(FindColour(scaled, magentaColour), wxRect(0, 0, kSize.x - 1, kSize.y - 1));
    // The blue block is still found, so the HTML is drawn on top of the image.
    EXPECT_FALSE(FindColour(scaled, *wxBLUE).IsEmpty());

    // Classic: drawn as it is.
    const wxImage plain = Render(Make(label, kClassic), State(), "classic-image");
    // Only the 2 by 2 pixels at the corner are magenta: no scaling.
    EXPECT_EQ(FindColour(plain, magentaColour), wxRect(0, 0, 2, 2));
}

TEST_F(HtmlButtonPaintTest, FlatFrameIsABlackRectangle) {
    HtmlButton* button = Make("<body bgcolor=#00ff00></body>", kClassic | HB_FLAT);
    const wxImage image = Render(button, State(), "flat");
    // Points on the top, left, right and bottom edges are black and (1, 1) already shows the body
    // colour, so the frame is one pixel thick.
    for (const wxPoint& edge : {wxPoint(0, 0), wxPoint(kSize.x - 2, 0), wxPoint(0, kSize.y - 2),
                                wxPoint(kSize.x - 1, 5), wxPoint(5, kSize.y - 1)})
        EXPECT_EQ(Pixel(image, edge.x, edge.y), *wxBLACK) << edge.x << "," << edge.y;
    EXPECT_EQ(Pixel(image, 1, 1), *wxGREEN);
}

TEST_F(HtmlButtonPaintTest, EveryStateOfAPageButtonLooksDifferent) {
    // For both styles, each of pressed, focused and disabled must change at least one pixel of a
    // bold default-size label, so no state looks like the normal one.
    for (long style : {kThemed, kClassic}) {
        HtmlButton* button = Make("<b>Accept</b>", style, wxDefaultSize);
        const wxString kind = style == kThemed ? "page-themed-" : "page-classic-";
        const wxImage normal = Render(button, State(), kind + "normal");
        for (const auto& [name, state] :
             {std::make_pair("pressed", Pressed()), std::make_pair("focused", Focused()),
              std::make_pair("disabled", Disabled())}) {
            EXPECT_FALSE(SamePixels(Render(button, state, kind + name), normal)) << kind << name;
        }
    }
}

TEST_F(HtmlButtonPaintTest, OnAMonitorWithAnotherScalingTheLabelIsLaidOutAgain) {
    if (wxPlatformInfo::Get().GetPortId() != wxPORT_MSW)
        GTEST_SKIP() << "GTK windows count device-independent pixels and GTK scales them itself";
    // Two-step creation, so the GetDPI override is already in place when Create lays out the label
    // at 96 DPI.
    auto* button = new ButtonOnMonitor(96);
    ASSERT_TRUE(
        button->Create(m_frame, wxID_ANY, "Accept", wxDefaultPosition, wxDefaultSize, kThemed));
    const wxSize size = button->GetSize();
    const wxRect label = LabelInk(*button);
    ASSERT_FALSE(label.IsEmpty());

    button->MoveToMonitor(192);
    SaveForViewing(RenderButton(*button, State()), "HtmlButton-moved-to-192-dpi");
    const wxRect moved = LabelInk(*button);
    // A few pixels, and a twentieth more: the font's pixel size is rounded at each scaling.
    EXPECT_NEAR(moved.width, 2 * label.width, 4 + label.width / 10.0);
    EXPECT_NEAR(moved.height, 2 * label.height, 4 + label.height / 10.0);
    const wxSize grown = button->GetSize();
    // The ink stays centred in the grown button to within 6 pixels.
    EXPECT_NEAR(moved.x + moved.width / 2, grown.x / 2, 6);
    EXPECT_NEAR(moved.y + moved.height / 2, grown.y / 2, 6);
    // The button itself grows by more than half the label's size each way, so its size is worked
    // out again too, not only the label.
    EXPECT_GT(grown.x, size.x + label.width / 2);
    EXPECT_GT(grown.y, size.y + label.height / 2);

    button->MoveToMonitor(96);
    // Moving back gives exactly the first ink and size, so no rounding builds up over the two
    // changes.
    EXPECT_EQ(LabelInk(*button), label);
    EXPECT_EQ(button->GetSize(), size);
}

} // namespace
