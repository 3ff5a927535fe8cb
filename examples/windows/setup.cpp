// The demo package's set-up program for Windows, the counterpart of Payload/Tools/setup: it only
// records that it ran, where and with what. run-demo --windows builds it into the payload as
// Tools\setup.exe, which the Setup.ini's InstallPath (Tools\setup) starts on Windows.
#include <windows.h>

#include <ctime>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    char path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    folder.erase(folder.find_last_of('\\'));

    char when[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    std::string arguments;
    for (int i = 1; i < argc; ++i)
        arguments += (i > 1 ? " " : "") + std::string(argv[i]);

    std::ofstream(folder + "\\setup-ran.log", std::ios::app)
        << when << " setup.exe ran in " << folder << ", arguments: " << arguments << "\n";
    return 0;
}
