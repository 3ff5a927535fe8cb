/*
 * Checks the licence page. DecodeLicenceText must turn a licence file's bytes into text in each
 * encoding the cases give. The page must show that text with its head, foot and two buttons in a
 * fixed column. Every page is built either through Open or directly on a fresh TopFrame, so
 * SetUp's strings and its code-page licence file hold unless a test rewrites the file or repoints
 * appFile before opening. A page's ends are read from PageEnds' results.
 */
#include "LicenseDialog.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include "DirDialog.h"
#include "PageTestSupport.h"
#include "TestSupport.h"

using testing_support::LogCapture;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// The bytes of "Lizenz für Drucker – ©" in the encodings a licence file may come in.
const wxString kGermanText = wxString::FromUTF8("Lizenz für Drucker – ©\nZeile 2");
// The same text with CRLF line ends, as a file would hold it; the decoding cases use it bare and
// after a UTF-8 mark.
const std::string kGermanUtf8 = "Lizenz f\xC3\xBCr Drucker \xE2\x80\x93 \xC2\xA9\r\nZeile 2";
// SetUp writes this as the default licence, so a page opened with language de must read it through
// that language's code page to show kGermanText.
const std::string kGermanCp1252 = "Lizenz f\xFCr Drucker \x96 \xA9\r\nZeile 2";
// "使用許諾" ("licence") and a second line.
const wxString kJapaneseText = wxString::FromUTF8("使用許諾\nok");
// Its case pairs it with language ja, because no mark names the encoding and the language has to
// select the code page.
const std::string kJapaneseShiftJis = "\x8E\x67\x97\x70\x8B\x96\x91\xF8\r\nok";

// Builds UTF-16 file bytes: a byte-order mark for the chosen order, then each character as one
// 16-bit unit split into its high and low byte in that order. For 'A' (0x41), little-endian gives
// 0x41 0x00. Each character must fit in one unit, since unit >> 8 keeps only the next eight bits.
std::string utf16(const wxString& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (wxUniChar ch : text) {
        const unsigned unit = ch.GetValue();
        // Each newline becomes a CR unit and an LF unit, matching the CRLF ends of the other
        // samples. The literals pass their length, 4, because their zero bytes would end a C
        // string early.
        if (unit == '\n')
            bytes += bigEndian ? std::string("\0\r\0\n", 4) : std::string("\r\0\n\0", 4);
        else if (bigEndian)
            bytes += {static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
        else
            bytes += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    }
    return bytes;
}

class LicenseDialogTest : public testing::Test {
protected:
    // The head and the decline label carry markup. The head pane is expected to show its text
    // without tags, while the decline button's face keeps its source as given. appFile names the
    // licence in the engine's backslash form, and writeFile reaches the same file through file().
    void SetUp() override {
        SetupStrings& s = m_strings;
        s.language = "de";
        s.appHead = "<b>Bitte sorgf\xE4ltig lesen</b>";
        s.appFoot = "Stimmen Sie zu?";
        s.appButton1 = "Annehmen";
        s.appButton2 = "<i>Ablehnen</i>";
        s.appFile = m_package.enginePath("Lizenz\\de.txt");
        s.navTitle = "Zielordner";
        s.navButton2 = "Installieren";
        s.navButton3 = "Abbrechen";
        writeFile(m_package.file("Lizenz/de.txt"), kGermanCp1252);
    }

    LicenseDialog* Open() {
        // Set before the page exists so that the page inherits it; ShowsItsTextsInTheLanguage
        // compares the page's and the accept button's fonts with it.
        m_frame.get()->SetFont(wxFont(wxFontInfo(10).FaceName("DejaVu Sans")));
        auto* page = new LicenseDialog(m_frame.get(), "Lizenzvereinbarung", m_strings);
        page->Show(true);
        WaitFor([page] { return page->IsShownOnScreen(); });
        // Lets the events queued by showing the page run before the test inspects it.
        RunEventsFor(50);
        return page;
    }

    // Holds the licence file; SetUp writes Lizenz/de.txt here, and a test may overwrite it before
    // calling Open.
    TempDir m_package;
    // Outlives the pages, which the frame takes with it.
    SetupStrings m_strings;
    TopFrame m_frame;
};

// Each case pairs file bytes with the language setting. Where a mark is present it decides over
// the language, as the ja and en cases with marks show. A UTF-8 mark before bytes that are not
// UTF-8 must still give the code-page reading.
TEST_F(LicenseDialogTest, DecodesLicenceFilesInEveryEncodingItMayHave) {
    const struct {
        const char* name;
        const char* language;
        std::string bytes;
        wxString text;
    } cases[] = {
        {"code page of the language", "de", kGermanCp1252, kGermanText},
        {"UTF-8 without a mark", "de", kGermanUtf8, kGermanText},
        {"UTF-8 with a mark", "ja", "\xEF\xBB\xBF" + kGermanUtf8, kGermanText},
        {"a UTF-8 mark before code-page bytes", "de", "\xEF\xBB\xBF" + kGermanCp1252, kGermanText},
        {"UTF-16LE", "de", utf16(kGermanText, false), kGermanText},
        {"UTF-16BE", "de", utf16(kGermanText, true), kGermanText},
        {"UTF-16LE Japanese", "en", utf16(kJapaneseText, false), kJapaneseText},
        {"Shift-JIS", "ja", kJapaneseShiftJis, kJapaneseText},
        {"UTF-16 with a lone surrogate", "de",
         std::string("\xFF\xFE"
                     "a\0\x00\xD8"
                     "b\0",
                     8),
         wxString::FromUTF8("a\xEF\xBF\xBD"
                            "b")},
        {"empty", "de", "", ""},
    };
    // The lone-surrogate bytes pass their length, 8, to std::string because their zero bytes would
    // otherwise cut the string short. The expected text keeps a and b on both sides of the bad
    // unit, so decoding must go on past it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8(DecodeLicenceText(c.bytes, c.language)), Utf8(c.text));
    }
}

