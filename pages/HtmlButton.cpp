#include "HtmlButton.h"

#include <algorithm>

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/html/forcelnk.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "Accessible.h"
#include "Desktop.h"
#include "HtmlButtonPainter.h"

wxDEFINE_EVENT(HTMLBUTTON_ENTER_EVENT, wxCommandEvent);

wxIMPLEMENT_DYNAMIC_CLASS(HtmlButton, wxControl);

// The button parses HTML without a wxHtmlWindow: linked statically, the toolkit's tag handlers
// (fonts, links, images, lists) come into a program only when named. A shared toolkit has them
// all and does not export the names.
#ifndef WXUSINGDLL
FORCE_WXHTML_MODULES()
#endif

HtmlButton::HtmlButton() : wxHtmlWindowMouseHelper(this) {}

HtmlButton::HtmlButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                       const wxSize& size, long style, const wxValidator& validator,
                       const wxString& name)
    : HtmlButton() {
    Create(parent, id, label, pos, size, style, validator, name);
}

HtmlButton::~HtmlButton() = default;

bool HtmlButton::Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                        const wxSize& size, long style, const wxValidator& validator,
                        const wxString& name) {
    m_htmlBackgroundColour = wxButton::GetClassDefaultAttributes().colBg;
    ResetGreyBrush();
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, pos, wxDefaultSize, style, validator, name))
        return false;
    if (style & HB_CREATE_DISABLED)
        Enable(false);
    wxControl::SetFont(parent->GetFont());

    m_fileSystem = std::make_unique<wxFileSystem>();
    m_parser = std::make_unique<wxHtmlWinParser>(this);
    m_parser->SetFS(m_fileSystem.get());

    wxSize initialSize = size;
    m_sizedByLabel = size.x == wxDefaultCoord || size.y == wxDefaultCoord;
    if (m_sizedByLabel) {
        wxControl::SetLabel(CellText(MakeFace(label)->GetRoot()));
        initialSize = GetBestSize();
    }
    SetInitialSize(initialSize);
    SetHtmlLabel(label.empty() ? wxString("<html> </html>") : label);
    Move(pos, wxSIZE_USE_EXISTING);
    return true;
}

wxString HtmlButton::CellText(const wxHtmlCell* cell) {
    if (!cell)
        return wxString();
    const wxHtmlCell* first = cell->GetFirstTerminal();
    const wxHtmlCell* last = cell->GetLastTerminal();
    if (!first || !last)
        return wxString();
    wxHtmlSelection selection;
    selection.Set(first, last);
    wxString text;
    for (wxHtmlTerminalCellsInterator it(first, last); it; ++it) {
        const wxHtmlCell* terminal = *it;
        const bool atEnd = terminal == first || terminal == last;
        text += terminal->ConvertToText(atEnd ? &selection : nullptr);
    }
    return text;
}

// Parses one face. The body tag's handler reports its colour and image through the
// interface while the parse runs; they belong to this face only.
std::unique_ptr<HtmlButtonCell> HtmlButton::MakeFace(const wxString& html) {
    auto face = std::make_unique<HtmlButtonCell>();
    face->SetSource(html);
    if (!m_parser)
        return face;
    const wxColour savedColour = m_htmlBackgroundColour;
    const wxImage savedImage = m_backgroundImage;
    m_backgroundImage = wxImage();
    UpdateParserFonts();
    // The parser measures the words as it makes their cells; a window's device context is
    // held only that long (on Windows a shared, scarce handle). It scales the fonts to the
    // window's monitor itself; lengths in the HTML are design pixels.
    wxClientDC measuring(this);
    m_parser->SetDC(&measuring, Desktop::PixelScale(*this), 1.0);
    wxObject* product = m_parser->Parse(html);
    m_parser->SetDC(nullptr, 1.0);
    wxHtmlContainerCell* root = dynamic_cast<wxHtmlContainerCell*>(product);
    if (!root)
        delete product;
    face->SetRoot(root);
    if (root) {
        root->Layout(LayoutWidth());
        if (m_htmlBackgroundColour != savedColour)
            root->SetBackgroundColour(m_htmlBackgroundColour);
        if (m_backgroundImage.IsOk())
            face->SetImage(m_backgroundImage);
    }
    m_htmlBackgroundColour = savedColour;
    m_backgroundImage = savedImage;
    return face;
}

