#include "Kendry.h"

#include "SetupIni.h"
#include "StartUp.h"

Kendry::~Kendry() = default;

bool Kendry::OnInit() {
    if (!wxApp::OnInit())
        return false;
    StartUp::OpenRunLog();
    bool hideLicence = false;
    if (!SetupIni::Read(StartUp::SetupIniPath(), isWow64(), m_strings, hideLicence))
        return false;
    wxFrame* frame = StartUp::CreateTopFrame(m_strings);
    StartUp::ShowFirstPage(frame, m_strings, hideLicence);
    return true;
}
