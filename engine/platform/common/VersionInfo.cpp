/*
 * Builds the version-size and version-data calls on readVersionBlock, which logs damaged files
 * through reportDamagedProgram under the function name each call passes.
 */
#include "../VersionInfo.h"

#include "../FaultReport.h"
#include "VersionBlock.h"

namespace platform {

void reportDamagedProgram(const CStdStr& path, const char* defect, const char* function) {
    KENDRY_REPORT_FAULT(".\\VersionInfo.cpp", function,
                        "%s is a damaged program file (%s); it is taken to have no version.",
                        path.c_str(), defect);
}

unsigned fileVersionInfoSize(const CStdStr& path) {
    std::vector<unsigned char> block;
    // A missing or damaged block leaves the vector empty, so the size is 0.
    readVersionBlock(path, block, "platform::fileVersionInfoSize");
    return static_cast<unsigned>(block.size());
}

bool fileVersionInfo(const CStdStr& path, std::vector<unsigned char>& block) {
    return readVersionBlock(path, block, "platform::fileVersionInfo");
}

} // namespace platform