void HtmlButton::SetFace(std::unique_ptr<HtmlButtonCell>& face, const wxString& html) {
    const bool wasCurrent = face && m_currentFace == face.get();
    face.reset();
    face = MakeFace(html);
    // The latest paint's choice must not point at a face that is gone.
    if (wasCurrent)
        m_currentFace = face.get();
    Refresh();
}

void HtmlButton::SetHtmlLabel(const wxString& html) {
    if (html.empty())
        return;
    SetFace(m_labelFace, html);
    // The plain text serves the toolkit's sizing, GetLabel and screen readers.
    wxControl::SetLabel(CellText(m_labelFace->GetRoot()));
    Accessible::ShowAsButton(this, GetLabel(), [this] { Click(); });
}

void HtmlButton::SetHtmlHover(const wxString& html) {
    SetFace(m_hoverFace, html);
}

void HtmlButton::SetHtmlSelected(const wxString& html) {
    SetFace(m_selectedFace, html);
}

void HtmlButton::SetHtmlDisabled(const wxString& html) {
    SetFace(m_disabledFace, html);
}

void HtmlButton::SetHtmlFocus(const wxString& html) {
    SetFace(m_focusFace, html);
}

void HtmlButton::UpdateParserFonts() {
    const wxFont font = GetFont();
    if (!font.IsOk())
        return;
    // HTML size 3 is the button's own font size, so that a plain label is as wide as the control
    // measures it. The toolkit's default table has 10 points at least, larger than the 9-point
    // font of Windows' controls, and a label would wrap.
    static const double kSizeFactors[7] = {0.75, 0.83, 1.0, 1.2, 1.44, 1.73, 2.0};
    int sizes[7];
    for (int i = 0; i < 7; ++i)
        sizes[i] = std::max(1, static_cast<int>(font.GetPointSize() * kSizeFactors[i] + 0.5));
    m_parser->SetFonts(font.GetFaceName(), font.GetFaceName(), sizes);
}

void HtmlButton::SetLabel(const wxString& label) {
    if (label != GetLabel())
        SetHtmlLabel(label);
}

bool HtmlButton::SetFont(const wxFont& font) {
    if (!font.IsOk() || !wxControl::SetFont(font))
        return false;
    RebuildFaces();
    return true;
}

void HtmlButton::RebuildFaces() {
    if (!m_parser)
        return;
    for (std::unique_ptr<HtmlButtonCell>* face :
         {&m_labelFace, &m_focusFace, &m_hoverFace, &m_disabledFace, &m_selectedFace}) {
        if (*face)
            SetFace(*face, (*face)->GetSource());
    }
}

// The faces were measured in the old monitor's pixels; the page lays the button out again once
// every child has had this event.
void HtmlButton::OnDpiChanged(wxDPIChangedEvent& event) {
    InvalidateBestSize();
    if (m_sizedByLabel)
        SetInitialSize(GetBestSize());
    else
        SetSize(event.Scale(GetSize()));
    RebuildFaces();
    event.Skip();
}

bool HtmlButton::SetBackgroundColour(const wxColour& colour) {
    const bool changed = wxControl::SetBackgroundColour(colour);
    if (changed)
        ResetGreyBrush();
    return changed;
}

bool HtmlButton::Enable(bool enable) {
    const bool changed = wxControl::Enable(enable);
    if (changed) {
        m_mouseDown = m_mouseInside = m_keyDown = false;
        Refresh();
    }
    return changed;
}

void HtmlButton::ResetGreyBrush() {
    m_greyBrush = wxBrush(wxGREY_BRUSH->GetColour(), wxBRUSHSTYLE_SOLID);
}

int HtmlButton::LayoutWidth() const {
    // Fixed when the face is set; a later resize keeps the layout.
    return std::max(0, GetSize().x - FromDIP(8));
}

wxWindow* HtmlButton::SetDefault() {
    wxTopLevelWindow* page = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(this));
    if (!page)
        return nullptr;
    wxWindow* previous = page->SetDefaultItem(this);
    if (previous && previous != this)
        previous->Refresh();
    Refresh();
    return previous;
}

