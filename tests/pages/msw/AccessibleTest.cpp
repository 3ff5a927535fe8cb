// What a screen reader finds in the HTML buttons and panes on Windows, asked through the
// system's accessibility interface as a reader asks it: AccessibleObjectFromWindow on a window.
// Under Wine, oleacc answers for a window that has an accessible object of its own; what its
// standard objects would add for the page around them it does not, see below.
#include "Accessible.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "AccessiblePage.h"
#include "GuiSupport.h"
#include "PageLayout.h"

// Last: their macros would clash with the toolkit's headers.
#include <oleacc.h>
#include <windows.h>

namespace {

struct Releaser {
    void operator()(IUnknown* object) const { object->Release(); }
};
using Object = std::unique_ptr<IAccessible, Releaser>;

Object ObjectOf(HWND window) {
    IAccessible* object = nullptr;
    if (FAILED(::AccessibleObjectFromWindow(window, OBJID_CLIENT, __uuidof(IAccessible),
                                            reinterpret_cast<void**>(&object))))
        return nullptr;
    return Object(object);
}

Object ObjectOf(wxWindow* window) {
    return ObjectOf(static_cast<HWND>(window->GetHWND()));
}

VARIANT Self() {
    VARIANT self;
    ::VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

// A string property, asked with get.
template <typename Get> wxString Ask(Get get) {
    BSTR text = nullptr;
    if (FAILED(get(&text)) || !text)
        return wxString();
    const wxString copy(text);
    ::SysFreeString(text);
    return copy;
}

wxString Name(IAccessible* object) {
    return Ask([object](BSTR* name) { return object->get_accName(Self(), name); });
}

wxString DefaultAction(IAccessible* object) {
    return Ask([object](BSTR* action) { return object->get_accDefaultAction(Self(), action); });
}

long Role(IAccessible* object) {
    VARIANT role;
    ::VariantInit(&role);
    return SUCCEEDED(object->get_accRole(Self(), &role)) && role.vt == VT_I4 ? role.lVal : 0;
}

long State(IAccessible* object) {
    VARIANT state;
    ::VariantInit(&state);
    return SUCCEEDED(object->get_accState(Self(), &state)) && state.vt == VT_I4 ? state.lVal : 0;
}

// Shown: Windows answers for windows that are.
class AccessibleTest : public AccessiblePage {
protected:
    void SetUp() override {
        AccessiblePage::SetUp();
        m_page->Show();
    }
};

TEST_F(AccessibleTest, ButtonIsAPushButtonNamedByItsLabelsTextThatIsPressedByDefault) {
    HtmlButton* button = MakeButton("Yes to <b>all</b>");
    Object object = ObjectOf(button);
    ASSERT_TRUE(object);
    EXPECT_EQ(Role(object.get()), ROLE_SYSTEM_PUSHBUTTON);
    EXPECT_EQ(Name(object.get()), "Yes to all");
    EXPECT_EQ(DefaultAction(object.get()), "Press");
    EXPECT_TRUE(State(object.get()) & STATE_SYSTEM_FOCUSABLE);
    EXPECT_FALSE(State(object.get()) & STATE_SYSTEM_UNAVAILABLE);
    EXPECT_FALSE(State(object.get()) & STATE_SYSTEM_DEFAULT);
    button->SetDefault();
    EXPECT_TRUE(State(object.get()) & STATE_SYSTEM_DEFAULT);

    EXPECT_EQ(object->accDoDefaultAction(Self()), S_OK);
    EXPECT_TRUE(m_clicks.empty()) << "clicked while the reader waited";
    ASSERT_TRUE(WaitFor([this] { return !m_clicks.empty(); }));
    EXPECT_EQ(m_clicks, std::vector<int>{button->GetId()});

    button->SetLabel("Decline");
    EXPECT_EQ(Name(object.get()), "Decline");
}

TEST_F(AccessibleTest, DisabledButtonSaysSoAndRefusesThePress) {
    HtmlButton* button = MakeButton("Install");
    Object object = ObjectOf(button);
    ASSERT_TRUE(object);
    button->Enable(false);
    EXPECT_TRUE(State(object.get()) & STATE_SYSTEM_UNAVAILABLE);
    EXPECT_EQ(DefaultAction(object.get()), "Press");
    EXPECT_FALSE(SUCCEEDED(object->accDoDefaultAction(Self())));
    RunEventsFor(100);
    EXPECT_TRUE(m_clicks.empty());
}

TEST_F(AccessibleTest, PaneIsAStaticTextAndAFocusStopOnlyWhileItReadsSomething) {
    HtmlPane* pane = MakePane("Please read the <b>licence</b> carefully.");
    Object object = ObjectOf(pane);
    ASSERT_TRUE(object);
    EXPECT_EQ(Role(object.get()), ROLE_SYSTEM_STATICTEXT);
    EXPECT_EQ(Name(object.get()), "Please read the licence carefully.");
    EXPECT_TRUE(State(object.get()) & STATE_SYSTEM_READONLY);
    EXPECT_TRUE(State(object.get()) & STATE_SYSTEM_FOCUSABLE);

    SetPaneText(pane, "");
    EXPECT_EQ(Name(object.get()), "");
    EXPECT_FALSE(State(object.get()) & STATE_SYSTEM_FOCUSABLE);
}

TEST_F(AccessibleTest, ControlIsNamedAfterThePaneThatLabelsIt) {
    HtmlPane* header = MakePane("Install into this folder:");
    auto* field = new wxTextCtrl(m_page, wxID_ANY, "C:\\Drivers");
    header->LabelControl(field);
    Object object = ObjectOf(field);
    ASSERT_TRUE(object);
    EXPECT_EQ(Name(object.get()), "Install into this folder:");
    SetPaneText(header, "Choose a folder:");
    EXPECT_EQ(Name(object.get()), "Choose a folder:");
}

} // namespace

namespace {

std::string RoleName(long role) {
    switch (role) {
    case ROLE_SYSTEM_STATICTEXT:
        return "static text";
    case ROLE_SYSTEM_PUSHBUTTON:
        return "push button";
    default:
        return "role " + std::to_string(role);
    }
}

// What a reader finds through the page's object: each child window's object as role, name and
// default action. Under Wine those objects answer nothing but their window, so the way goes
// through it, to the window's own object, as a reader's does.
std::vector<std::string> ReadPage(IAccessible* page) {
    std::vector<std::string> found;
    long count = 0;
    if (FAILED(page->get_accChildCount(&count)) || count <= 0)
        return found;
    std::vector<VARIANT> children(count);
    long obtained = 0;
    if (FAILED(::AccessibleChildren(page, 0, count, children.data(), &obtained)))
        return found;
    for (long i = 0; i < obtained; ++i) {
        HWND window = nullptr;
        IAccessible* child = nullptr;
        if (children[i].vt == VT_DISPATCH &&
            SUCCEEDED(children[i].pdispVal->QueryInterface(__uuidof(IAccessible),
                                                           reinterpret_cast<void**>(&child)))) {
            ::WindowFromAccessibleObject(child, &window);
            child->Release();
        }
        ::VariantClear(&children[i]);
        if (Object object = window ? ObjectOf(window) : nullptr) {
            const wxString action = DefaultAction(object.get());
            found.push_back(RoleName(Role(object.get())) + ": " + Name(object.get()).ToStdString() +
                            (action.empty() ? "" : " / " + action.ToStdString()));
        }
    }
    return found;
}

// A page as the setup pages make theirs, in reading order.
TEST_F(AccessibleTest, PageLeadsToItsTextsAndButtons) {
    HtmlPane* header = MakePane("Please read");
    HtmlPane* footer = MakePane("Accept?");
    HtmlButton* accept = MakePageButton(m_page, wxID_OK, "en", "Accept");
    HtmlButton* decline = MakePageButton(m_page, wxID_CANCEL, "en", "<b>Decline</b>");
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    column->Add(header);
    column->Add(footer);
    row->Add(accept);
    row->Add(decline);
    column->Add(row);
    FinishPage(*m_page, column, accept);

    Object page = ObjectOf(m_page);
    ASSERT_TRUE(page);
    EXPECT_EQ(
        ReadPage(page.get()),
        (std::vector<std::string>{"static text: Please read", "static text: Accept?",
                                  "push button: Accept / Press", "push button: Decline / Press"}));
}

} // namespace
