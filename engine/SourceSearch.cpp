/*
 * Finds the folder that holds the installation source's product.ini. guessRootDir tries each
 * source in turn and keeps the first non-empty answer: the package root, then four registry
 * values, then a co-installer folder under Program Files, then the optical drives. Each registry
 * value is split into candidate folders. Each candidate has its environment references expanded
 * and is then walked upward to the first product.ini, which counts only if its Prefix matches.
 * Answers carry no trailing backslash, and answerFor turns an empty root into "\".
 */
#include "SourceSearch.h"

#include <vector>

#include "DebugLog.h"
#include "FileFind.h"
#include "FileOp.h"
#include "InfFile.h"
#include "OSInfo.h"
#include "PathObject.h"
#include "Registry.h"
#include "StringTokenizer.h"
#include "SystemPath.h"
#include "platform/Drives.h"
#include "platform/Environment.h"
#include "platform/Find.h"

const CStdStr SOURCE_COINSTALLER_SECTION("CoinstallerData");
const CStdStr SOURCE_PREFIX_ENTRY("Prefix");
const CStdStr SOURCE_PRODUCT_INI("install\\config\\product.ini");
const CStdStr SOURCE_SETUP_KEY("Software\\Microsoft\\Windows\\CurrentVersion\\Setup");
const CStdStr SOURCE_INSTALLATION_SOURCES("Installation Sources");
const CStdStr SOURCE_CURRENT_VERSION_KEY("Software\\Microsoft\\Windows\\CurrentVersion");
const CStdStr SOURCE_DEVICE_PATH("DevicePath");
const CStdStr SOURCE_BRASK_KEY("Software\\Brask\\Tollmere");
const CStdStr SOURCE_VANTREL_KEY("Software\\VantrelInkjet\\Tollmere");

namespace {

const char* const kSource = ".\\SystemPath.cpp";
const char* const kCoInstallerFilesSection = "CoInstallers_Files";

// Program codes of the system folders the search starts from.

bool fileExists(const CStdStr& path) {
    // Only a file is tested; the wrapper turns the text into a PathObject first.
    return FileOp::fileExists(PathObject(path));
}

// Folders are held without a trailing backslash, so the root of a platform
// without drive letters is empty; it is answered as "\" to tell it from
// "not found".
CStdStr answerFor(const CStdStr& folder) {
    return folder.empty() ? CStdStr("\\") : folder;
}

bool holdsProduct(const CStdStr& folder) {
    // The relative product.ini path is joined with a backslash, so folder must not end in one; an
    // empty folder gives a path starting at the root.
    return fileExists(folder + "\\" + SOURCE_PRODUCT_INI);
}

std::vector<CStdStr> candidatesOf(const RegValue& value) {
    // Plain and expandable strings are split at ';', a multi-string is taken entry by entry, and
    // any other value type gives no candidates at all.
    std::vector<CStdStr> candidates;
    if (value.type == VALUE_STRING || value.type == VALUE_EXPAND_STRING)
        StringTokenizer(value.text, ';', TOKEN_TRIM_LEADING).SplitAll(candidates);
    else if (value.type == VALUE_MULTI_STRING)
        candidates = value.list;
    return candidates;
}

// Walks up from folder to the first folder that holds product.ini: that one
// is the answer when its prefix is the wanted one, and the walk ends there
// either way.
CStdStr productFolderAbove(CStdStr folder, const CStdStr& prefix) {
    for (;;) {
        if (holdsProduct(folder)) {
            InfFile product(folder + "\\" + SOURCE_PRODUCT_INI, false);
            CStdStr found;
            const IniSection* data = product.FindSection(SOURCE_COINSTALLER_SECTION);
            // The section, the entry and a case-ignoring match must all be present; any miss gives
            // the empty answer just like a wrong prefix.
            if (data && data->GetValue(SOURCE_PREFIX_ENTRY, found) &&
                found.EqualsNoCase(prefix.c_str()))
                return answerFor(folder);
            return CStdStr();
        }
        const CStdStr parent = folderPathOf(folder).getDirectory();
        // The folder.empty() test ends the walk at the root of a platform without drive letters,
        // and parent == folder ends it where taking the parent no longer changes the path.
        if (folder.empty() || parent == folder)
            return CStdStr();
        folder = parent;
    }
}

} // namespace

