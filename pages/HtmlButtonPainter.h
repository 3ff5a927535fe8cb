#pragma once
// The pixels of an HtmlButton: its frame (the desktop theme's push button, a classic 3-D edge or
// a flat rectangle), the face its state chooses with the face's background image and HTML, the
// grey wash of a disabled button and the dotted focus rectangle.

#include <wx/dc.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

#include "HtmlButton.h"

// Made for one paint of one button: it reads the button's faces, style and colours, and leaves
// with the button the face it drew and where that face's cells went, for the button's hit tests.
class HtmlButtonPainter {
public:
    explicit HtmlButtonPainter(HtmlButton& button) : m_button(button) {}

    // The button as it looks in state, into dc at (0, 0).
    void Draw(wxDC& dc, const wxSize& size, const HtmlButton::ItemState& state);
    // The classic frame over the rectangle, right and bottom exclusive: filled with the face's
    // background colour or the button's, edged black when flat, in 3-D otherwise.
    void DrawButtonFrame(wxDC& dc, int left, int top, int right, int bottom, bool pressed);

    // The desktop theme's push-button margins around the contents, on parent's monitor; the
    // button's natural size keeps them too.
    static wxSize ThemeContentMargins(wxWindow* parent);

private:
    // Where a paint puts the contents: the content rectangle, the offset the HTML and the
    // image are drawn from, and how far a classic press moved them.
    struct ContentBox {
        wxRect rect;
        wxSize offset;
        int pressShift = 0;
    };

    bool IsThemed() const;
    HtmlButtonCell* ChooseFace(const HtmlButton::ItemState& state) const;
    ContentBox DrawThemedFrame(wxDC& dc, const wxSize& size, const HtmlButton::ItemState& state);
    ContentBox DrawClassicFrame(wxDC& dc, const wxSize& size, const HtmlButton::ItemState& state);
    void DrawBackgroundImage(wxDC& dc, const ContentBox& box);
    void DrawHtml(wxDC& dc, const ContentBox& box);
    bool NeedsGreyWash(const HtmlButton::ItemState& state) const;

    HtmlButton& m_button;
};
