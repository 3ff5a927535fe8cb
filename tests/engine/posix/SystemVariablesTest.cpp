/*
 * Checks that GetSystemVariable maps each known name to a value read from the matching platform
 * source: SystemPath folders, the loaded texts together with the locale environment, a temporary
 * registry, an architecture double, and host, user, memory, disk and clock readings. Each test
 * sets its inputs with scoped environment variables, a temporary folder or registry, or the
 * double. It then compares the variable with a value worked out independently from the same
 * source. The last test also covers lower-case lookup, and unknown, empty or padded names.
 */
#include "SystemVariables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <pwd.h>
#include <string>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include "NlsFile.h"
#include "SourceSearch.h"
#include "SystemPath.h"
#include "TestSupport.h"
#include "TextsFixture.h"
#include "platform/Wow64.h"

using testing_support::ScopedEnvironment;
using testing_support::TempDir;
using testing_support::TempRegistry;
using testing_support::writeFile;
using texts_fixture::Texts;

namespace {

// Looks up the effective user's name in the password database, or returns an empty string when the
// uid has no entry. The test below also requires it to be non-empty, so that USERNAME is not
// compared between two empty strings.
std::string userName() {
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? entry->pw_name : "";
}

} // namespace

TEST(SystemVariableTest, FoldersComeFromTheirPathCodes) {
    TempDir dir;
    const std::string windows = dir.file("Windows");
    // Redirecting the Windows folder and TMPDIR into the temporary tree gives WINDOWS_DIR,
    // SYSTEMFONTS_DIR and TEMP_DIR known values for the checks after the loop.
    const ScopedEnvironment win("KENDRY_WINDOWS_DIR", windows.c_str());
    const ScopedEnvironment tmp("TMPDIR", dir.path().c_str());
    struct Case {
        const char* name;
        int code;
        bool allUsers;
    };
    // Each name must equal the folder of a SystemPath built from its code. The only row with
    // allUsers false is the current user's desktop, which shares its code with
    // ALLUSERS_DESKTOP_DIR.
    const Case cases[] = {
        {"WINDOWS_DRIVE", 21, true},
        {"WINDOWS_DIR", 23, true},
        {"SYSTEM_DIR", 19, true},
        {"PROGRAMFILES_DIR", 14, true},
        {"CURRENTUSER_DOCUMENTS_DIR", 29, true},
        {"SYSTEMFONTS_DIR", 9, true},
        {"TEMP_DIR", 22, true},
        {"CD_ROOT_DIR", 0, true},
        {"SENDTO_DIR", 15, true},
        {"CURRENTUSER_DESKTOP_DIR", 3, false},
        {"ALLUSERS_DESKTOP_DIR", 3, true},
        {"DRIVER_DIR", 11, true},
        {"DRIVER_MULTI_OS_DIR", 12, true},
        {"COMMONFILES_DIR", 1, true},
        {"COMMONAPPDATA_DIR", 27, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSystemVariable(c.name), SystemPath(c.code, c.allUsers).getDirectory())
            << c.name;
    // Unlike the table rows, DRIVER_CAB is compared with the full path rather than the folder.
    EXPECT_EQ(GetSystemVariable("DRIVER_CAB"), SystemPath(4, true).getFullPath());

    // The folders this platform has.
    EXPECT_EQ(GetSystemVariable("WINDOWS_DIR"), dir.enginePath("Windows"));
    // The fonts folder hangs under the redirected Windows folder, joined with an engine-style
    // backslash.
    EXPECT_EQ(GetSystemVariable("SYSTEMFONTS_DIR"), dir.enginePath("Windows") + "\\Fonts");
    EXPECT_EQ(GetSystemVariable("TEMP_DIR"), dir.enginePath());
    // On this platform SYSTEM_DIR is fixed and WINDOWS_DRIVE is empty.
    EXPECT_EQ(GetSystemVariable("SYSTEM_DIR"), "\\bin");
    EXPECT_EQ(GetSystemVariable("WINDOWS_DRIVE"), "");
    // These depend on the host, so only their presence is checked.
    EXPECT_FALSE(GetSystemVariable("PROGRAMFILES_DIR").empty());
    EXPECT_FALSE(GetSystemVariable("CD_ROOT_DIR").empty());
    EXPECT_NE(GetSystemVariable("DRIVER_CAB").find("driver"), std::string::npos);
}

TEST(SystemVariableTest, LanguageValuesFollowTheTextsAndTheLocale) {
    struct Case {
        const char* loaded;
        const char* lang;
        const char* codePage;
        const char* osLang;
        const char* osCodePage;
        const char* hexLang;
        const char* languageCode;
    };
    // CODEPAGE follows the loaded language and is empty for the unknown xx. OS_LANG, OS_CODEPAGE
    // and HEX_LANG follow LANG instead: C reads as en_US, and an encoding suffix such as .UTF-8 is
    // dropped. OS_ISOLANG equals OS_LANG in every row.
    const Case cases[] = {
        {"de", "C", "1252", "en_US", "1252", "0x409", "0"},
        {"zh_TW", "de_DE.UTF-8", "950", "de_DE", "1252", "0x407", "2"},
        {"ja", "ja_JP.UTF-8", "932", "ja_JP", "932", "0x411", "12"},
        {"en", "fr_CA.UTF-8", "1252", "fr_CA", "1252", "0xc0c", "1"},
        {"ar", "ar_SA.UTF-8", "1256", "ar_SA", "1256", "0x401", "0"},
        {"xx", "C", "", "en_US", "1252", "0x409", "0"},
    };
    for (const Case& c : cases) {
        // LC_ALL and LC_MESSAGES are cleared, because either one, when set, takes precedence over
        // LANG in the POSIX locale lookup.
        const ScopedEnvironment all("LC_ALL", nullptr);
        const ScopedEnvironment messages("LC_MESSAGES", nullptr);
        const ScopedEnvironment lang("LANG", c.lang);
        // No file has this name, yet LANGUAGE is expected to report the language passed here.
        NlsFile::LoadFile("no such file", c.loaded);
        EXPECT_EQ(GetSystemVariable("LANGUAGE"), c.loaded) << c.lang;
        EXPECT_EQ(GetSystemVariable("CODEPAGE"), c.codePage) << c.lang;
        EXPECT_EQ(GetSystemVariable("OS_LANG"), c.osLang) << c.lang;
        EXPECT_EQ(GetSystemVariable("OS_ISOLANG"), c.osLang) << c.lang;
        EXPECT_EQ(GetSystemVariable("OS_CODEPAGE"), c.osCodePage) << c.lang;
        EXPECT_EQ(GetSystemVariable("HEX_LANG"), c.hexLang) << c.lang;
        EXPECT_EQ(GetSystemVariable("VTL_LANG_CODE"), c.languageCode) << c.lang;
    }
}

TEST(SystemVariableTest, TheSystemVersionComesFromTheRegistry) {
    struct Case {
        const char* version;
        const char* isNt;
    };
    // Only version 4.0 reads as TRUE. Newer versions, and a registry without the value, read as
    // FALSE.
    const Case cases[] = {{"4.0", "TRUE"}, {"5.1", "FALSE"}, {"6.1", "FALSE"}, {nullptr, "FALSE"}};
    for (const Case& c : cases) {
        // A fresh registry per case keeps the previous row's value from carrying over.
        TempRegistry registry;
        // A null version writes nothing, so the key is absent altogether.
        if (c.version)
            registry.writeAnsi(std::string("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\"
                                           "Windows NT\\CurrentVersion]\n\"CurrentVersion\"=\"") +
                               c.version + "\"\n");
        EXPECT_EQ(GetSystemVariable("IS_OS_NT"), c.isNt) << (c.version ? c.version : "none");
    }
}

// A 64-bit program runs on 64-bit systems only; a 32-bit one learns the
// system's width from WOW64.
TEST(SystemVariableTest, TheArchitectureFollowsTheBuildAndWow64) {
    const struct {
        bool build64;
        bool wow64;
        const char* arch;
    } cases[] = {{false, false, "x86"}, {false, true, "x64"}, {true, false, "x64"}};
    for (const auto& c : cases) {
        // The double fixes the build width and the WOW64 answer while it lives.
        const platform::ProcessArchitectureDouble process(c.build64, c.wow64);
        EXPECT_EQ(GetSystemVariable("OS_ARCH"), c.arch) << c.build64 << c.wow64;
    }
}

TEST(SystemVariableTest, MachineValuesComeFromTheirPlatformSources) {
    char host[256] = {};
    // One byte is held back, so the zeroed array keeps a terminator even if the name is truncated.
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    // Keeps the host name up to its first dot, then at most 15 characters, lower-cased:
    // "Workstation-Alpha-7.lab" gives "workstation-alp". Without a dot, find returns npos and the
    // whole name is kept.
    CStdStr expectedHost = std::string(host).substr(0, std::string(host).find('.')).substr(0, 15);
    EXPECT_EQ(GetSystemVariable("COMPUTER_NAME"), expectedHost.MakeLower());
    EXPECT_EQ(GetSystemVariable("USERNAME"), userName());
    EXPECT_FALSE(userName().empty());

    struct sysinfo info;
    ASSERT_EQ(::sysinfo(&info), 0);
    // Total RAM is totalram times mem_unit, widened first so the product cannot overflow. Shifting
    // by 20 truncates to whole MiB: 8589934592 bytes gives 8192.
    const long long memoryMB = (static_cast<long long>(info.totalram) * info.mem_unit) >> 20;
    EXPECT_EQ(GetSystemVariable("SYSTEM_MEMORY"), std::to_string(memoryMB));

    struct statvfs volume;
    ASSERT_EQ(::statvfs("/", &volume), 0);
    // f_bavail counts the blocks free to unprivileged users, in units of f_frsize.
    const double freeMB = double(volume.f_bavail) * double(volume.f_frsize) / 1048576.0;
    // The 256 MB margin allows for disk use changing between the two readings.
    EXPECT_NEAR(std::stod(GetSystemVariable("SYSTEM_SPACE")), freeMB, 256.0);
    EXPECT_NEAR(GetFreeDiskSpaceMB("C:\\"), freeMB, 256.0);
    // A missing folder and a null path both report zero.
    EXPECT_EQ(GetFreeDiskSpaceMB("\\no\\such\\folder"), 0);
    EXPECT_EQ(GetFreeDiskSpaceMB(nullptr), 0);

    // The processor clock: the kernel's maximum, else the x86 "cpu MHz" line.
    int expectedMHz = -1;
    // cpuinfo_max_freq holds kHz, so 3600000 becomes 3600 MHz.
    std::ifstream maximum("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    long kilohertz = 0;
    if (maximum >> kilohertz) {
        expectedMHz = int(kilohertz / 1000);
    } else {
        std::ifstream cpuInfo("/proc/cpuinfo");
        for (std::string line; std::getline(cpuInfo, line);) {
            // rfind at position 0 tests for a prefix. The value after the colon is rounded, so
            // "cpu MHz : 2399.6" gives 2400.
            if (line.rfind("cpu MHz", 0) == 0) {
                expectedMHz = int(std::lround(std::stod(line.substr(line.find(':') + 1))));
                break;
            }
        }
    }
    // When neither source yields a value, the expected result stays -1.
    EXPECT_EQ(GetSystemVariable("SYSTEM_CPU"), std::to_string(expectedMHz));
    EXPECT_EQ(GetCpuSpeedMHz(), expectedMHz);
}

TEST(SystemVariableTest, DateAndSourceAndUnknownNames) {
    char date[16];
    const std::time_t now = std::time(nullptr);
    // The date is eight digits: month, day, then four-digit year, in local time.
    std::strftime(date, sizeof date, "%m%d%Y", std::localtime(&now));
    EXPECT_EQ(GetSystemVariable("CURRENT_DATE"), date);
    // A lower-case name resolves as well, so its result is checked by length alone.
    EXPECT_EQ(GetSystemVariable("current_date").size(), 8u);
    EXPECT_EQ(GetSystemVariable("GUESSED_ROOT_DIR"), guessRootDir("", ""));
    EXPECT_EQ(GetSystemVariable("NOSUCH"), "");
    EXPECT_EQ(GetSystemVariable(""), "");
    // Surrounding spaces are not trimmed, so a padded name is unknown.
    EXPECT_EQ(GetSystemVariable("TEMP_DIR "), "");
}
