// The launcher tests' child program on Windows, driven by its environment as
// the other platforms' one is:
//   KENDRY_REPORT   file to write: current folder, process id, session, 0 for
//                   the process group, and each argument as the C runtime
//                   split them, every field ended by a NUL
//   KENDRY_LINE     file to write the command line as the program got it
//   KENDRY_SLEEP_MS milliseconds to sleep before ending
//   KENDRY_DONE     file created after the sleep
//   KENDRY_EXIT     exit code
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool writeWhole(const std::string& path, const std::string& bytes) {
    // Written aside and renamed, so a reader never sees half a report.
    const std::string partial = path + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written &&
           ::MoveFileExA(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

std::string report(int argc, char** argv) {
    char folder[MAX_PATH] = {};
    std::string text = ::GetCurrentDirectoryA(MAX_PATH, folder) ? folder : "?";
    text += '\0';
    DWORD session = 0;
    ::ProcessIdToSessionId(::GetCurrentProcessId(), &session);
    for (const unsigned long id : {::GetCurrentProcessId(), session, 0ul}) {
        text += std::to_string(id);
        text += '\0';
    }
    for (int at = 0; at < argc; ++at) {
        text += argv[at];
        text += '\0';
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (const char* path = std::getenv("KENDRY_REPORT")) {
        if (!writeWhole(path, report(argc, argv)))
            return 99;
    }
    if (const char* path = std::getenv("KENDRY_LINE")) {
        if (!writeWhole(path, ::GetCommandLineA()))
            return 98;
    }
    if (const char* sleep = std::getenv("KENDRY_SLEEP_MS"))
        ::Sleep(static_cast<DWORD>(std::atol(sleep)));
    if (const char* done = std::getenv("KENDRY_DONE"))
        writeWhole(done, "done");
    const char* code = std::getenv("KENDRY_EXIT");
    return code ? static_cast<int>(std::strtoul(code, nullptr, 10)) : 0;
}
