// What a screen reader finds in the HTML buttons and panes on GTK, read from their ATK objects as
// the desktop's accessibility bridge reads them. Whole runs through AT-SPI are in
// tests/app/ScreenReaderTest.cpp.
#include "Accessible.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/textctrl.h>

#include "AccessiblePage.h"
#include "GuiSupport.h"

namespace {

// Returns the ATK object of the widget that wx connects events to, which is not necessarily the
// outer widget. gtk_widget_get_accessible hands back a reference owned by the widget, so no caller
// unrefs it.
AtkObject* ObjectOf(wxWindow* window) {
    return gtk_widget_get_accessible(window->GetConnectWidget());
}

// atk_object_get_name may return NULL. That case becomes an empty string, so the result can be
// compared as a std::string.
std::string Name(AtkObject* object) {
    const char* name = atk_object_get_name(object);
    return name ? name : "";
}

bool HasState(AtkObject* object, AtkStateType state) {
    // atk_object_ref_state_set returns a new reference, which is released once the one lookup is
    // done.
    AtkStateSet* states = atk_object_ref_state_set(object);
    const bool has = atk_state_set_contains_state(states, state);
    g_object_unref(states);
    return has;
}

// The objects object is tied to by a relation of that type.
std::vector<AtkObject*> Related(AtkObject* object, AtkRelationType type) {
    std::vector<AtkObject*> targets;
    // The relation set is a new reference, released before returning. The target pointers are
    // collected without taking references of their own, so the tests only compare them.
    AtkRelationSet* relations = atk_object_ref_relation_set(object);
    // An object with no relation of this type yields an empty vector.
    if (AtkRelation* relation = atk_relation_set_get_relation_by_type(relations, type)) {
        GPtrArray* found = atk_relation_get_target(relation);
        for (guint i = 0; i < found->len; ++i)
            targets.push_back(static_cast<AtkObject*>(g_ptr_array_index(found, i)));
    }
    g_object_unref(relations);
    return targets;
}

std::string Text(AtkObject* object, int start = 0, int end = -1) {
    // An end of -1 asks ATK for the text up to its end. The returned buffer is newly allocated, so
    // it is copied and then freed with g_free.
    gchar* text = atk_text_get_text(ATK_TEXT(object), start, end);
    const std::string copy = text ? text : "";
    g_free(text);
    return copy;
}

using AccessibleTest = AccessiblePage;

// Each case checks the same rules for the name: tags are dropped, entities are decoded, a run of
// spaces collapses to one ("Go   on" becomes "Go on"), and UTF-8 text passes through unchanged.
TEST_F(AccessibleTest, ButtonIsAPushButtonNamedByItsLabelsText) {
    const struct {
        const char* html;
        const char* name;
    } cases[] = {
        {"Accept", "Accept"},
        {"Yes to <b>all</b>", "Yes to all"},
        {"<font color=#ff0000>&lt;Back</font>", "<Back"},
        {"<html><body bgcolor=#00ff00>Go   on</body></html>", "Go on"},
        {"Lizenz f\xc3\xbcr Ger\xc3\xa4te", "Lizenz f\xc3\xbcr Ger\xc3\xa4te"},
    };
    for (const auto& c : cases) {
        // FromUTF8 makes the escaped bytes of the last case reach wx as UTF-8, whatever the
        // locale.
        AtkObject* object = ObjectOf(MakeButton(wxString::FromUTF8(c.html)));
        EXPECT_EQ(atk_object_get_role(object), ATK_ROLE_PUSH_BUTTON) << c.html;
        EXPECT_EQ(Name(object), c.name) << c.html;
    }
    HtmlButton* button = MakeButton("Accept");
    // After a label is set later, the name follows it, again with its tags stripped.
    button->SetLabel("<i>Decline</i>");
    EXPECT_EQ(Name(ObjectOf(button)), "Decline");
}

TEST_F(AccessibleTest, ClickActionClicksOnceTheRequestIsAnswered) {
    // The button is shown first, because a hidden button refuses the click (see the next test).
    m_page->Show();
    HtmlButton* button = MakeButton("Accept");
    AtkObject* object = ObjectOf(button);
    ASSERT_TRUE(ATK_IS_ACTION(object));
    AtkAction* action = ATK_ACTION(object);
    ASSERT_EQ(atk_action_get_n_actions(action), 1);
    EXPECT_STREQ(atk_action_get_name(action, 0), "click");

    // The action reports success at once. The click itself is only queued and reaches m_clicks
    // once the event loop has run, which WaitFor lets happen.
    EXPECT_TRUE(atk_action_do_action(action, 0));
    EXPECT_TRUE(m_clicks.empty()) << "clicked while the reader waited";
    ASSERT_TRUE(WaitFor([this] { return !m_clicks.empty(); }));
    EXPECT_EQ(m_clicks, std::vector<int>{button->GetId()});
    // Only action index 0 exists, so index 1 is refused.
    EXPECT_FALSE(atk_action_do_action(action, 1));

    EXPECT_FALSE(HasState(object, ATK_STATE_DEFAULT));
    button->SetDefault();
    EXPECT_TRUE(HasState(object, ATK_STATE_DEFAULT));
}

TEST_F(AccessibleTest, DisabledOrHiddenButtonSaysSoAndRefusesTheClick) {
    m_page->Show();
    HtmlButton* button = MakeButton("Install");
    AtkObject* object = ObjectOf(button);
    // A fresh, enabled button is both enabled and focusable.
    EXPECT_TRUE(HasState(object, ATK_STATE_ENABLED));
    EXPECT_TRUE(HasState(object, ATK_STATE_FOCUSABLE));

    button->Enable(false);
    EXPECT_FALSE(HasState(object, ATK_STATE_ENABLED));
    // Disabling clears SENSITIVE as well as ENABLED.
    EXPECT_FALSE(HasState(object, ATK_STATE_SENSITIVE));
    EXPECT_FALSE(atk_action_do_action(ATK_ACTION(object), 0));
    // The button is re-enabled before it is hidden, so the refusal below comes from hiding alone.
    button->Enable(true);
    button->Hide();
    EXPECT_FALSE(atk_action_do_action(ATK_ACTION(object), 0));
    // The event loop is run for a while, so that any click queued in spite of the refusals would
    // show up in m_clicks.
    RunEventsFor(100);
    EXPECT_TRUE(m_clicks.empty());
}

TEST_F(AccessibleTest, PaneIsALabelThatReadsItsText) {
    HtmlPane* pane = MakePane("Please read the <b>licence</b> carefully.");
    AtkObject* object = ObjectOf(pane);
    EXPECT_EQ(atk_object_get_role(object), ATK_ROLE_LABEL);
    EXPECT_EQ(Name(object), "Please read the licence carefully.");
    ASSERT_TRUE(ATK_IS_TEXT(object));
    EXPECT_EQ(Text(object), "Please read the licence carefully.");
    // "Please read the " is 16 characters, so "licence" spans offsets 16 up to, but not including,
    // 23.
    EXPECT_EQ(Text(object, 16, 23), "licence");
    // The 23 characters up to the end of "licence", plus " carefully." (11 characters), make 34.
    EXPECT_EQ(atk_text_get_character_count(ATK_TEXT(object)), 34);

    // Both the name and the text follow a later SetPaneText.
    SetPaneText(pane, "Copying setup.inf");
    EXPECT_EQ(Name(object), "Copying setup.inf");
    EXPECT_EQ(Text(object), "Copying setup.inf");
}

TEST_F(AccessibleTest, PaneTextIsReadByCharacterWordSentenceAndLine) {
    AtkObject* object = ObjectOf(MakePane("Read this. Then go on!<br>Second line"));
    // The <br> reaches the text as a newline, so the second line starts at offset 23.
    ASSERT_EQ(Text(object), "Read this. Then go on!\nSecond line");
    const struct {
        int offset;
        AtkTextGranularity granularity;
        const char* piece;
    } cases[] = {
        {0, ATK_TEXT_GRANULARITY_CHAR, "R"},
        {6, ATK_TEXT_GRANULARITY_WORD, "this. "},
        {11, ATK_TEXT_GRANULARITY_WORD, "Then "},
        {3, ATK_TEXT_GRANULARITY_SENTENCE, "Read this. "},
        {15, ATK_TEXT_GRANULARITY_SENTENCE, "Then go on!\n"},
        {4, ATK_TEXT_GRANULARITY_LINE, "Read this. Then go on!\n"},
        {30, ATK_TEXT_GRANULARITY_LINE, "Second line"},
        {99, ATK_TEXT_GRANULARITY_WORD, "line"},
    };
    for (const auto& c : cases) {
        // Both bounds start at -1, so a bound the call leaves unset shows up as a mismatch.
        gint start = -1;
        gint end = -1;
        gchar* piece =
            atk_text_get_string_at_offset(ATK_TEXT(object), c.offset, c.granularity, &start, &end);
        EXPECT_STREQ(piece, c.piece) << c.offset << " " << c.granularity;
        // The start and end that are returned must cut exactly the same piece out of the full
        // text. For example, at offset 6 a word runs from 5 to 11 and includes the punctuation and
        // space after it; offset 99 lies past the end and gives the last word.
        EXPECT_EQ(Text(object, start, end), c.piece) << c.offset << " " << c.granularity;
        g_free(piece);
    }
}

TEST_F(AccessibleTest, OnlyAPaneThatReadsSomethingIsAFocusStop) {
    // The three cases are empty text, spaces only, and markup with no text.
    for (const char* text : {"", "  ", "<html><body></body></html>"}) {
        HtmlPane* pane = MakePane(text);
        EXPECT_FALSE(HasState(ObjectOf(pane), ATK_STATE_FOCUSABLE)) << '"' << text << '"';
        // For an empty pane, the GtkWidget behind GetHandle takes no keyboard focus either.
        EXPECT_FALSE(gtk_widget_get_can_focus(static_cast<GtkWidget*>(pane->GetHandle())));
    }
    HtmlPane* pane = MakePane("Where to?");
    EXPECT_TRUE(HasState(ObjectOf(pane), ATK_STATE_FOCUSABLE));
    // Only the pane itself: the scrolled window around it would be a stop without a name.
    EXPECT_FALSE(gtk_widget_get_can_focus(static_cast<GtkWidget*>(pane->GetHandle())));
}

TEST_F(AccessibleTest, HeaderPaneIsTheLabelOfTheControlItDescribes) {
    HtmlPane* header = MakePane("Install into this folder:");
    auto* field = new wxTextCtrl(m_page, wxID_ANY, "/opt/drivers");
    // LabelControl is expected to set up both directions: LABELLED_BY on the field and LABEL_FOR
    // on the header.
    header->LabelControl(field);
    AtkObject* fieldObject = ObjectOf(field);
    AtkObject* headerObject = ObjectOf(header);
    EXPECT_EQ(Name(fieldObject), "Install into this folder:");
    EXPECT_EQ(Related(fieldObject, ATK_RELATION_LABELLED_BY),
              std::vector<AtkObject*>{headerObject});
    EXPECT_EQ(Related(headerObject, ATK_RELATION_LABEL_FOR), std::vector<AtkObject*>{fieldObject});

    SetPaneText(header, "Choose a folder:");
    EXPECT_EQ(Name(fieldObject), "Choose a folder:");
    // Changing the header's text renames the field without adding a second LABELLED_BY target.
    EXPECT_EQ(Related(fieldObject, ATK_RELATION_LABELLED_BY).size(), 1u);
}

TEST_F(AccessibleTest, ObjectOutlivingItsButtonRefusesTheClick) {
    m_page->Show();
    HtmlButton* button = MakeButton("Accept");
    AtkObject* object = ObjectOf(button);
    // The extra reference keeps the ATK object alive past the widget's destruction.
    g_object_ref(object); // as a reader holds it
    button->Destroy();
    // The event loop runs so that the destruction completes before the object is used.
    RunEventsFor(50);
    EXPECT_FALSE(atk_action_do_action(ATK_ACTION(object), 0));
    EXPECT_TRUE(HasState(object, ATK_STATE_DEFUNCT));
    // Drops the extra reference taken above.
    g_object_unref(object);
    EXPECT_TRUE(m_clicks.empty());
}

} // namespace
