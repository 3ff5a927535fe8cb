// The order of a run's pages as the flow decides it: which page comes first, what follows an
// accept, and that every other end of a page ends the run, a finish only once its copy is done.
#include "PageFlow.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "CopyTestSupport.h"
#include "DirDialog.h"
#include "LicenseDialog.h"
#include "PageTestSupport.h"
#include "TestSupport.h"

namespace {

using testing_support::writeFile;

// Presses the page's button of that id; the keys that press it are tested with each page.
void PressButton(wxDialog* page, wxWindowID id) {
    dynamic_cast<HtmlButton&>(*page->FindWindow(id)).Click();
}

class PageFlowTest : public testing::Test {
protected:
    void SetUp() override {
        SetupStrings& s = m_strings;
        s.language = "en";
        s.appTitle = "Licence page";
        s.navTitle = "Folder page";
        s.sourceDir = m_folders.sourceFolder();
        s.navDefaultDir = m_folders.dir().enginePath("Target");
        writeFile(m_folders.source("a.txt"), "new a");
    }

    // The flow's first page, shown as start-up shows it.
    static wxDialog* Start(PageFlow& flow) {
        wxDialog* page = flow.MakeFirstPage();
        page->Show(true);
        WaitFor([page] { return page->IsShownOnScreen(); });
        RunEventsFor(50);
        return page;
    }

    // The folder page the flow opens once the licence is accepted; null when it opens none.
    static DirDialog* Accept(wxDialog* licence) {
        PressButton(licence, wxID_OK);
        DirDialog* folder = ChildPage<DirDialog>(licence);
        if (folder)
            WaitFor([folder] { return folder->IsShownOnScreen(); });
        return folder;
    }

    CopyFolders m_folders;
    // Outlives the pages, which the frame takes with it.
    SetupStrings m_strings;
    TopFrame m_frame;
};

TEST_F(PageFlowTest, TheLicencePageComesFirstUnlessItIsHidden) {
    for (bool hideLicence : {false, true}) {
        SCOPED_TRACE(hideLicence ? "licence hidden" : "licence shown");
        TopFrame frame;
        PageFlow flow(*frame.get(), m_strings, hideLicence);
        wxDialog* page = flow.MakeFirstPage();
        EXPECT_EQ(dynamic_cast<LicenseDialog*>(page) != nullptr, !hideLicence);
        EXPECT_EQ(dynamic_cast<DirDialog*>(page) != nullptr, hideLicence);
        EXPECT_EQ(Utf8(page->GetTitle()), hideLicence ? "Folder page" : "Licence page");
        EXPECT_EQ(page->GetParent(), frame.get());
        EXPECT_EQ(frame.get()->GetChildren().size(), 1u);
        // Start-up shows it.
        EXPECT_FALSE(page->IsShown());
    }
}

TEST_F(PageFlowTest, AcceptOpensTheFolderPageOnTopOfTheHiddenLicence) {
    PageFlow flow(*m_frame.get(), m_strings, false);
    wxDialog* licence = Start(flow);
    DirDialog* folder = Accept(licence);
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->IsShownOnScreen());
    EXPECT_EQ(Utf8(folder->GetTitle()), "Folder page");
    EXPECT_EQ(folder->GetParent(), licence);
    EXPECT_FALSE(licence->IsShown());
    EXPECT_EQ(m_frame.get()->GetChildren().size(), 1u);
    RunEventsFor(50);
    EXPECT_FALSE(m_frame.Ended());
}

TEST_F(PageFlowTest, DeclineCancelOrTheCloseBoxOnEitherPageEndsTheRun) {
    const struct {
        const char* name;
        bool hideLicence;
        bool accept;
    } pages[] = {
        {"licence page", false, false},
        {"folder page first", true, false},
        {"folder page after the licence", false, true},
    };
    const struct {
        const char* name;
        void (*act)(wxDialog*);
    } ways[] = {
        {"cancel button", [](wxDialog* page) { PressButton(page, wxID_CANCEL); }},
        {"close box", [](wxDialog* page) { page->Close(false); }},
    };
    for (const auto& page : pages) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(way.name) + " on the " + page.name);
            TopFrame frame;
            PageFlow flow(*frame.get(), m_strings, page.hideLicence);
            wxDialog* shown = Start(flow);
            if (page.accept)
                shown = Accept(shown);
            ASSERT_NE(shown, nullptr);
            way.act(shown);
            EXPECT_TRUE(frame.WaitUntilRunEnds());
        }
    }
}

TEST_F(PageFlowTest, FinishEndsTheRunOnceTheCopyIsDone) {
    for (bool hideLicence : {true, false}) {
        SCOPED_TRACE(hideLicence ? "folder page first" : "folder page after the licence");
        const std::string target = hideLicence ? "First" : "AfterLicence";
        m_strings.navDefaultDir = m_folders.dir().enginePath(target);
        TopFrame frame;
        PageFlow flow(*frame.get(), m_strings, hideLicence);
        wxDialog* first = Start(flow);
        DirDialog* folder = hideLicence ? dynamic_cast<DirDialog*>(first) : Accept(first);
        ASSERT_NE(folder, nullptr);
        bool copiedBeforeTheEnd = false;
        frame.get()->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
            copiedBeforeTheEnd = std::filesystem::exists(m_folders.dir().file(target + "/a.txt"));
            event.Skip();
        });
        folder->GetFinishButton()->Click();
        EXPECT_TRUE(frame.WaitUntilRunEnds());
        EXPECT_TRUE(copiedBeforeTheEnd);
    }
}

} // namespace
