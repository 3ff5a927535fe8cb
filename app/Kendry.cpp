#include "Kendry.h"

#include "OSInfo.h"
#include "SetupIni.h"
#include "StartUp.h"

Kendry::~Kendry() = default;

bool Kendry::OnInit() {
    if (!wxApp::OnInit())
        return false;
    StartUp::OpenRunLog();
    bool hideLicence = false;
    // InstallPath64 applies on a 64-bit system, to the 64-bit build and to the 32-bit one alike.
    if (!SetupIni::Read(StartUp::SetupIniPath(), is64BitSystem(), m_strings, hideLicence))
        return false;
    wxFrame* frame = StartUp::CreateTopFrame(m_strings);
    m_flow = std::make_unique<PageFlow>(*frame, m_strings, hideLicence);
    StartUp::ShowFirstPage(*m_flow);
    return true;
}
