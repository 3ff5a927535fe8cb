/*
 * Checks how a UI font is chosen from the face names the toolkit reports. FrontEndFontEnumerator
 * keeps the names that reach it through OnFacename, and MakeUiFontFrom picks a face from such a
 * list for an encoding, a wanted face and a point size. Reporting feeds names in by hand, so the
 * choice is tested without the system's fonts. MakeUiFont is checked only on GTK, where no faces
 * are reported for the languages tried.
 */
#include "UiFont.h"

#include <gtest/gtest.h>
#include <wx/platinfo.h>

namespace {

// The toolkit calls OnFacename once per face; these tests report the faces themselves.
struct Reporting : FrontEndFontEnumerator {
    // Faces are fed in the order listed, each through OnFacename, which must return true so that
    // an enumeration would carry on.
    Reporting(std::initializer_list<const char*> faces) {
        for (const char* face : faces)
            EXPECT_TRUE(OnFacename(face)); // the enumeration goes on
    }
};

} // namespace

// A default enumerator has no faces at all.
TEST(UiFontTest, EnumeratorKeepsFacesInReportedOrderAndMatchesIgnoringCase) {
    const FrontEndFontEnumerator empty;
    EXPECT_FALSE(empty.HasFace("Arial"));
    const Reporting faces{"Tahoma", "arial"};
    ASSERT_EQ(faces.FaceNames().size(), 2u);
    EXPECT_EQ(faces.FaceNames()[0], "Tahoma");
    EXPECT_EQ(faces.FaceNames()[1], "arial");
    EXPECT_TRUE(faces.HasFace("ARIAL"));
    EXPECT_FALSE(faces.HasFace("Verdana"));
}

TEST(UiFontTest, WantedFaceOrArialIsKeptWhenReported) {
    const Reporting faces{"Tahoma", "arial"};
    const wxFont arial = MakeUiFontFrom(faces, wxFONTENCODING_DEFAULT, "", 10);
    ASSERT_TRUE(arial.IsOk());
    // With no face wanted, the reported lower-case fallback comes back under the capitalised name
    // the test expects, at the size asked for, with normal style and weight and no underline.
    EXPECT_EQ(arial.GetFaceName(), "Arial");
    EXPECT_EQ(arial.GetPointSize(), 10);
    EXPECT_EQ(arial.GetStyle(), wxFONTSTYLE_NORMAL);
    EXPECT_EQ(arial.GetWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_FALSE(arial.GetUnderlined());

    // A wanted face that was reported is used, matched regardless of case, with the size asked
    // for.
    const wxFont tahoma = MakeUiFontFrom(faces, wxFONTENCODING_CP1251, "tahoma", 12);
    ASSERT_TRUE(tahoma.IsOk());
    EXPECT_TRUE(tahoma.GetFaceName().IsSameAs("Tahoma", false));
    EXPECT_EQ(tahoma.GetPointSize(), 12);
}

// The wanted face was not reported, so the first reported face is used rather than the fallback
// reported after it.
TEST(UiFontTest, UnreportedFaceGivesWayToTheFirstReported) {
    const wxFont font =
        MakeUiFontFrom(Reporting({"Tahoma", "arial"}), wxFONTENCODING_CP932, "MS UI Gothic", 10);
    ASSERT_TRUE(font.IsOk());
    EXPECT_EQ(font.GetFaceName(), "Tahoma");
}

// With no faces reported there is no valid font, even when a face is wanted.
TEST(UiFontTest, NoReportedFaceGivesNoFont) {
    EXPECT_FALSE(
        MakeUiFontFrom(FrontEndFontEnumerator(), wxFONTENCODING_DEFAULT, "Arial", 10).IsOk());
}

TEST(UiFontTest, GtkReportsNoFacesForWindowsEncodingsSoTheDefaultFontServes) {
    if (wxPlatformInfo::Get().GetPortId() != wxPORT_GTK)
        GTEST_SKIP() << "Windows enumerates faces by code page";
    // Pango enumerates by Unicode only; asked for a Windows code page it reports nothing.
    for (const char* language : {"ja", "ru", "de", ""}) {
        // Both an empty and a named wanted face give no valid font for every language tried, the
        // empty one included.
        EXPECT_FALSE(MakeUiFont(language, "", 10).IsOk()) << language;
        EXPECT_FALSE(MakeUiFont(language, "Arial", 10).IsOk()) << language;
    }
}