void HtmlButton::Click() {
    if (!IsEnabled())
        return;
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    ProcessWindowEvent(event);
}

void HtmlButton::OnClick(wxCommandEvent& event) {
    event.Skip();
}

// ---- state and painting ----

HtmlButton::ItemState HtmlButton::CurrentState() const {
    ItemState state;
    state.pressed = IsPressed();
    state.focused = HasFocus();
    state.disabled = !IsEnabled();
    state.pointerOver = IsPointerOver();
    state.captured = HasCapture();
    return state;
}

bool HtmlButton::IsPressed() const {
    return (m_mouseDown && m_mouseInside) || m_keyDown;
}

bool HtmlButton::IsPointerOver() const {
    wxPoint where;
    for (wxWindow* window = wxFindWindowAtPointer(where); window; window = window->GetParent()) {
        if (window == this)
            return true;
        if (window->IsTopLevel())
            break;
    }
    return false;
}

void HtmlButton::DrawItem(wxDC& dc, const wxSize& size, const ItemState& state) {
    HtmlButtonPainter(*this).Draw(dc, size, state);
}

void HtmlButton::DrawButtonFrame(wxDC& dc, int left, int top, int right, int bottom, bool pressed) {
    HtmlButtonPainter(*this).DrawButtonFrame(dc, left, top, right, bottom, pressed);
}

void HtmlButton::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    DrawItem(dc, GetClientSize(), CurrentState());
}

void HtmlButton::OnEraseBackground(wxEraseEvent& event) {
    event.Skip();
}

void HtmlButton::OnSysColourChanged(wxSysColourChangedEvent& event) {
    ResetGreyBrush();
    if (!IsEnabled())
        Refresh();
    event.Skip();
}

// ---- mouse and keys ----

wxPoint HtmlButton::ToFacePosition(const wxPoint& windowPosition) const {
    return windowPosition - m_faceOrigin;
}

void HtmlButton::OnMouseMove(wxMouseEvent& event) {
    HandleMouseMoved();
    if (m_mouseDown) {
        const bool inside = wxRect(GetClientSize()).Contains(event.GetPosition());
        if (inside != m_mouseInside) {
            m_mouseInside = inside;
            Refresh();
        }
    }
    event.Skip();
}

void HtmlButton::OnLeftDown(wxMouseEvent& event) {
    // Nothing painted yet: nothing a person could have aimed at.
    if (!m_currentFace)
        return;
    wxHtmlContainerCell* root = m_currentFace->GetRoot();
    if (root && HandleMouseClick(root, ToFacePosition(event.GetPosition()), event))
        return; // a link took the press: no click
    SetFocus();
    if (!HasCapture())
        CaptureMouse();
    m_mouseDown = true;
    m_mouseInside = true;
    Refresh();
}

void HtmlButton::OnLeftUp(wxMouseEvent& event) {
    if (!m_mouseDown) {
        event.Skip();
        return;
    }
    const bool released = m_mouseInside;
    m_mouseDown = m_mouseInside = false;
    if (HasCapture())
        ReleaseMouse();
    Refresh();
    if (released)
        Click();
}

void HtmlButton::OnCaptureLost(wxMouseCaptureLostEvent&) {
    m_mouseDown = m_mouseInside = false;
    Refresh();
}

void HtmlButton::OnEnterWindow(wxMouseEvent& event) {
    if (wxWindow* parent = GetParent()) {
        wxCommandEvent entered(HTMLBUTTON_ENTER_EVENT, GetId());
        parent->GetEventHandler()->AddPendingEvent(entered);
    }
    event.Skip();
}

void HtmlButton::OnKeyDown(wxKeyEvent& event) {
    if (event.HasAnyModifiers()) {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
    case WXK_SPACE:
        // Pressed while held, clicked on release, as a native button.
        if (!m_keyDown) {
            m_keyDown = true;
            Refresh();
        }
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        Click();
        break;
    default:
        event.Skip(); // Tab, Escape and the rest go on to the page
    }
}

void HtmlButton::OnKeyUp(wxKeyEvent& event) {
    if (event.GetKeyCode() != WXK_SPACE || !m_keyDown) {
        event.Skip();
        return;
    }
    m_keyDown = false;
    Refresh();
    Click();
}

