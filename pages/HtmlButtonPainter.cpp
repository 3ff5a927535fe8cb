#include "HtmlButtonPainter.h"

#include <algorithm>
#include <climits>
#include <map>

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "Desktop.h"

namespace {

// Used when there is no window to measure a native button against.
const wxSize kUsualContentMargins(3, 3);

// A real button's natural size less its text, on the parent's monitor.
wxSize MeasureContentMargins(wxWindow* parent) {
    const wxString probe('M', 16); // wider than the theme's minimum button width
    wxSize margins = kUsualContentMargins;
    wxButton* button = new wxButton;
    button->Hide();
    if (button->Create(parent, wxID_ANY, probe)) {
        const wxSize best = button->GetBestSize();
        const wxSize text = button->GetTextExtent(probe);
        margins = wxSize(std::max(0, (best.x - text.x) / 2), std::max(0, (best.y - text.y) / 2));
    }
    button->Destroy();
    return margins;
}

// How far a label narrower or lower than the space it is drawn in moves into the middle; none
// when it keeps to the near edge.
int CentringShift(int space, int extent, bool nearEdge) {
    return nearEdge || space <= extent ? 0 : (space - extent) / 2;
}

// Fills pixels the way GDI draws lines: straight, one pixel wide, the end point left out.
class PixelPainter {
public:
    explicit PixelPainter(wxDC& dc) : m_dc(dc), m_oldPen(dc.GetPen()), m_oldBrush(dc.GetBrush()) {
        m_dc.SetPen(*wxTRANSPARENT_PEN);
    }
    ~PixelPainter() {
        m_dc.SetPen(m_oldPen);
        m_dc.SetBrush(m_oldBrush);
    }
    PixelPainter(const PixelPainter&) = delete;
    PixelPainter& operator=(const PixelPainter&) = delete;

    void SetColour(const wxColour& colour) { m_dc.SetBrush(wxBrush(colour)); }
    void Fill(int left, int top, int right, int bottom) {
        if (right > left && bottom > top)
            m_dc.DrawRectangle(left, top, right - left, bottom - top);
    }
    void Line(int x1, int y1, int x2, int y2) {
        if (y1 == y2)
            Fill(x2 >= x1 ? x1 : x2 + 1, y1, x2 >= x1 ? x2 : x1 + 1, y1 + 1);
        else if (x1 == x2)
            Fill(x1, y2 >= y1 ? y1 : y2 + 1, x1 + 1, y2 >= y1 ? y2 : y1 + 1);
    }

private:
    wxDC& m_dc;
    wxPen m_oldPen;
    wxBrush m_oldBrush;
};

wxRect ClipToImage(const wxImage& image, const wxRect& rect) {
    return rect.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
}

// Destination OR pattern, with a solid pattern.
void OrWithColour(wxImage& image, const wxRect& rect, const wxColour& colour) {
    const wxRect area = ClipToImage(image, rect);
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y) {
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x) {
            image.SetRGB(x, y, image.GetRed(x, y) | colour.Red(),
                         image.GetGreen(x, y) | colour.Green(),
                         image.GetBlue(x, y) | colour.Blue());
        }
    }
}

void InvertPixel(wxImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight() || (x + y) % 2 != 0)
        return;
    image.SetRGB(x, y, 255 - image.GetRed(x, y), 255 - image.GetGreen(x, y),
                 255 - image.GetBlue(x, y));
}

// The dotted focus rectangle: every other pixel of the outline inverted, so that it shows on
// any background. right and bottom are exclusive.
void InvertFocusDots(wxImage& image, int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top)
        return;
    for (int x = left; x < right; ++x) {
        InvertPixel(image, x, top);
        if (bottom - 1 != top)
            InvertPixel(image, x, bottom - 1);
    }
    for (int y = top + 1; y < bottom - 1; ++y) {
        InvertPixel(image, left, y);
        if (right - 1 != left)
            InvertPixel(image, right - 1, y);
    }
}

} // namespace

// The renderer draws push buttons but does not tell their margins. They grow with the monitor's
// scaling, so they are kept per scaling.
wxSize HtmlButtonPainter::ThemeContentMargins(wxWindow* parent) {
    if (!parent)
        return kUsualContentMargins;
    static std::map<int, wxSize> byDpi;
    const int dpi = parent->GetDPI().y;
    auto found = byDpi.find(dpi);
    if (found == byDpi.end())
        found = byDpi.emplace(dpi, MeasureContentMargins(parent)).first;
    return found->second;
}

