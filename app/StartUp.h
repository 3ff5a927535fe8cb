#pragma once
// The steps of the application's start-up that surround the Setup.ini reading: the run log, the
// place of Setup.ini, the hidden top frame and the first page.

#include <wx/dialog.h>
#include <wx/frame.h>

#include "PageFlow.h"
#include "PathObject.h"
#include "SetupStrings.h"

namespace StartUp {

// Names RuZidiv.log in the temporary folder and writes the run banner, and on Windows where the
// program's DLLs come from.
void OpenRunLog();
// Setup.ini in the folder of the running program.
PathObject SetupIniPath();
// The never-shown root of every page, with the font of the language's pages.
wxFrame* CreateTopFrame(const SetupStrings& strings);
// The flow's first page, shown modeless.
wxDialog* ShowFirstPage(PageFlow& flow);

} // namespace StartUp
