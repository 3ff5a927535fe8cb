/*
 * Works out which Windows release the engine runs on from the registry and records it as a release
 * code, a version, a service pack and a WOW64 flag. The constructor calls initialize, which resets
 * every field and then reads VersionNumber under the Windows key. A non-empty value sends the
 * split version to detect9x. Otherwise CurrentVersion under the NT key goes to detectNt, which
 * ends by reading the service pack. The family queries then classify the stored code by its
 * ranges.
 */
#include "OSInfo.h"

#include <climits>
#include <cstdlib>

#include "DebugLog.h"
#include "Registry.h"
#include "platform/Wow64.h"

namespace {

const char* const kSource = ".\\OSInfo.cpp";
const char* const kFunction = "OSInfo::initialize";
const char* const kWindowsKey = "Software\\Microsoft\\Windows\\CurrentVersion";
const char* const kNtKey = "Software\\Microsoft\\Windows NT\\CurrentVersion";

// The C library's atoi, with numbers out of range clamped instead of undefined.
int toInt(const CStdStr& text) {
    // strtol stops at the first non-digit, so " 10" gives 10, "10a" gives 10, and text with no
    // leading digits gives 0.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// The numbers before the first period and between the first and second; a
// missing piece is 0.
void splitVersion(const CStdStr& version, int& major, int& minor) {
    const size_t firstDot = version.find('.');
    // With no period, substr with npos takes the whole text, so "6" gives major 6 and minor 0.
    major = toInt(version.substr(0, firstDot));
    minor = 0;
    if (firstDot == std::string::npos)
        return;
    const size_t secondDot = version.find('.', firstDot + 1);
    // Example: "4.10.2222" has periods at 1 and 4, so the length is 4 - 1 - 1 = 2 and minor reads
    // "10". With no second period, the rest of the text is taken.
    const size_t length =
        secondDot == std::string::npos ? std::string::npos : secondDot - firstDot - 1;
    minor = toInt(version.substr(firstDot + 1, length));
}

CStdStr readMachineText(Registry& registry, const char* key, const char* name) {
    return registry.readValueText("HKLM", key, name);
}

bool productNameContains(Registry& registry, const char* text) {
    return readMachineText(registry, kNtKey, "ProductName").find(text) != std::string::npos;
}

} // namespace

OSInfo::OSInfo() {
    initialize();
}

void OSInfo::initialize() {
    // Every field is reset first, so a registry lacking both version values leaves code -1 and
    // version 0.0 rather than the results of an earlier call.
    m_code = -1;
    m_servicePack = 0;
    m_wow64 = false;
    m_major = 0;
    m_minor = 0;
    Registry registry;
    int major = 0;
    int minor = 0;
    // A non-empty VersionNumber under the Windows key decides for the 9x path; only when it is
    // empty is the NT key consulted.
    const CStdStr version9x = readMachineText(registry, kWindowsKey, "VersionNumber");
    if (!version9x.empty()) {
        splitVersion(version9x, major, minor);
        detect9x(registry, major, minor);
    } else {
        const CStdStr versionNt = readMachineText(registry, kNtKey, "CurrentVersion");
        if (versionNt.empty()) {
            KENDRY_LOG(kSource, kFunction, LOG_ERROR,
                       "OSInfo::initialize: could not locate version info in the registry!");
            return;
        }
        splitVersion(versionNt, major, minor);
        detectNt(registry, major, minor);
    }
    // Stored even when detect9x or detectNt rejected the major number, so getMajor can report a
    // version while the code stays -1.
    m_major = major;
    m_minor = minor;
}

void OSInfo::detect9x(Registry& registry, int major, int minor) {
    if (major != 4) {
        KENDRY_LOG(kSource, kFunction, LOG_ERROR, "invalid 9X version (major: %d, minor: %d)",
                   major, minor);
        return;
    }
    // Minor 90 and above gives 3, below 10 gives 0, and 10 to 89 gives 1, or 2 when the trimmed
    // SubVersionNumber is "A" in any case. Example: 4.10 with " a " gives 2.
    if (minor >= 90) {
        m_code = 3;
    } else if (minor < 10) {
        m_code = 0;
    } else {
        m_code = 1;
        CStdStr subVersion = readMachineText(registry, kWindowsKey, "SubVersionNumber");
        if (subVersion.Trim().EqualsNoCase("A"))
            m_code = 2;
    }
}

void OSInfo::detectNt(Registry& registry, int major, int minor) {
    switch (major) {
    case 4:
        m_code = 4;
        break;
    // Minor 0 gives 5 and 1 gives 7; 5.2 gives 6 only when ProductName contains "2003". Any other
    // minor leaves the code -1 but still reads WOW64 and the service pack.
    case 5:
        if (minor == 0)
            m_code = 5;
        else if (minor == 1)
            m_code = 7;
        else if (minor == 2)
            m_code = productNameContains(registry, "2003") ? 6 : 7;
        m_wow64 = isWow64Process();
        break;
    case 6:
        // Any 6.x minor lands here, and only a ProductName containing "2008" separates 10 from 9.
        m_code = productNameContains(registry, "2008") ? 10 : 9;
        m_wow64 = isWow64Process();
        break;
    case 7:
        m_code = 11;
        m_wow64 = isWow64Process();
        break;
    default:
        // An unknown major returns before the service pack is read, leaving code -1 and service
        // pack 0. For NT 4.0, m_wow64 stays false.
        KENDRY_LOG(kSource, kFunction, LOG_ERROR, "invalid NT version (major: %d, minor: %d", major,
                   minor);
        return;
    }
    readServicePack(readMachineText(registry, kNtKey, "CSDVersion"));
}

// "Service Pack 1, v.1055" gives 1: the number after the last blank before
// the first comma.
void OSInfo::readServicePack(const CStdStr& csdVersion) {
    // An absent or empty CSDVersion keeps the 0 that initialize set.
    if (csdVersion.empty())
        return;
    // With no comma, find gives npos and substr keeps the whole text. Example: "Service Pack 3"
    // has its last blank before "3", giving 3; text with no blank is converted whole.
    const CStdStr beforeComma = csdVersion.substr(0, csdVersion.find(','));
    const size_t lastBlank = beforeComma.rfind(' ');
    m_servicePack = toInt(
        lastBlank == std::string::npos ? beforeComma : CStdStr(beforeComma.substr(lastBlank + 1)));
}

bool OSInfo::is9xFamily() const {
    return m_code >= 0 && m_code <= 3;
}

bool OSInfo::isNtFamily() const {
    // Code 8 is in neither family, so it answers false here and in is2000OrLater.
    return (m_code >= 4 && m_code <= 7) || (m_code >= 9 && m_code <= 11);
}

bool OSInfo::is2000OrLater() const {
    return (m_code >= 5 && m_code <= 7) || (m_code >= 9 && m_code <= 11);
}

// WOW64 tells a 32-bit build that the system is 64-bit; a 64-bit build is
// never under WOW64 and can only run on a 64-bit system.
bool OSInfo::is64Bit() const {
    // m_wow64 is set only on NT 5 and later, so a 32-bit build on NT 4.0 or 9x never reports
    // 64-bit.
    return m_code == 8 || m_wow64 || (platform::is64BitProcess() && is2000OrLater());
}

// Asks the platform directly, independent of any OSInfo; detectNt stores this result in m_wow64.
bool isWow64Process() {
    return platform::isWow64Process();
}

bool is64BitSystem() {
    return platform::is64BitProcess() || isWow64Process();
}
