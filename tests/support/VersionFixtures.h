#pragma once
// The program files the version tests read, and what a caller does with
// their version blocks.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/VersionInfo.h"

namespace version_fixtures {

inline std::string fixturePath(const std::string& name) {
    return std::string(KENDRY_FIXTURES) + "/pe/" + name;
}

inline CStdStr fixture(const std::string& name) {
    return platform::enginePath(fixturePath(name).c_str());
}

inline std::vector<unsigned char> versionBlock(const CStdStr& path) {
    std::vector<unsigned char> block;
    platform::fileVersionInfo(path, block);
    return block;
}

// What a caller does with the block: the FileVersion of the first translation.
inline CStdStr firstFileVersion(const std::vector<unsigned char>& block) {
    std::vector<uint32_t> translations;
    CStdStr version;
    if (!platform::queryVersionValue(block, "\\VarFileInfo\\Translation", translations))
        return "<no translation>";
    const uint32_t languageFirst = translations[0] << 16 | translations[0] >> 16;
    const CStdStr key = CStdStr::Formatted("\\StringFileInfo\\%08lx\\FileVersion",
                                           static_cast<unsigned long>(languageFirst));
    if (!platform::queryVersionValue(block, key, version))
        return "<no FileVersion>";
    return version;
}

} // namespace version_fixtures
