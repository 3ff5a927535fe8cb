// A package made of the input: Setup.ini, en.nls, LangConv.ini and the licence file are its
// parts, beside a payload of one file; the package checker reads it whole and writes its
// report both ways.

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "PackageCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> parts = fuzzing::splitParts(fuzzing::asBytes(data, size), 4);
    fuzzing::clearScratch();
    for (const char* folder : {"package/Install/Config/NLS", "package/Payload"})
        std::filesystem::create_directories(fuzzing::scratchFile(folder));
    const char* const names[] = {"Setup.ini", "Install/Config/NLS/en.nls",
                                 "Install/Config/NLS/LangConv.ini", "licence.txt"};
    for (size_t i = 0; i < 4; ++i)
        fuzzing::writeScratchFile(std::string("package/") + names[i], parts[i]);
    fuzzing::writeScratchFile("package/Payload/readme.txt", "read me");

    Report report;
    const int status = CheckPackage(fuzzing::scratchFile("package"), report);
    // Setup.ini is there, so the package can always be read.
    FUZZ_CHECK(status == report.ExitStatus());
    const nlohmann::json json = nlohmann::json::parse(report.AsJson(), nullptr, false);
    FUZZ_CHECK(!json.is_discarded());
    FUZZ_CHECK(json["findings"].size() == report.Findings().size());
    const std::string text = report.AsText();
    FUZZ_CHECK(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >=
               report.Findings().size() + 1);
    return 0;
}
