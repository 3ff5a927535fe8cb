#pragma once
// The installer application: its start-up reads the package and hands the run to the page flow,
// which shows the pages in turn and ends the run.

#include <memory>

#include <wx/app.h>

#include "PageFlow.h"
#include "SetupStrings.h"

class Kendry : public wxApp {
public:
    Kendry() = default;
    ~Kendry() override;

    // False (process status 255) when the toolkit refuses the command line or Setup.ini is
    // missing; otherwise the first page is on the screen.
    bool OnInit() override;

private:
    // The application outlives every window, so its pages may hold these to the end.
    SetupStrings m_strings;
    std::unique_ptr<PageFlow> m_flow;
};