void HtmlButton::OnFocusChange(wxFocusEvent& event) {
    if (event.GetEventType() == wxEVT_KILL_FOCUS)
        m_keyDown = false;
    Refresh();
    event.Skip();
}

void HtmlButton::OnInternalIdle() {
    wxControl::OnInternalIdle();
    if (!DidMouseMove() || !m_currentFace || !m_currentFace->GetRoot())
        return;
    HandleIdle(m_currentFace->GetRoot(), ToFacePosition(ScreenToClient(wxGetMousePosition())));
}

// ---- wxHtmlWindowInterface ----

void HtmlButton::SetHTMLWindowTitle(const wxString&) {}

void HtmlButton::SetHTMLStatusText(const wxString&) {}

void HtmlButton::OnHTMLLinkClicked(const wxHtmlLinkInfo& link) {
    const wxString target = link.GetHref();
    if (!target.empty() && target != "..")
        DoOpenLink(target);
}

void HtmlButton::DoOpenLink(const wxString& target) {
    Desktop::OpenLink(target);
}

wxHtmlOpeningStatus HtmlButton::OnHTMLOpeningURL(wxHtmlURLType, const wxString&, wxString*) const {
    return wxHTML_OPEN;
}

wxPoint HtmlButton::HTMLCoordsToWindow(wxHtmlCell* cell, const wxPoint& pos) const {
    const wxPoint inFace = cell ? cell->GetAbsPos() + pos : pos;
    return inFace + m_faceOrigin;
}

wxWindow* HtmlButton::GetHTMLWindow() {
    return this;
}

wxColour HtmlButton::GetHTMLBackgroundColour() const {
    return m_htmlBackgroundColour;
}

void HtmlButton::SetHTMLBackgroundColour(const wxColour& colour) {
    if (colour.IsOk())
        m_htmlBackgroundColour = colour;
}

void HtmlButton::SetHTMLBackgroundImage(const wxBitmapBundle& bitmap) {
    m_backgroundImage =
        bitmap.IsOk() ? bitmap.GetBitmap(bitmap.GetDefaultSize()).ConvertToImage() : wxImage();
}

wxCursor HtmlButton::GetHTMLCursor(HTMLCursor type) const {
    // The pointer stays an arrow over the button, links included.
    return type == HTMLCursor_Link ? wxCursor(wxCURSOR_ARROW) : wxNullCursor;
}

wxSize HtmlButton::DoGetBestSize() const {
    // A native push button's size for the plain text, never below the toolkit's default.
    const wxSize margins = HtmlButtonPainter::ThemeContentMargins(GetParent());
    wxSize best = GetTextExtent(GetLabel()) + wxSize(2 * margins.x, 2 * margins.y);
    best.IncTo(wxButton::GetDefaultSize(GetParent()));
    return best;
}

// clang-format off
wxBEGIN_EVENT_TABLE(HtmlButton, wxControl)
    EVT_SYS_COLOUR_CHANGED(HtmlButton::OnSysColourChanged)
    EVT_MOTION(HtmlButton::OnMouseMove)
    EVT_LEFT_DOWN(HtmlButton::OnLeftDown)
    EVT_BUTTON(wxID_ANY, HtmlButton::OnClick)
    EVT_ERASE_BACKGROUND(HtmlButton::OnEraseBackground)
    EVT_ENTER_WINDOW(HtmlButton::OnEnterWindow)
    // What the native button would have done for a painted control.
    EVT_PAINT(HtmlButton::OnPaint)
    EVT_LEFT_DCLICK(HtmlButton::OnLeftDown)
    EVT_LEFT_UP(HtmlButton::OnLeftUp)
    EVT_MOUSE_CAPTURE_LOST(HtmlButton::OnCaptureLost)
    EVT_KEY_DOWN(HtmlButton::OnKeyDown)
    EVT_KEY_UP(HtmlButton::OnKeyUp)
    EVT_SET_FOCUS(HtmlButton::OnFocusChange)
    EVT_KILL_FOCUS(HtmlButton::OnFocusChange)
    EVT_DPI_CHANGED(HtmlButton::OnDpiChanged)
wxEND_EVENT_TABLE()
