#include "../Accessible.h"

#include <utility>

#include <wx/access.h>
#include <wx/toplevel.h>

// On Windows the toolkit answers screen readers itself: a window with an accessible object of
// ours is described by it, and what it leaves out the system's standard object for the window
// answers.
namespace {

// A window with a name of our choosing, and a role unless it keeps the standard one.
class Named : public wxAccessible {
public:
    Named(wxWindow* window, const wxString& name, wxAccRole role = wxROLE_NONE)
        : wxAccessible(window), m_name(name), m_role(role) {}

    void SetName(const wxString& name) { m_name = name; }

    wxAccStatus GetName(int childId, wxString* name) override {
        if (childId != wxACC_SELF)
            return wxACC_NOT_IMPLEMENTED;
        *name = m_name;
        return wxACC_OK;
    }

    wxAccStatus GetRole(int childId, wxAccRole* role) override {
        if (childId != wxACC_SELF || m_role == wxROLE_NONE)
            return wxACC_NOT_IMPLEMENTED;
        *role = m_role;
        return wxACC_OK;
    }

protected:
    // The states every window shares: focusable, focused, hidden.
    long CommonState() {
        wxWindow* window = GetWindow();
        long state = 0;
        if (window->AcceptsFocusFromKeyboard())
            state |= wxACC_STATE_SYSTEM_FOCUSABLE;
        if (window->HasFocus())
            state |= wxACC_STATE_SYSTEM_FOCUSED;
        if (!window->IsShownOnScreen())
            state |= wxACC_STATE_SYSTEM_INVISIBLE;
        return state;
    }

private:
    wxString m_name;
    wxAccRole m_role;
};

class Button : public Named {
public:
    Button(wxWindow* window, const wxString& name)
        : Named(window, name, wxROLE_SYSTEM_PUSHBUTTON) {}

    void SetPress(std::function<void()> press) { m_press = std::move(press); }

    wxAccStatus GetState(int childId, long* state) override {
        if (childId != wxACC_SELF)
            return wxACC_NOT_IMPLEMENTED;
        wxWindow* window = GetWindow();
        *state = CommonState();
        if (!window->IsEnabled())
            *state |= wxACC_STATE_SYSTEM_UNAVAILABLE;
        const auto* page = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
        if (page && page->GetDefaultItem() == window)
            *state |= wxACC_STATE_SYSTEM_DEFAULT;
        return wxACC_OK;
    }

    wxAccStatus GetDefaultAction(int childId, wxString* action) override {
        if (childId != wxACC_SELF)
            return wxACC_NOT_IMPLEMENTED;
        *action = "Press";
        return wxACC_OK;
    }

    wxAccStatus DoDefaultAction(int childId) override {
        if (childId != wxACC_SELF)
            return wxACC_NOT_IMPLEMENTED;
        wxWindow* window = GetWindow();
        // The native button's refusal: a disabled or hidden button cannot be pressed.
        if (!window->IsEnabled() || !window->IsShownOnScreen())
            return wxACC_FAIL;
        // The reader's call returns before the press starts what it starts.
        window->CallAfter(m_press);
        return wxACC_OK;
    }

private:
    std::function<void()> m_press;
};

class StaticText : public Named {
public:
    StaticText(wxWindow* window, const wxString& text)
        : Named(window, text, wxROLE_SYSTEM_STATICTEXT) {}

    wxAccStatus GetState(int childId, long* state) override {
        if (childId != wxACC_SELF)
            return wxACC_NOT_IMPLEMENTED;
        *state = CommonState() | wxACC_STATE_SYSTEM_READONLY;
        return wxACC_OK;
    }
};

// The window's accessible object if it is of type T, after making it one with make.
template <typename T, typename Make> T* Describe(wxWindow* window, Make make) {
    if (T* described = dynamic_cast<T*>(window->GetAccessible()))
        return described;
    T* described = make();
    window->SetAccessible(described);
    return described;
}

} // namespace

namespace Accessible {

void ShowAsButton(wxWindow* window, const wxString& name, std::function<void()> press) {
    Button* button = Describe<Button>(window, [window, &name] { return new Button(window, name); });
    button->SetName(name);
    button->SetPress(std::move(press));
}

void ShowAsText(wxWindow* window, const wxString& text) {
    Describe<StaticText>(window, [window, &text] {
        return new StaticText(window, text);
    })->SetName(text);
}

// The accessible objects of Windows have no tie from a control to its label: the control carries
// the label's text as its name.
void LabelBy(wxWindow* control, wxWindow*, const wxString& text) {
    Describe<Named>(control, [control, &text] { return new Named(control, text); })->SetName(text);
}

} // namespace Accessible
