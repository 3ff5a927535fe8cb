#include "StartUp.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "DebugLog.h"
#include "NlsFile.h"
#include "PageText.h"
#include "SetupIni.h"
#include "SystemPath.h"
#include "UiFont.h"
#include "Version.h"
#include "platform/LibrarySearch.h"
#include "platform/Wow64.h"

namespace {

// For the start-up benchmark only, and off unless KENDRY_FIRST_PAINT_PROBE names a file: once the
// first page has painted, the steady clock (in nanoseconds) goes into that file and the process
// ends.
void probeFirstPaint(wxDialog* page) {
    const char* file = std::getenv("KENDRY_FIRST_PAINT_PROBE");
    if (!file || !*file)
        return;
    page->Bind(wxEVT_PAINT, [page, file](wxPaintEvent& event) {
        event.Skip();
        // Queued, so that it runs when the page and its children have all painted.
        page->CallAfter([file] {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            if (std::FILE* out = std::fopen(file, "w")) {
                std::fprintf(
                    out, "%lld\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
                std::fclose(out);
            }
            std::_Exit(0);
        });
    });
}

} // namespace

namespace StartUp {

void OpenRunLog() {
    SystemPath logFile(PathCode::TempFolder, false);
    logFile.setName("RuZidiv.log");
    theDebugLog.setFileName(logFile.getFullPath());
    theDebugLog.writeHeader("Setup.exe", KENDRY_VERSION, "", "Kendry: to Launch Application.");
    // Where the DLLs of this run came from: settled by the program's entry point, before the log
    // could be opened.
    const char* search = platform::describeLibrarySearch(platform::libraryLoadSearch());
    if (*search)
        theDebugLog << "Kendry::OnInit: " << search << std::endl;
}

PathObject SetupIniPath() {
    SystemPath setupIni(PathCode::ProgramFolder, true);
    setupIni.setName("Setup.ini");
    return setupIni;
}

wxFrame* CreateTopFrame(const SetupStrings& strings) {
    wxFrame* frame =
        new wxFrame(nullptr, wxID_ANY, PageText::Decode(strings.language, strings.appTitle),
                    wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, "frame");
    CStdStr faceName = NlsFile::GetText(SetupIni::TEXT_DEFAULT_FONT);
    if (!NlsFile::IsTextDefined(faceName))
        faceName.clear();
    const wxFont font = MakeUiFont(strings.language, faceName, 10);
    if (font.IsOk())
        frame->SetFont(font);
    return frame;
}

wxDialog* ShowFirstPage(PageFlow& flow) {
    wxDialog* page = flow.MakeFirstPage();
    probeFirstPaint(page);
    page->Show(true);
    return page;
}

} // namespace StartUp