TEST_F(LicenseDialogTest, ShowsItsTextsInTheLanguage) {
    LicenseDialog* page = Open();
    EXPECT_EQ(Utf8(page->GetTitle()), "Lizenzvereinbarung");
    EXPECT_EQ(page->GetName(), "dialog");
    EXPECT_EQ(Utf8(page->GetLicenceText()->GetValue()), Utf8(kGermanText));
    EXPECT_EQ(PaneText(page->GetHeadPane()), "Bitte sorgfältig lesen");
    EXPECT_EQ(PaneText(page->GetFootPane()), "Stimmen Sie zu?");
    EXPECT_EQ(page->GetAcceptButton()->GetLabelFace()->GetSource(), "Annehmen");
    EXPECT_EQ(page->GetDeclineButton()->GetLabelFace()->GetSource(), "<i>Ablehnen</i>");
    EXPECT_EQ(page->GetAcceptButton()->GetId(), wxID_OK);
    EXPECT_EQ(page->GetDeclineButton()->GetId(), wxID_CANCEL);
    // The page and its buttons take the frame font set in Open.
    EXPECT_EQ(page->GetFont(), m_frame.get()->GetFont());
    EXPECT_EQ(page->GetAcceptButton()->GetFont(), m_frame.get()->GetFont());
}

TEST_F(LicenseDialogTest, LaysOutAColumnWithTheButtonsAtTheRight) {
    LicenseDialog* page = Open();
    const wxRect head = page->GetHeadPane()->GetRect();
    const wxRect text = page->GetLicenceText()->GetRect();
    const wxRect foot = page->GetFootPane()->GetRect();
    const wxRect accept = page->GetAcceptButton()->GetRect();
    const wxRect decline = page->GetDeclineButton()->GetRect();

    // Traced: the head spans x 5 to 574, so the client is 5 + 570 + 5 = 580 wide. GetBottom is y +
    // height - 1, so the head ends at 54 and the text starts at 65. Each row is therefore 10
    // pixels below the last.
    EXPECT_EQ(head, wxRect(5, 5, 570, 50));
    EXPECT_EQ(text, wxRect(5, head.GetBottom() + 11, 570, 200));
    EXPECT_EQ(foot, wxRect(5, text.GetBottom() + 11, 570, 50));
    EXPECT_EQ(accept.y, foot.GetBottom() + 11);
    EXPECT_EQ(decline.y, accept.y);
    EXPECT_EQ(decline.x, accept.GetRight() + 11);
    const wxSize client = page->GetClientSize();
    EXPECT_EQ(client.x, 580);
    // GetRight is inclusive too, so the decline button ends 5 pixels from the right edge, matching
    // the left margin; the buttons are flush right.
    EXPECT_EQ(decline.GetRight() + 6, client.x);
    EXPECT_EQ(client.y, accept.GetBottom() + 6);
    EXPECT_TRUE(page->GetLicenceText()->IsMultiLine());
    EXPECT_FALSE(page->GetLicenceText()->IsEditable());
    // It cannot be made smaller than its contents.
    EXPECT_EQ(page->GetMinClientSize(), client);
}

