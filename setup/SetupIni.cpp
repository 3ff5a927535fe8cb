/*
 * Reads the [Setup] section of Setup.ini into SetupStrings and turns a few of its values into
 * paths, a switch and a launch command. Read drives the order: it checks that the file exists,
 * reads the language and copy folder, loads the language texts, then the page texts, the dialog
 * texts and, last, the launch command. Every value passes through value, which caps its length.
 * Display texts then go through ExpandTextVariables. The functions after Read only do string work
 * on values already read, so they can be called on their own.
 */
#include "SetupIni.h"

#include <iterator>
#include <ostream>

#include "DebugLog.h"
#include "FileOp.h"
#include "IniFile.h"
#include "NlsFile.h"
#include "Resolver.h"

namespace SetupIni {
namespace {

// In the order of kDialogTexts.
CStdStr SetupStrings::*const kDialogTextMembers[] = {
    &SetupStrings::overwriteFileTitle, &SetupStrings::overwriteFile, &SetupStrings::yesText,
    &SetupStrings::yesToAllText,       &SetupStrings::noText,        &SetupStrings::noToAllText,
    &SetupStrings::cancelText,         &SetupStrings::dirBrowseText};
// Only the two counts are checked. A pair written out of order would still compile and would give
// a member another text.
static_assert(std::size(kDialogTextMembers) == std::size(kDialogTexts));

void logLine(const char* line) {
    theDebugLog << line << std::endl;
}

CStdStr value(const IniFile& ini, const char* key) {
    CStdStr text = ini.GetValue(kSection, key);
    // The cut is by bytes. For example, a 70000-byte value keeps its first 65536 bytes, and the
    // log line names the key with both sizes.
    if (text.size() > kLongestValue) {
        theDebugLog << "SetupIni::Read: The value of " << key << " is cut to its first "
                    << kLongestValue << " of " << text.size() << " bytes." << std::endl;
        text.resize(kLongestValue);
    }
    return text;
}

CStdStr resolved(const IniFile& ini, const char* key) {
    // The cut comes before expansion, so a resolved text can still end up longer than
    // kLongestValue.
    return ExpandTextVariables(value(ini, key));
}

void loadLanguageTexts(const PathObject& setupIni, SetupStrings& strings) {
    NlsFile::InitializeFromFiles(LanguageFolder(setupIni), strings.language);
    // From here on the language is the one NlsFile reports as current, not the raw Language value.
    // The licence path's %Language% is filled from this one.
    strings.language = NlsFile::GetCurrentLanguage();
}

void readPageTexts(const IniFile& ini, const CStdStr& programFolder, SetupStrings& strings) {
    strings.appTitle = resolved(ini, KEY_APP_TITLE);
    strings.appHead = resolved(ini, KEY_APP_HEAD);
    strings.appFoot = resolved(ini, KEY_APP_FOOT);
    strings.appFile = LicenceFile(programFolder, value(ini, KEY_APP_FILE), strings.language);
    strings.appButton1 = resolved(ini, KEY_APP_BUTTON1);
    strings.appButton2 = resolved(ini, KEY_APP_BUTTON2);
    strings.navTitle = resolved(ini, KEY_NAV_TITLE);
    strings.navHead = resolved(ini, KEY_NAV_HEAD);
    strings.navFoot = resolved(ini, KEY_NAV_FOOT);
    strings.navDefaultDir = resolved(ini, KEY_NAV_DEFAULT_DIR);
    strings.navButton1 = resolved(ini, KEY_NAV_BUTTON1);
    strings.navButton2 = resolved(ini, KEY_NAV_BUTTON2);
    strings.navButton3 = resolved(ini, KEY_NAV_BUTTON3);
}

void readDialogTexts(SetupStrings& strings) {
    // Each text is whatever the resolver makes of a variable with the text's name; for example,
    // yesText becomes ExpandTextVariables("%Yes%").
    for (size_t i = 0; i < std::size(kDialogTexts); ++i)
        strings.*kDialogTextMembers[i] = ExpandTextVariables(CStdStr("%") + kDialogTexts[i] + "%");
}

} // namespace

bool Read(const PathObject& setupIni, bool system64, SetupStrings& strings, bool& hideLicence) {
    if (!FileOp::fileExists(setupIni)) {
        logLine("Kendry::Failed: No Setup.ini exists. ");
        return false;
    }
    const CStdStr programFolder = setupIni.getDirectory();
    const IniFile ini(setupIni.getFullPath(), false);

    strings.language = value(ini, KEY_LANGUAGE);
    strings.sourceDir = SourceFolder(programFolder, value(ini, KEY_COPYDIR));

    // This call must come before readPageTexts, because LicenceFile fills %Language% from
    // strings.language as set here.
    loadLanguageTexts(setupIni, strings);
    hideLicence = HidesLicence(value(ini, KEY_HIDE_EULA));
    readPageTexts(ini, programFolder, strings);
    readDialogTexts(strings);

    // Both keys are read, so a cut of either one is logged. Only the one that system64 picks is
    // used, with no fall-back to the other when it is empty.
    const CStdStr installPath = value(ini, KEY_INSTALL_PATH);
    const CStdStr installPath64 = value(ini, KEY_INSTALL_PATH64);
    strings.launchCommand =
        CheckLaunchCommand(system64 ? installPath64 : installPath, programFolder);
    return true;
}

PathObject LanguageFolder(const PathObject& setupIni) {
    PathObject nlsFolder(setupIni.getFullPath());
    nlsFolder.appendDirectory("Install");
    nlsFolder.appendDirectory("Config");
    nlsFolder.appendDirectory("NLS");
    return nlsFolder;
}

CStdStr SourceFolder(const CStdStr& programFolder, const CStdStr& copydirValue) {
    // Example: programFolder "C:\Pkg" with Copydir "Data" gives "C:\Pkg\Data"; an empty Copydir
    // gives "C:\Pkg" itself.
    return copydirValue.empty() ? programFolder : CStdStr(programFolder + "\\" + copydirValue);
}

bool HidesLicence(const CStdStr& hideEulaValue) {
    return hideEulaValue.EqualsNoCase("true");
}

CStdStr LicenceFile(const CStdStr& programFolder, const CStdStr& appFileValue,
                    const CStdStr& language) {
    CStdStr relative = appFileValue;
    relative.Replace("%Language%", language.c_str());
    // Example: "\Licence\%Language%\eula.txt" with language "ja" becomes "\Licence\ja\eula.txt".
    // Mid(1) drops the leading "\", and the rest is appended to programFolder with no separator
    // added.
    return programFolder + relative.Mid(1);
}

CStdStr CheckLaunchCommand(const CStdStr& command, const CStdStr& programFolder) {
    // A command naming %DestPath% is returned untouched, even if it also names %ExtrPath%; in that
    // case %ExtrPath% is not filled here.
    if (command.Find(PLACEHOLDER_DEST_PATH) >= 0)
        return command;
    if (command.Find(PLACEHOLDER_EXTR_PATH) >= 0) {
        CStdStr prepared = command;
        // Example: "%ExtrPath%\setup.exe" with programFolder "C:\Pkg" becomes "C:\Pkg\setup.exe".
        prepared.Replace(PLACEHOLDER_EXTR_PATH, programFolder.c_str());
        return prepared;
    }
    logLine("Kendry::Cannot launch an application: InstallPath does not have right settings. ");
    return CStdStr();
}

} // namespace SetupIni