bool HtmlButtonPainter::IsThemed() const {
    return m_button.HasFlag(HB_AUTODRAW) && m_button.HasFlag(HB_THEMED) && Desktop::ThemesButtons();
}

HtmlButtonCell* HtmlButtonPainter::ChooseFace(const HtmlButton::ItemState& state) const {
    if (state.pressed && m_button.m_selectedFace)
        return m_button.m_selectedFace.get();
    if (state.pointerOver && m_button.m_hoverFace)
        return m_button.m_hoverFace.get();
    if (state.focused && m_button.m_focusFace)
        return m_button.m_focusFace.get();
    if (state.disabled && m_button.m_disabledFace)
        return m_button.m_disabledFace.get();
    return m_button.m_labelFace.get();
}

void HtmlButtonPainter::Draw(wxDC& dc, const wxSize& size, const HtmlButton::ItemState& state) {
    m_button.m_currentFace = ChooseFace(state);
    if (size.x <= 0 || size.y <= 0)
        return;
    wxBitmap canvas(size.x, size.y);
    // The canvas's fonts come out at the size the parser measured them on the window.
    canvas.SetScaleFactor(Desktop::PixelScale(m_button));
    wxRect content;
    {
        wxMemoryDC canvasDC(canvas);
        // What shows through where the frame does not cover, as behind a native button.
        const wxWindow* behind = m_button.GetParent() ? m_button.GetParent() : &m_button;
        canvasDC.SetBackground(wxBrush(behind->GetBackgroundColour()));
        canvasDC.Clear();
        const ContentBox box = IsThemed() ? DrawThemedFrame(canvasDC, size, state)
                                          : DrawClassicFrame(canvasDC, size, state);
        DrawBackgroundImage(canvasDC, box);
        DrawHtml(canvasDC, box);
        content = box.rect;
    }
    const bool wash = NeedsGreyWash(state);
    if (wash || (state.focused && m_button.HasFlag(HB_FOCUS_MARGIN))) {
        wxImage image = canvas.ConvertToImage();
        if (wash) {
            // The sums, not the sizes, as the classic drawing has them: one pixel beyond the
            // content to the right and below.
            OrWithColour(image,
                         wxRect(content.x, content.y, content.x + content.width - 2,
                                content.y + content.height - 2),
                         m_button.m_greyBrush.GetColour());
        } else {
            InvertFocusDots(image, content.x, content.y, content.x + content.width,
                            content.y + content.height);
        }
        canvas = wxBitmap(image);
    }
    dc.DrawBitmap(canvas, 0, 0);
}

bool HtmlButtonPainter::NeedsGreyWash(const HtmlButton::ItemState& state) const {
    return state.disabled && !m_button.m_disabledFace && !m_button.HasFlag(HB_CREATE_DISABLED);
}

HtmlButtonPainter::ContentBox
HtmlButtonPainter::DrawThemedFrame(wxDC& dc, const wxSize& size,
                                   const HtmlButton::ItemState& state) {
    int flags = 0;
    if (state.pressed)
        flags = wxCONTROL_PRESSED;
    else if (state.captured || state.pointerOver)
        flags = wxCONTROL_CURRENT;
    else if (state.focused)
        flags = wxCONTROL_ISDEFAULT;
    else if (state.disabled)
        flags = wxCONTROL_DISABLED;
    wxRendererNative::Get().DrawPushButton(&m_button, dc, wxRect(size), flags);

    ContentBox box;
    box.offset = ThemeContentMargins(m_button.GetParent());
    // A rectangle from two points includes both, one pixel more than the item each way.
    box.rect = wxRect(wxPoint(0, 0), wxPoint(size.x, size.y));
    box.rect.Deflate(box.offset.x + 1, box.offset.y + 1);
    if (m_button.UseBackgroundColour()) {
        PixelPainter painter(dc);
        painter.SetColour(m_button.m_htmlBackgroundColour);
        painter.Fill(box.rect.x, box.rect.y, box.rect.GetRight() + 1, box.rect.GetBottom() + 1);
    }
    return box;
}

