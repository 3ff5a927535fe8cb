/*
 * Expands $NAME$ references in a text by looking each name up, case ignored, in a fixed table of
 * name and value-function pairs; each value is computed on every lookup, and an unknown name gives
 * an empty value. The expansion scans the text again from the start of each inserted value, so
 * values may contain references. Two guards stop a variable from expanding inside its own value: a
 * stack of values still open in the text, and a shared list of names whose values are being
 * computed. Total work is capped by a byte budget. CPU clock and memory size are cached in globals
 * that start at -1.
 */
#include "SystemVariables.h"

#include <climits>
#include <cstdint>
#include <vector>

#include "DebugLog.h"
#include "NameList.h"
#include "NlsFile.h"
#include "OSInfo.h"
#include "Registry.h"
#include "SourceSearch.h"
#include "SystemPath.h"
#include "platform/Drives.h"
#include "platform/Locale.h"
#include "platform/Machine.h"
#include "platform/Wow64.h"

const CStdStr VAR_WINDOWS_DRIVE("WINDOWS_DRIVE");
const CStdStr VAR_WINDOWS_DIR("WINDOWS_DIR");
const CStdStr VAR_SYSTEM_DIR("SYSTEM_DIR");
const CStdStr VAR_PROGRAMFILES_DIR("PROGRAMFILES_DIR");
const CStdStr VAR_CURRENTUSER_DOCUMENTS_DIR("CURRENTUSER_DOCUMENTS_DIR");
const CStdStr VAR_SYSTEMFONTS_DIR("SYSTEMFONTS_DIR");
const CStdStr VAR_TEMP_DIR("TEMP_DIR");
const CStdStr VAR_CD_ROOT_DIR("CD_ROOT_DIR");
const CStdStr VAR_SENDTO_DIR("SENDTO_DIR");
const CStdStr VAR_CURRENTUSER_DESKTOP_DIR("CURRENTUSER_DESKTOP_DIR");
const CStdStr VAR_ALLUSERS_DESKTOP_DIR("ALLUSERS_DESKTOP_DIR");
const CStdStr VAR_DRIVER_DIR("DRIVER_DIR");
const CStdStr VAR_DRIVER_MULTI_OS_DIR("DRIVER_MULTI_OS_DIR");
const CStdStr VAR_COMMONFILES_DIR("COMMONFILES_DIR");
const CStdStr VAR_LANGUAGE("LANGUAGE");
const CStdStr VAR_CODEPAGE("CODEPAGE");
const CStdStr VAR_OS_LANG("OS_LANG");
const CStdStr VAR_IS_OS_NT("IS_OS_NT");
const CStdStr VAR_OS_CODEPAGE("OS_CODEPAGE");
const CStdStr VAR_OS_ISOLANG("OS_ISOLANG");
const CStdStr VAR_OS_ARCH("OS_ARCH");
const CStdStr VAR_COMPUTER_NAME("COMPUTER_NAME");
const CStdStr VAR_HEX_LANG("HEX_LANG");
const CStdStr VAR_VTL_LANG_CODE("VTL_LANG_CODE");
const CStdStr VAR_COMMONAPPDATA_DIR("COMMONAPPDATA_DIR");
const CStdStr VAR_USERNAME("USERNAME");
const CStdStr VAR_SYSTEM_CPU("SYSTEM_CPU");
const CStdStr VAR_SYSTEM_MEMORY("SYSTEM_MEMORY");
const CStdStr VAR_SYSTEM_SPACE("SYSTEM_SPACE");
const CStdStr VAR_DRIVER_CAB("DRIVER_CAB");
const CStdStr VAR_CURRENT_DATE("CURRENT_DATE");
const CStdStr VAR_GUESSED_ROOT_DIR("GUESSED_ROOT_DIR");

