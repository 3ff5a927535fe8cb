#include "../Accessible.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>
#include <wx/toplevel.h>

// wxWidgets has no accessibility classes on GTK. GTK makes every widget's ATK object through the
// widget's class, and all of wx's own windows are widgets of one class, whose objects tell a
// reader nothing. So that class asks here first: a window described here gets an ATK object of
// our own, a button that can be pressed or a text that can be read; any other gets GTK's.
namespace {

// What a described window is, kept by its ATK object.
struct Description {
    // Null once the window is gone: the object may outlive it in a reader's hands.
    wxWindow* window = nullptr;
    std::function<void()> press;
    wxString text;
};

struct DescribedObject {
    GtkWidgetAccessible parent;
    Description* description;
};

struct DescribedObjectClass {
    GtkWidgetAccessibleClass parent;
};

Description& DescriptionOf(gpointer object) {
    return *static_cast<DescribedObject*>(object)->description;
}

// ---- the object classes ----

GObjectClass* describedParentClass = nullptr;

void InitDescribed(GTypeInstance* instance, gpointer) {
    reinterpret_cast<DescribedObject*>(instance)->description = new Description;
}

void FinalizeDescribed(GObject* object) {
    delete &DescriptionOf(object);
    describedParentClass->finalize(object);
}

void InitDescribedClass(gpointer objectClass, gpointer) {
    describedParentClass = G_OBJECT_CLASS(g_type_class_peek_parent(objectClass));
    G_OBJECT_CLASS(objectClass)->finalize = FinalizeDescribed;
}

// The class every object of ours belongs to: a widget's object with a description.
GType DescribedType() {
    static const GType type = [] {
        GTypeInfo info{};
        info.class_size = sizeof(DescribedObjectClass);
        info.class_init = InitDescribedClass;
        info.instance_size = sizeof(DescribedObject);
        info.instance_init = InitDescribed;
        return g_type_register_static(GTK_TYPE_WIDGET_ACCESSIBLE, "KendryDescribedAccessible",
                                      &info, G_TYPE_FLAG_ABSTRACT);
    }();
    return type;
}

// A subclass of DescribedType() that implements one interface.
GType DescribedTypeWith(const char* name, GClassInitFunc initClass, GType interface,
                        GInterfaceInitFunc init) {
    GTypeInfo info{};
    info.class_size = sizeof(DescribedObjectClass);
    info.class_init = initClass;
    info.instance_size = sizeof(DescribedObject);
    const GType type = g_type_register_static(DescribedType(), name, &info, GTypeFlags(0));
    const GInterfaceInfo implementation{init, nullptr, nullptr};
    g_type_add_interface_static(type, interface, &implementation);
    return type;
}

// ---- buttons: one action, "click" ----

// The native button's refusal: a disabled or hidden button cannot be pressed.
bool CanPress(const Description& button) {
    return button.window && button.window->IsEnabled() && button.window->IsShownOnScreen();
}

gboolean DoAction(AtkAction* action, gint index) {
    const Description& button = DescriptionOf(action);
    if (index != 0 || !CanPress(button))
        return FALSE;
    // As GTK's own buttons do: the reader's request is answered first.
    button.window->CallAfter(button.press);
    return TRUE;
}

gint CountActions(AtkAction*) {
    return 1;
}

const gchar* NameAction(AtkAction*, gint index) {
    return index == 0 ? "click" : nullptr;
}

void InitAction(gpointer interface, gpointer) {
    auto* action = static_cast<AtkActionIface*>(interface);
    action->do_action = DoAction;
    action->get_n_actions = CountActions;
    action->get_name = NameAction;
}

AtkObjectClass* buttonParentClass = nullptr;

// GTK's states, and the default button's mark, which the page keeps and GTK does not know.
AtkStateSet* RefButtonStates(AtkObject* object) {
    AtkStateSet* states = buttonParentClass->ref_state_set(object);
    wxWindow* window = DescriptionOf(object).window;
    const auto* page =
        window ? dynamic_cast<const wxTopLevelWindow*>(wxGetTopLevelParent(window)) : nullptr;
    if (page && page->GetDefaultItem() == window)
        atk_state_set_add_state(states, ATK_STATE_DEFAULT);
    return states;
}

void InitButtonClass(gpointer objectClass, gpointer) {
    buttonParentClass = ATK_OBJECT_CLASS(g_type_class_peek_parent(objectClass));
    ATK_OBJECT_CLASS(objectClass)->ref_state_set = RefButtonStates;
}

GType ButtonType() {
    static const GType type =
        DescribedTypeWith("KendryButtonAccessible", InitButtonClass, ATK_TYPE_ACTION, InitAction);
    return type;
}

// ---- texts: read whole or by character, word, sentence or line ----

bool IsBlank(wxUniChar c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool EndsSentence(wxUniChar c) {
    return c == '.' || c == '!' || c == '?';
}

// Whether a piece of the given kind begins at at (0 < at < length): a word after blanks, a
// sentence after the blanks behind its predecessor's stop, a line or paragraph after a line end.
bool BeginsAt(const wxString& text, size_t at, AtkTextGranularity granularity) {
    switch (granularity) {
    case ATK_TEXT_GRANULARITY_CHAR:
        return true;
    case ATK_TEXT_GRANULARITY_WORD:
        return !IsBlank(text[at]) && IsBlank(text[at - 1]);
    case ATK_TEXT_GRANULARITY_SENTENCE: {
        size_t before = at;
        while (before > 0 && IsBlank(text[before - 1]))
            --before;
        return !IsBlank(text[at]) && before < at && before > 0 && EndsSentence(text[before - 1]);
    }
    case ATK_TEXT_GRANULARITY_LINE:
    case ATK_TEXT_GRANULARITY_PARAGRAPH:
        return text[at - 1] == '\n';
    }
    return true;
}

// The piece that holds offset: from its beginning to the next one's.
std::pair<int, int> PieceAt(const wxString& text, int offset, AtkTextGranularity granularity) {
    const size_t length = text.length();
    if (length == 0)
        return {0, 0};
    size_t start = std::min(static_cast<size_t>(std::max(offset, 0)), length - 1);
    size_t end = start + 1;
    while (start > 0 && !BeginsAt(text, start, granularity))
        --start;
    while (end < length && !BeginsAt(text, end, granularity))
        ++end;
    return {static_cast<int>(start), static_cast<int>(end)};
}

// Older readers ask by boundary; a text of a few lines reads the same whether pieces are taken
// to begin or to end at one.
AtkTextGranularity GranularityOf(AtkTextBoundary boundary) {
    switch (boundary) {
    case ATK_TEXT_BOUNDARY_CHAR:
        return ATK_TEXT_GRANULARITY_CHAR;
    case ATK_TEXT_BOUNDARY_WORD_START:
    case ATK_TEXT_BOUNDARY_WORD_END:
        return ATK_TEXT_GRANULARITY_WORD;
    case ATK_TEXT_BOUNDARY_SENTENCE_START:
    case ATK_TEXT_BOUNDARY_SENTENCE_END:
        return ATK_TEXT_GRANULARITY_SENTENCE;
    case ATK_TEXT_BOUNDARY_LINE_START:
    case ATK_TEXT_BOUNDARY_LINE_END:
        return ATK_TEXT_GRANULARITY_LINE;
    }
    return ATK_TEXT_GRANULARITY_CHAR;
}

gchar* Copy(const wxString& text, int start, int end) {
    const int length = static_cast<int>(text.length());
    start = std::clamp(start, 0, length);
    end = end < 0 ? length : std::clamp(end, start, length);
    return g_strdup(text.Mid(start, end - start).utf8_str());
}

gchar* GetText(AtkText* object, gint start, gint end) {
    return Copy(DescriptionOf(object).text, start, end);
}

gchar* GetPieceAt(AtkText* object, gint offset, AtkTextGranularity granularity, gint* start,
                  gint* end) {
    const wxString& text = DescriptionOf(object).text;
    std::tie(*start, *end) = PieceAt(text, offset, granularity);
    return Copy(text, *start, *end);
}

gchar* GetTextAt(AtkText* object, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
    return GetPieceAt(object, offset, GranularityOf(boundary), start, end);
}

gint CountCharacters(AtkText* object) {
    return static_cast<gint>(DescriptionOf(object).text.length());
}

gunichar GetCharacter(AtkText* object, gint offset) {
    const wxString& text = DescriptionOf(object).text;
    return offset >= 0 && static_cast<size_t>(offset) < text.length()
               ? static_cast<gunichar>(text[offset].GetValue())
               : 0;
}

void InitText(gpointer interface, gpointer) {
    auto* text = static_cast<AtkTextIface*>(interface);
    text->get_text = GetText;
    text->get_string_at_offset = GetPieceAt;
    text->get_text_at_offset = GetTextAt;
    text->get_character_count = CountCharacters;
    text->get_character_at_offset = GetCharacter;
}

GType TextType() {
    static const GType type =
        DescribedTypeWith("KendryTextAccessible", nullptr, ATK_TYPE_TEXT, InitText);
    return type;
}

// ---- the widgets' side ----

GQuark DescribedQuark() {
    static const GQuark quark = g_quark_from_static_string("kendry-described-accessible");
    return quark;
}

AtkObject* DescribedObjectOf(GtkWidget* widget) {
    return static_cast<AtkObject*>(g_object_get_qdata(G_OBJECT(widget), DescribedQuark()));
}

using GetAccessibleFunction = AtkObject* (*)(GtkWidget*);

// GTK's own way for each widget class we took it from.
std::map<GType, GetAccessibleFunction>& GtksWays() {
    static std::map<GType, GetAccessibleFunction> ways;
    return ways;
}

AtkObject* GetAccessible(GtkWidget* widget) {
    if (AtkObject* described = DescribedObjectOf(widget))
        return described;
    // A subclass made after the change inherits it: GTK's way is its ancestor's.
    for (GType type = G_OBJECT_TYPE(widget); type; type = g_type_parent(type)) {
        const auto found = GtksWays().find(type);
        if (found != GtksWays().end())
            return found->second(widget);
    }
    return nullptr;
}

void AskUsFirst(GtkWidget* widget) {
    GtkWidgetClass* widgetClass = GTK_WIDGET_GET_CLASS(widget);
    if (widgetClass->get_accessible == GetAccessible)
        return;
    GtksWays()[G_OBJECT_TYPE(widget)] = widgetClass->get_accessible;
    widgetClass->get_accessible = GetAccessible;
}

void Release(gpointer data) {
    auto* object = static_cast<AtkObject*>(data);
    DescriptionOf(object).window = nullptr;
    gtk_accessible_set_widget(GTK_ACCESSIBLE(object), nullptr);
    g_object_unref(object);
}

// Gone with the window, before GTK lets go of the widget.
void OnDestroy(GtkWidget* widget, gpointer) {
    g_object_set_qdata(G_OBJECT(widget), DescribedQuark(), nullptr);
}

// The widget that takes the focus and the input: the one a reader meets.
GtkWidget* WidgetOf(wxWindow* window) {
    return window->GetConnectWidget();
}

// The window's object of our type, made the first time.
AtkObject* Describe(wxWindow* window, GType type) {
    GtkWidget* widget = WidgetOf(window);
    AtkObject* object = DescribedObjectOf(widget);
    if (object && G_TYPE_CHECK_INSTANCE_TYPE(object, type))
        return object;
    AskUsFirst(widget);
    object = ATK_OBJECT(g_object_new(type, "widget", widget, nullptr));
    atk_object_initialize(object, widget);
    DescriptionOf(object).window = window;
    if (!DescribedObjectOf(widget))
        g_signal_connect(widget, "destroy", G_CALLBACK(OnDestroy), nullptr);
    g_object_set_qdata_full(G_OBJECT(widget), DescribedQuark(), object, Release);
    return object;
}

} // namespace

namespace Accessible {

void ShowAsButton(wxWindow* window, const wxString& name, std::function<void()> press) {
    AtkObject* object = Describe(window, ButtonType());
    DescriptionOf(object).press = std::move(press);
    atk_object_set_role(object, ATK_ROLE_PUSH_BUTTON);
    atk_object_set_name(object, name.utf8_str());
}

void ShowAsText(wxWindow* window, const wxString& text) {
    AtkObject* object = Describe(window, TextType());
    DescriptionOf(object).text = text;
    atk_object_set_role(object, ATK_ROLE_LABEL);
    atk_object_set_name(object, text.utf8_str());
    auto* outer = static_cast<GtkWidget*>(window->GetHandle());
    if (outer != WidgetOf(window))
        gtk_widget_set_can_focus(outer, FALSE);
}

void LabelBy(wxWindow* control, wxWindow* label, const wxString& text) {
    AtkObject* controlObject = gtk_widget_get_accessible(WidgetOf(control));
    AtkObject* labelObject = gtk_widget_get_accessible(WidgetOf(label));
    atk_object_set_name(controlObject, text.utf8_str());
    atk_object_add_relationship(controlObject, ATK_RELATION_LABELLED_BY, labelObject);
    atk_object_add_relationship(labelObject, ATK_RELATION_LABEL_FOR, controlObject);
}

} // namespace Accessible