HtmlButtonPainter::ContentBox
HtmlButtonPainter::DrawClassicFrame(wxDC& dc, const wxSize& size,
                                    const HtmlButton::ItemState& state) {
    ContentBox box;
    const int margin = m_button.HasFlag(HB_FOCUS_MARGIN) ? m_button.FromDIP(3) : 0;
    if (m_button.HasFlag(HB_AUTODRAW)) {
        box.pressShift = state.pressed ? 1 : 0;
        // Through the button, whose subclasses may draw a frame of their own.
        m_button.DrawButtonFrame(dc, 0, 0, size.x, size.y, state.pressed);
    }
    const int inset = margin + box.pressShift;
    box.offset = wxSize(inset, inset);
    box.rect = wxRect(wxPoint(0, 0), wxPoint(size.x, size.y));
    box.rect.Deflate(inset, inset);
    return box;
}

void HtmlButtonPainter::DrawButtonFrame(wxDC& dc, int left, int top, int right, int bottom,
                                        bool pressed) {
    wxColour fill = m_button.m_htmlBackgroundColour;
    const HtmlButtonCell* face = m_button.m_currentFace;
    if (face && face->GetRoot()) {
        const wxColour faceColour = face->GetRoot()->GetBackgroundColour();
        if (faceColour.IsOk())
            fill = faceColour;
    }
    PixelPainter painter(dc);
    painter.SetColour(fill);
    painter.Fill(left, top, right, bottom);

    if (m_button.HasFlag(HB_FLAT)) {
        painter.SetColour(*wxBLACK);
        painter.Line(left, top, right - 1, top);
        painter.Line(left, bottom - 1, right - 1, bottom - 1);
        painter.Line(left, top, left, bottom - 1);
        painter.Line(right - 1, top, right - 1, bottom - 1);
        return;
    }
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const wxColour darkShadow = wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW);
    // Pressed, the light and dark edges swap places.
    painter.SetColour(pressed ? darkShadow : highlight);
    painter.Line(left, top, right - 1, top);
    painter.Line(left, top + 1, left, bottom - 1);
    painter.SetColour(pressed ? shadow : light);
    painter.Line(left + 1, top + 1, right - 2, top + 1);
    painter.Line(left + 1, top + 2, left + 1, bottom - 2);
    painter.SetColour(pressed ? light : shadow);
    painter.Line(left + 1, bottom - 2, right - 1, bottom - 2);
    painter.Line(right - 2, bottom - 3, right - 2, top);
    painter.SetColour(pressed ? highlight : darkShadow);
    painter.Line(left, bottom - 1, right + 2, bottom - 1);
    painter.Line(right - 1, bottom - 2, right - 1, top - 1);
}

void HtmlButtonPainter::DrawBackgroundImage(wxDC& dc, const ContentBox& box) {
    const HtmlButtonCell* face = m_button.m_currentFace;
    const wxImage* image = face ? face->GetImage() : nullptr;
    if (!image)
        image = &m_button.m_backgroundImage;
    if (!image->IsOk())
        return;
    wxImage shown = *image;
    if (m_button.HasFlag(HB_THEMED) || m_button.HasFlag(wxBU_BOTTOM)) {
        const int width = box.rect.width + 2 * box.offset.x;
        const int height = box.rect.height + 2 * box.offset.y;
        if (width <= 0 || height <= 0)
            return;
        shown = image->Scale(width, height, wxIMAGE_QUALITY_NORMAL);
    }
    dc.DrawBitmap(wxBitmap(shown), 0, 0, true);
}

void HtmlButtonPainter::DrawHtml(wxDC& dc, const ContentBox& box) {
    const HtmlButtonCell* face = m_button.m_currentFace;
    wxHtmlContainerCell* root = face ? face->GetRoot() : nullptr;
    if (!root)
        return;
    // Centred in the content as it is unpressed, so that a press moves the HTML too. A label
    // that wraps is as wide as the layout.
    const wxSize space = box.rect.GetSize() + wxSize(2 * box.pressShift, 2 * box.pressShift);
    const int width = std::min(root->GetMaxTotalWidth(), root->GetWidth());
    const int x = CentringShift(space.x, width, m_button.HasFlag(wxBU_LEFT));
    const int y = CentringShift(space.y, root->GetHeight(), m_button.HasFlag(wxBU_TOP));
    const wxPoint origin(box.offset.x + 1 + x, box.offset.y + 1 + y);
    m_button.m_faceOrigin = origin;

    wxHtmlRenderingInfo info;
    wxDefaultHtmlRenderingStyle style;
    info.SetStyle(&style);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    root->Draw(dc, origin.x, origin.y, 0, INT_MAX, info);
}
