#pragma once
// A package folder with its Setup.ini and language files, read as the start-up reads it, and
// the fixture of the Setup.ini tests on every platform and of those of the POSIX locale.

#include <string>

#include <gtest/gtest.h>

#include "SetupIni.h"
#include "TestSupport.h"

namespace setup_ini_fixture {

using testing_support::LogCapture;
using testing_support::ScopedEnvironment;
using testing_support::TempDir;
using testing_support::writeFile;

const char* const kLaunchFailure =
    "Kendry::Cannot launch an application: InstallPath does not have right settings. \n";

const char* const kEnglishTexts = "[Global]\n"
                                  "Product=Printer of the language file\n"
                                  "Accept=Accept\n"
                                  "Title=%Product% Setup\n"
                                  "OverwriteFileTitle=Replace?\n"
                                  "OverwriteFile=The file exists.\n"
                                  "Yes=Yes\n"
                                  "YesToAll=Yes to all\n"
                                  "No=No\n"
                                  "NoToAll=No to all\n"
                                  "DirBrowse=Pick a folder\n";

// A package folder: Setup.ini and the language files below Install/Config/NLS.
class Package {
public:
    Package() {
        nls("en.nls", kEnglishTexts);
        nls("de.nls", "[Global]\nTitle=Einrichtung\nAccept=Annehmen\n");
        nls("Common.nls", "[Global]\nProduct=Demo Printer\n");
        nls("OEM.nls", "; nothing of the reseller's own\n");
    }
    void setupIni(const std::string& entries) const {
        writeSetupIni("; demo\n[Other]\nLanguage=xx\n[Setup]\n" + entries);
    }
    void writeSetupIni(const std::string& text) const { writeFile(m_dir.file("Setup.ini"), text); }
    void nls(const std::string& name, const std::string& text) const {
        writeFile(m_dir.file("Install/Config/NLS/" + name), text);
    }
    PathObject setupIniPath() const {
        PathObject path(m_dir.enginePath("Setup.ini"));
        return path;
    }
    CStdStr folder() const { return m_dir.enginePath(); }

    // Reads the package as the start-up does; false when Setup.ini is missing.
    bool read(SetupStrings& strings, bool& hideLicence, bool wow64 = false) const {
        return SetupIni::Read(setupIniPath(), wow64, strings, hideLicence);
    }
    SetupStrings read(bool wow64 = false) const {
        SetupStrings strings;
        bool hideLicence = false;
        EXPECT_TRUE(read(strings, hideLicence, wow64));
        return strings;
    }

private:
    TempDir m_dir;
};

class SetupIniTest : public testing::Test {
protected:
    LogCapture m_log;
    // The locale decides when Setup.ini names no language.
    ScopedEnvironment m_lcAll{"LC_ALL", nullptr};
    ScopedEnvironment m_lcMessages{"LC_MESSAGES", nullptr};
    ScopedEnvironment m_lang{"LANG", "en_US.UTF-8"};
    Package m_package;
};

} // namespace setup_ini_fixture