TEST_F(LicenseDialogTest, ALongAgreementScrollsInsideItsFixedArea) {
    std::string longText;
    for (int line = 0; line < 500; ++line)
        longText += "Paragraph " + std::to_string(line) + " of a long agreement.\r\n";
    writeFile(m_package.file("Lizenz/de.txt"), longText);
    LicenseDialog* page = Open();
    EXPECT_EQ(page->GetLicenceText()->GetSize(), wxSize(570, 200));
    // 500 lines that each end in CRLF count as 501, the last being the empty line after the final
    // break. The control keeps the layout's 570 by 200, so the rest of the text is reached by
    // scrolling.
    EXPECT_EQ(page->GetLicenceText()->GetNumberOfLines(), 501);
}

// appFile points to a file that SetUp never writes. The page must log the failure, show an empty
// text and still end with wxID_CANCEL on Escape.
TEST_F(LicenseDialogTest, AMissingLicenceLeavesTheTextEmptyAndThePageWorking) {
    LogCapture log;
    m_strings.appFile = m_package.enginePath("Lizenz\\fehlt.txt");
    LicenseDialog* page = Open();
    EXPECT_EQ(page->GetLicenceText()->GetValue(), "");
    EXPECT_TRUE(log.contains("LicenseDialog::LoadLicenceText: The licence file " +
                             m_package.enginePath("Lizenz\\fehlt.txt") + " could not be read. \n"))
        << log.text();
    PageEnds ends(page);
    TypeKey(page, WXK_ESCAPE);
    EXPECT_EQ(ends.results(), std::vector<int>{wxID_CANCEL});
}

TEST_F(LicenseDialogTest, AcceptHasTheFocusAndIsTheDefault) {
    LicenseDialog* page = Open();
    EXPECT_EQ(wxWindow::FindFocus(), page->GetAcceptButton());
    EXPECT_EQ(page->GetDefaultItem(), page->GetAcceptButton());
}

// What follows an accept is the flow's to decide (PageFlowTest): the page only reports it.
TEST_F(LicenseDialogTest, EnterAcceptsAndThePageLeavesWhatFollowsToTheFlow) {
    LicenseDialog* page = Open();
    PageEnds ends(page);
    TypeKey(page, WXK_RETURN);
    EXPECT_EQ(ends.results(), std::vector<int>{wxID_OK});
    // After reporting wxID_OK the page stays shown, opens no folder page and leaves the frame
    // running.
    EXPECT_TRUE(page->IsShown());
    EXPECT_EQ(ChildPage<DirDialog>(page), nullptr);
    EXPECT_FALSE(m_frame.Ended());
}

TEST_F(LicenseDialogTest, EscapeDeclineAndTheCloseBoxDecline) {
    const struct {
        const char* name;
        void (*act)(LicenseDialog*);
    } ways[] = {
        {"Escape", [](LicenseDialog* page) { TypeKey(page, WXK_ESCAPE); }},
        {"decline", [](LicenseDialog* page) { page->GetDeclineButton()->Click(); }},
        {"close box", [](LicenseDialog* page) { page->Close(false); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // Each way gets a fresh frame so one ended page cannot affect the next, and PageEnds
        // watches the page from before it is shown.
        TopFrame frame;
        auto* page = new LicenseDialog(frame.get(), "Lizenz", m_strings);
        PageEnds ends(page);
        page->Show(true);
        WaitFor([page] { return page->IsShownOnScreen(); });
        way.act(page);
        EXPECT_EQ(ends.results(), std::vector<int>{wxID_CANCEL});
    }
}

} // namespace
