#pragma once
// The page the tests of what screen readers find (gtk/ and msw/AccessibleTest.cpp) put their
// buttons and panes on: it counts the clicks that reach it.

#include <vector>

#include <gtest/gtest.h>
#include <wx/dialog.h>

#include "HtmlButton.h"
#include "HtmlPane.h"

class AccessiblePage : public testing::Test {
protected:
    void SetUp() override {
        m_page = new wxDialog(nullptr, wxID_ANY, "page");
        m_page->Bind(wxEVT_BUTTON,
                     [this](wxCommandEvent& event) { m_clicks.push_back(event.GetId()); });
    }
    void TearDown() override { delete m_page; }

    HtmlButton* MakeButton(const wxString& label) {
        return new HtmlButton(m_page, wxID_ANY, label);
    }
    HtmlPane* MakePane(const char* text) {
        return MakeHtmlPane(m_page, 300, "en", ReadPageColours(*m_page), text);
    }
    void SetPaneText(HtmlPane* pane, const char* text) {
        SetHtmlPaneText(pane, "en", ReadPageColours(*m_page), text);
    }

    wxDialog* m_page = nullptr;
    std::vector<int> m_clicks;
};
