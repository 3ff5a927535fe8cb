// kendry-check PACKAGE_FOLDER [--json]: the findings of a package check, one line each as
// compilers write them (or JSON), then a summary; the exit status says whether there was an
// error (1) or the package could not be read at all (2).
#include <cstdio>
#include <cstring>
#include <string>

#include "PackageCheck.h"

namespace {

const char* const kUsage = "usage: kendry-check [--json] PACKAGE_FOLDER\n"
                           "Checks an installation package folder: Setup.ini, the language\n"
                           "files, the licence and the payload. Exit status: 0 clean or warnings\n"
                           "only, 1 errors, 2 no readable Setup.ini.\n";

} // namespace

int main(int argc, char** argv) {
    bool json = false;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0) {
            json = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (folder.empty() && argv[i][0] != '-') {
            folder = argv[i];
        } else {
            std::fputs(kUsage, stderr);
            return CHECK_UNREADABLE;
        }
    }
    if (folder.empty()) {
        std::fputs(kUsage, stderr);
        return CHECK_UNREADABLE;
    }
    Report report;
    const int status = CheckPackage(folder, report);
    const std::string output = json ? report.AsJson() : report.AsText();
    std::fwrite(output.data(), 1, output.size(), stdout);
    return status;
}
