// A package's set-up program for runs of the Windows program: notes its start and its folder
// in %KENDRY_MARKS%\started, holds until the test creates %KENDRY_MARKS%\go, then notes its
// end in done (as the shell script of the Linux runs does).
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

int main() {
    const char* marks = std::getenv("KENDRY_MARKS");
    if (!marks)
        return 2;
    const fs::path folder(marks);
    {
        // Written under another name first, so that the test never reads half a line.
        std::ofstream(folder / "started.tmp", std::ios::binary)
            << fs::current_path().string() << "\n";
    }
    fs::rename(folder / "started.tmp", folder / "started");
    for (int wait = 0; wait < 600 && !fs::exists(folder / "go"); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ofstream(folder / "done").flush();
    return 0;
}