namespace {

// Bytes an expansion may scan and build before it stops: far beyond any real
// text, small enough that a text built to explode ends in a blink.
constexpr size_t kSystemWorkBudget = size_t(64) << 20;

// Read only when the platform reports a clock of 0.
const char* const kProcessorKey = "Hardware\\Description\\System\\CentralProcessor\\0";
const char* const kProcessorClockValue = "~MHz";
// Month, day and four-digit year with no separators.
const char* const kDateFormat = "%m%d%Y";

// -1 means not yet measured; a value of 0 or more is returned without measuring again.
int g_cpuSpeedMHz = -1;
int g_physicalMemoryMB = -1;

// Variables whose value is being computed: a value can reach the resolver
// again (the guessed source reads product.ini, which asks for a text).
std::vector<CStdStr>& variablesInProgress() {
    // A function-local static, shared by every nested expansion, so a value function that expands
    // text again sees the names already being computed.
    static std::vector<CStdStr> names;
    return names;
}

// A value inserted into the text being scanned: the variable's name and the
// number of characters after the value, which later replacements, all made
// at or after the scan point, leave unchanged while the value is open.
struct Insertion {
    CStdStr name;
    // The end of the value is always size - tail, even after later replacements. Those
    // replacements all lie inside every open value, because values that end before or inside a
    // reference are closed first.
    size_t tail;
};

// Drops the insertions that end at or before position.
void closeInsertions(std::vector<Insertion>& open, size_t size, size_t position) {
    // Open values nest, so the value ending first is on top of the stack; popping stops at the
    // first one that still ends after position.
    while (!open.empty() && size - open.back().tail <= position)
        open.pop_back();
}

bool isInserting(const std::vector<Insertion>& open, const CStdStr& name) {
    for (const Insertion& insertion : open) {
        if (insertion.name.EqualsNoCase(name.c_str()))
            return true;
    }
    return containsName(variablesInProgress(), name);
}

CStdStr computeVariable(const CStdStr& name) {
    std::vector<CStdStr>& computing = variablesInProgress();
    // Pushed before computing, so a value function that expands $name$ again leaves that reference
    // as written.
    computing.push_back(name);
    CStdStr value = GetSystemVariable(name);
    computing.pop_back();
    return value;
}

// allUsers is false only for the current user's desktop entry.
CStdStr folderOf(int code, bool allUsers) {
    return SystemPath(code, allUsers).getDirectory();
}

CStdStr number(int value) {
    return CStdStr::Formatted("%d", value);
}

CStdStr computerNameLowered() {
    CStdStr name;
    // Empty when the platform cannot give the name.
    if (!platform::computerName(name))
        return CStdStr();
    return name.MakeLower();
}

CStdStr currentUserName() {
    CStdStr name;
    return platform::userName(name) ? name : CStdStr();
}

struct SystemVariable {
    const CStdStr* name;
    CStdStr (*value)();
};

// Captureless lambdas convert to the plain function pointer of SystemVariable. Lookup is a linear
// scan in this order, and no name is empty, so "$$" expands to nothing.
const SystemVariable kSystemVariables[] = {
    {&VAR_WINDOWS_DRIVE, [] { return folderOf(PathCode::WindowsDrive, true); }},
    {&VAR_WINDOWS_DIR, [] { return folderOf(PathCode::WindowsFolder, true); }},
    {&VAR_SYSTEM_DIR, [] { return folderOf(PathCode::SystemFolder, true); }},
    {&VAR_PROGRAMFILES_DIR, [] { return folderOf(PathCode::ProgramFiles, true); }},
    {&VAR_CURRENTUSER_DOCUMENTS_DIR, [] { return folderOf(PathCode::Documents, true); }},
    {&VAR_SYSTEMFONTS_DIR, [] { return folderOf(PathCode::Fonts, true); }},
    {&VAR_TEMP_DIR, [] { return folderOf(PathCode::TempFolder, true); }},
    {&VAR_CD_ROOT_DIR, [] { return folderOf(PathCode::PackageRoot, true); }},
    {&VAR_SENDTO_DIR, [] { return folderOf(PathCode::SendTo, true); }},
    {&VAR_CURRENTUSER_DESKTOP_DIR, [] { return folderOf(PathCode::Desktop, false); }},
    {&VAR_ALLUSERS_DESKTOP_DIR, [] { return folderOf(PathCode::Desktop, true); }},
    {&VAR_DRIVER_DIR, [] { return folderOf(PathCode::PrinterDrivers, true); }},
    {&VAR_DRIVER_MULTI_OS_DIR, [] { return folderOf(PathCode::PrinterDriversOfThisSystem, true); }},
    {&VAR_COMMONFILES_DIR, [] { return folderOf(PathCode::CommonFiles, true); }},
    {&VAR_LANGUAGE, [] { return NlsFile::GetCurrentLanguage(); }},
    {&VAR_CODEPAGE,
     [] { return GetLanguageInfo(NlsFile::GetCurrentLanguage(), LANGUAGE_COLUMN_CODEPAGE); }},
    {&VAR_OS_LANG, [] { return GetSystemLocaleName(); }},
    {&VAR_IS_OS_NT, [] { return CStdStr(OSInfo().getCode() == 4 ? "TRUE" : "FALSE"); }},
    {&VAR_OS_CODEPAGE,
     [] { return GetLanguageInfo(GetSystemLocaleName(), LANGUAGE_COLUMN_CODEPAGE); }},
    {&VAR_OS_ISOLANG, [] { return GetSystemLocaleName(); }},
    {&VAR_OS_ARCH, [] { return CStdStr(is64BitSystem() ? "x64" : "x86"); }},
    {&VAR_COMPUTER_NAME, computerNameLowered},
    {&VAR_HEX_LANG, [] { return CStdStr::Formatted("0x%x", platform::userDefaultLangId()); }},
    {&VAR_VTL_LANG_CODE, [] { return number(GetUserLanguageNumber()); }},
    {&VAR_COMMONAPPDATA_DIR, [] { return folderOf(PathCode::CommonAppData, true); }},
    {&VAR_USERNAME, currentUserName},
    {&VAR_SYSTEM_CPU, [] { return number(GetCpuSpeedMHz()); }},
    {&VAR_SYSTEM_MEMORY, [] { return number(GetPhysicalMemoryMB()); }},
    {&VAR_SYSTEM_SPACE,
     [] { return number(GetFreeDiskSpaceMB(folderOf(PathCode::WindowsDrive, true).c_str())); }},
    {&VAR_DRIVER_CAB, [] { return SystemPath(PathCode::DriverCabinet, true).getFullPath(); }},
    {&VAR_CURRENT_DATE, [] { return formatCurrentTime(kDateFormat); }},
    {&VAR_GUESSED_ROOT_DIR, [] { return guessRootDir(CStdStr(), CStdStr()); }},
};

int clampToInt(std::uint64_t value) {
    // For example, 2^32 gives INT_MAX and 1500 stays 1500.
    return value > std::uint64_t(INT_MAX) ? INT_MAX : int(value);
}

CStdStr expandSystem(CStdStr result) {
    std::vector<Insertion> open;
    size_t from = 0;
    size_t work = 0;
    for (;;) {
        // A lone "$" with no closing partner ends the scan and stays in the text.
        const size_t first = result.find('$', from);
        if (first == std::string::npos)
            break;
        const size_t second = result.find('$', first + 1);
        if (second == std::string::npos)
            break;
        // Closes values that end before this reference, so only values that enclose it can block
        // the name.
        closeInsertions(open, result.size(), first);
        const CStdStr name = result.substr(first + 1, second - first - 1);
        if (isInserting(open, name)) {
            // The reference stays as written, and scanning resumes after its closing "$".
            from = second + 1;
            continue;
        }
        const CStdStr value = computeVariable(name);
        work += result.size() + value.size();
        // Past the budget, this reference and everything after it stay unexpanded, and the
        // computed value is dropped.
        if (work > kSystemWorkBudget)
            break;
        // Also drops values that end inside the reference, keeping the stack ordered by end
        // position.
        closeInsertions(open, result.size(), second);
        // The text before the first "$", the value and the text after the second.
        result.replace(first, second - first + 1, value);
        // For "a$X$b" with X = "cd", the result is "acdb" and tail = 4 - (1 + 2) = 1, the "b".
        open.push_back(Insertion{name, result.size() - (first + value.size())});
        // Scanning restarts at the value's first character, so references inside the value expand
        // next.
        from = first;
    }
    return result;
}

const SystemVariable* findSystemVariable(const CStdStr& name) {
    for (const SystemVariable& variable : kSystemVariables) {
        if (name.EqualsNoCase(variable.name->c_str()))
            return &variable;
    }
    return nullptr;
}

} // namespace

