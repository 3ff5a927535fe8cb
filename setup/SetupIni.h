#pragma once
// Setup.ini, the package's one configuration file: which language, which texts on the two pages,
// which licence file, what to copy and which set-up program to start at the end.

#include <cstddef>

#include "PathObject.h"
#include "SetupStrings.h"
#include "platform/CStdStr.h"

namespace SetupIni {

// The one section the program reads; every other one is ignored.
constexpr const char* kSection = "Setup";

constexpr const char* KEY_LANGUAGE = "Language";
constexpr const char* KEY_COPYDIR = "Copydir";
constexpr const char* KEY_HIDE_EULA = "HideEULA";
constexpr const char* KEY_APP_TITLE = "App_Title";
constexpr const char* KEY_APP_HEAD = "App_Head";
constexpr const char* KEY_APP_FOOT = "App_Foot";
constexpr const char* KEY_APP_FILE = "App_File";
constexpr const char* KEY_APP_BUTTON1 = "App_Button1";
constexpr const char* KEY_APP_BUTTON2 = "App_Button2";
constexpr const char* KEY_NAV_TITLE = "Nav_Title";
constexpr const char* KEY_NAV_HEAD = "Nav_Head";
constexpr const char* KEY_NAV_FOOT = "Nav_Foot";
constexpr const char* KEY_NAV_DEFAULT_DIR = "Nav_DefaultDir";
constexpr const char* KEY_NAV_BUTTON1 = "Nav_Button1";
constexpr const char* KEY_NAV_BUTTON2 = "Nav_Button2";
constexpr const char* KEY_NAV_BUTTON3 = "Nav_Button3";
constexpr const char* KEY_INSTALL_PATH = "InstallPath";
constexpr const char* KEY_INSTALL_PATH64 = "InstallPath64";

// How the program takes a key's value: as written, through the text resolver, or in a way of
// its own (a switch, a file name, a command).
enum class ValueUse { Raw, Resolved, Special };

struct Key {
    const char* name;
    ValueUse use;
};

// Every key of [Setup] the program reads, in the order it reads them.
inline constexpr Key kKeys[] = {
    {KEY_LANGUAGE, ValueUse::Raw},
    {KEY_COPYDIR, ValueUse::Raw},
    {KEY_HIDE_EULA, ValueUse::Special},
    {KEY_APP_TITLE, ValueUse::Resolved},
    {KEY_APP_HEAD, ValueUse::Resolved},
    {KEY_APP_FOOT, ValueUse::Resolved},
    {KEY_APP_FILE, ValueUse::Special},
    {KEY_APP_BUTTON1, ValueUse::Resolved},
    {KEY_APP_BUTTON2, ValueUse::Resolved},
    {KEY_NAV_TITLE, ValueUse::Resolved},
    {KEY_NAV_HEAD, ValueUse::Resolved},
    {KEY_NAV_FOOT, ValueUse::Resolved},
    {KEY_NAV_DEFAULT_DIR, ValueUse::Resolved},
    {KEY_NAV_BUTTON1, ValueUse::Resolved},
    {KEY_NAV_BUTTON2, ValueUse::Resolved},
    {KEY_NAV_BUTTON3, ValueUse::Resolved},
    {KEY_INSTALL_PATH, ValueUse::Special},
    {KEY_INSTALL_PATH64, ValueUse::Special},
};

// The language texts the program asks for itself: the page font's face, and the texts of the
// overwrite question and the folder chooser.
constexpr const char* TEXT_DEFAULT_FONT = "DefaultFont";
inline constexpr const char* kDialogTexts[] = {
    "OverwriteFileTitle", "OverwriteFile", "Yes", "YesToAll", "No", "NoToAll", "Cancel",
    "DirBrowse"};

// The launch placeholders (letter case counts): the destination, filled in after the copy, and
// the package folder, filled in at start-up.
constexpr const char* PLACEHOLDER_DEST_PATH = "%DestPath%";
constexpr const char* PLACEHOLDER_EXTR_PATH = "%ExtrPath%";

// No value needs more bytes; a longer one is cut, and the log says so. Texts of many megabytes
// would stall the pages for minutes, and a title that long is more than the window system
// takes.
const size_t kLongestValue = 64 * 1024;

// Reads the file named by setupIni, loads the language texts from Install\Config\NLS below its
// folder and fills strings. system64 (a 64-bit system, is64BitSystem) picks InstallPath64 over
// InstallPath. False, after logging, only when the file is missing; hideLicence then stays
// untouched.
bool Read(const PathObject& setupIni, bool system64, SetupStrings& strings, bool& hideLicence);

// The folder of the language files, Install\Config\NLS beside Setup.ini (its name part is
// Setup.ini's and is replaced freely).
PathObject LanguageFolder(const PathObject& setupIni);

// What the copy takes: the program folder itself, or its Copydir sub-folder.
CStdStr SourceFolder(const CStdStr& programFolder, const CStdStr& copydirValue);

// True for "true" in any letter case.
bool HidesLicence(const CStdStr& hideEulaValue);

// The licence file: %Language% filled in, the throw-away first character dropped, the rest taken
// relative to the program folder.
CStdStr LicenceFile(const CStdStr& programFolder, const CStdStr& appFileValue,
                    const CStdStr& language);

// A usable launch command names the destination (filled in after the copy) or the package folder
// (filled in now); anything else is logged and becomes empty, so nothing is started.
CStdStr CheckLaunchCommand(const CStdStr& command, const CStdStr& programFolder);

} // namespace SetupIni
