#include "../AccessibleName.h"

#include <wx/access.h>

// On Windows the toolkit answers screen readers itself: the window gets an accessible object
// that names it and calls it a push button; everything else comes from the window as usual.
namespace {

class NamedButton : public wxAccessible {
public:
    NamedButton(wxWindow* window, const wxString& name) : wxAccessible(window), m_name(name) {}

    wxAccStatus GetName(int childId, wxString* name) override {
        if (childId != wxACC_SELF)
            return wxACC_NOT_IMPLEMENTED;
        *name = m_name;
        return wxACC_OK;
    }

    wxAccStatus GetRole(int childId, wxAccRole* role) override {
        if (childId != wxACC_SELF)
            return wxACC_NOT_IMPLEMENTED;
        *role = wxROLE_SYSTEM_PUSHBUTTON;
        return wxACC_OK;
    }

    const wxString& Name() const { return m_name; }

private:
    wxString m_name;
};

} // namespace

namespace AccessibleName {

void Set(wxWindow* window, const wxString& name) {
    if (window)
        window->SetAccessible(new NamedButton(window, name));
}

wxString Get(wxWindow* window) {
    const NamedButton* named =
        window ? dynamic_cast<NamedButton*>(window->GetAccessible()) : nullptr;
    return named ? named->Name() : wxString();
}

} // namespace AccessibleName