CStdStr guessRootDir(CStdStr infPath, CStdStr prefix) {
    const CStdStr base = SystemPath(PathCode::PackageRoot).getDirectory();
    if (holdsProduct(base))
        return answerFor(base);
    // Under the last two keys the value name is the prefix itself, so each of them can list
    // sources per prefix.
    CStdStr found = checkSourceFromRegistry(SOURCE_SETUP_KEY, SOURCE_INSTALLATION_SOURCES, prefix);
    if (found.empty())
        found = checkSourceFromRegistry(SOURCE_CURRENT_VERSION_KEY, SOURCE_DEVICE_PATH, prefix);
    if (found.empty())
        found = checkSourceFromRegistry(SOURCE_BRASK_KEY, prefix, prefix);
    if (found.empty())
        found = checkSourceFromRegistry(SOURCE_VANTREL_KEY, prefix, prefix);
    if (found.empty())
        found = findCoInstallerFolder(infPath);
    if (found.empty())
        found = findCdRoot();
    return found;
}

CStdStr checkSourceFromRegistry(CStdStr keyPath, CStdStr valueName, CStdStr prefix) {
    Registry registry;
    RegValue value;
    // A missing key or value, or one that cannot be read, gives the empty answer before any
    // candidate is tried.
    if (!registry.ReadValue("HKLM", keyPath, valueName, value))
        return CStdStr();
    for (CStdStr candidate : candidatesOf(value)) {
        // The tokenizer leaves the blanks after the last entry, and no
        // folder ends in one; an empty entry names no folder.
        if (candidate.Trim().empty())
            continue;
        // Only candidates holding a '%' are expanded. An expansion error is logged and ends the
        // whole search, not just that candidate.
        if (candidate.find('%') != std::string::npos) {
            CStdStr expanded;
            const int error = platform::expandEnvironmentStrings(candidate, expanded);
            if (error != 0) {
                KENDRY_LOG(kSource, "checkSourceFromRegistry", LOG_ERROR,
                           "ExpandEnvironmentStrings failed and returned %d", error);
                return CStdStr();
            }
            candidate = expanded;
        }
        PathObject folder;
        // The candidate goes through setDirectory and getDirectory before the walk, so the walk
        // starts from the form PathObject keeps its folders in.
        folder.setDirectory(candidate);
        const CStdStr answer = productFolderAbove(folder.getDirectory(), prefix);
        if (!answer.empty())
            return answer;
    }
    return CStdStr();
}

CStdStr findCoInstallerFolder(CStdStr infPath) {
    const CStdStr programFiles = SystemPath(PathCode::ProgramFiles).getDirectory();
    // Without an INF or a Program Files folder there is nothing to look for.
    if (infPath.empty() || programFiles.empty())
        return CStdStr();
    InfFile inf(infPath, false);
    IniSection* files = inf.FindSection(kCoInstallerFilesSection);
    CStdStr firstFile;
    CStdStr ignored;
    // Rewind positions the section at its first entry, and only that entry's key is used.
    if (!files || !files->Rewind() || !files->GetCurrentValue(firstFile, ignored))
        return CStdStr();
    // For example, a first file "VTxysoft.dll" gives prefix "VTxy" and maker "VT". The maker picks
    // the folder wildcard, and on a 64-bit system the search looks for
    // "<folder>\Install\x64\VTxysoft.dll".
    const CStdStr prefix = firstFile.Left(4);
    const CStdStr maker = prefix.Left(2);
    const char* pattern = maker.EqualsNoCase("VT")   ? "%s\\Vantrel*"
                          : maker.EqualsNoCase("BK") ? "%s\\Brask*"
                                                     : "%s\\*";
    const char* dllPattern =
        OSInfo().is64Bit() ? "%s\\Install\\x64\\%ssoft.dll" : "%s\\Install\\x86\\%ssoft.dll";
    for (FileFind find(PathObject(CStdStr::Formatted(pattern, programFiles.c_str())));
         find.hasEntry(); find.next()) {
        // The wildcard can also match files and the dot entries, and neither of them can hold the
        // Install subfolder.
        if (!(find.attributes() & platform::kAttributeDirectory) || find.isDots())
            continue;
        const CStdStr folder = find.current().getFullPath();
        if (fileExists(CStdStr::Formatted(dllPattern, folder.c_str(), prefix.c_str())))
            return folder;
    }
    return CStdStr();
}

CStdStr findCdRoot() {
    for (const CStdStr& root : platform::opticalDriveRoots()) {
        // Roots are joined directly to product.ini, so each root must end in its separator.
        if (fileExists(CStdStr::Formatted("%s%s", root.c_str(), SOURCE_PRODUCT_INI.c_str())))
            return answerFor(root.Left(root.GetLength() - 1));
    }
    return CStdStr();
}