CStdStr GetSystemVariable(const CStdStr& name) {
    const SystemVariable* variable = findSystemVariable(name);
    // An unknown name gives an empty value without calling anything.
    return variable ? variable->value() : CStdStr();
}

bool IsSystemVariable(const CStdStr& name) {
    return findSystemVariable(name) != nullptr;
}

int GetCpuSpeedMHz() {
    if (g_cpuSpeedMHz != -1)
        return g_cpuSpeedMHz;
    int megahertz = 0;
    // When this call fails, the cache stays -1, the fallback is skipped, -1 is returned and the
    // next call tries again.
    if (platform::processorMaxClockMHz(megahertz))
        g_cpuSpeedMHz = megahertz;
    // Only a reported clock of 0 falls back to the registry. If the registry read also fails, 0 is
    // cached.
    if (g_cpuSpeedMHz == 0) {
        Registry registry;
        RegValue value;
        if (registry.ReadValue("HKLM", kProcessorKey, kProcessorClockValue, value) &&
            value.type == VALUE_DWORD)
            g_cpuSpeedMHz = clampToInt(value.number);
    }
    return g_cpuSpeedMHz;
}

int GetPhysicalMemoryMB() {
    if (g_physicalMemoryMB == -1)
        g_physicalMemoryMB = clampToInt(platform::physicalMemoryBytes() >> 20);
    return g_physicalMemoryMB;
}

int GetFreeDiskSpaceMB(const char* folder) {
    std::uint64_t bytes = 0;
    // A null folder and an unreadable volume both give 0.
    if (!folder || !platform::freeDiskSpace(folder, bytes))
        return 0;
    // Integer division rounds down, so under 1 MiB of free space gives 0.
    return clampToInt(bytes / 1048576);
}

CStdStr ExpandSystemVariables(const CStdStr& text) {
    return expandSystem(text);
}
