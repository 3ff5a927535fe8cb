/*
 * Checks the programs a package starts: the installer programs beside Setup.ini, and the programs
 * that the install-path keys launch. For each key, programOf prepares the command as the program
 * does. If the command has a destination placeholder, it is filled with the payload folder. The
 * first word is taken as the program only when it lies inside the package or payload folder.
 * checkSetupProgram reports a missing program as an error. For programs not started by extension,
 * it reports missing execute permission as a warning.
 */
#include "ProgramRules.h"

#include <filesystem>
#include <vector>

#include "FileOp.h"
#include "FinishStep.h"
#include "SetupIni.h"
#include "platform/Files.h"
#include "platform/Process.h"

namespace fs = std::filesystem;

namespace {

using namespace SetupIni;

// Started through the command interpreter or as Windows programs: no permission to look at.
const char* const kWindowsOnlyExtensions[] = {".exe", ".com", ".bat", ".cmd"};

// Any of the owner, group or others execute bits counts. status follows links, and a failed query
// gives false.
bool isExecutable(const std::string& hostPath) {
    std::error_code error;
    const fs::perms permissions = fs::status(hostPath, error).permissions();
    return !error && (permissions & (fs::perms::owner_exec | fs::perms::group_exec |
                                     fs::perms::others_exec)) != fs::perms::none;
}

bool startsWithoutPermission(const CStdStr& program) {
    // Right(4) takes the name's last four characters: "run.BAT" gives ".BAT", which matches
    // ".bat".
    const CStdStr extension = PathObject(program).getName().Right(4);
    for (const char* windowsOnly : kWindowsOnlyExtensions) {
        if (extension.EqualsNoCase(windowsOnly))
            return true;
    }
    return false;
}

// The path must be longer than the folder plus a separator, so the folder itself or the folder
// with a trailing backslash does not count. The prefix is compared ignoring case.
bool inFolder(const CStdStr& path, const CStdStr& folder) {
    return path.size() > folder.size() + 1 &&
           CStdStr(path.substr(0, folder.size())).EqualsNoCase(folder.c_str()) &&
           path[folder.size()] == '\\';
}

void checkInstallerPrograms(const Package& package, Report& report) {
    const fs::path folder = package.NativeFolder();
    std::error_code error;
    // Both queries share one error code, and any failure simply reads as the file being absent.
    const bool forLinux = fs::is_regular_file(folder / "setup", error);
    const bool forWindows = fs::is_regular_file(folder / "setup.exe", error);
    // When both are missing, one warning is given and neither note.
    if (!forLinux && !forWindows) {
        report.Add(Severity::Warning, Place{},
                   "neither setup nor setup.exe is in the package folder, so the package has no "
                   "installer program to start; put it beside Setup.ini");
        return;
    }
    if (!forLinux)
        report.Add(Severity::Note, Place{},
                   "setup, the installer program for Linux, is not in the package folder: the "
                   "package starts on Windows only");
    if (!forWindows)
        report.Add(Severity::Note, Place{},
                   "setup.exe, the installer program for Windows, is not in the package folder: "
                   "the package starts on Linux only");
    // Only setup is checked for execute permission; setup.exe is started as a Windows program.
    if (forLinux && !isExecutable((folder / "setup").string()))
        report.Add(Severity::Warning, Place{"setup", 0},
                   "the installer program is not executable, so it cannot be started; chmod +x "
                   "setup");
}

// The program the command starts, once its placeholder is filled in, and the folder that
// must hold it; false when the command names no program inside the package.
bool programOf(const Package& package, const CStdStr& command, CStdStr& program, CStdStr& folder) {
    // An empty result means there is no program to check.
    const CStdStr prepared = CheckLaunchCommand(command, package.Folder());
    if (prepared.empty())
        return false;
    // The destination placeholder decides which folder must hold the program: the Copydir source
    // or the package folder.
    const bool destination = prepared.find(PLACEHOLDER_DEST_PATH) != std::string::npos;
    folder =
        destination ? SourceFolder(package.Folder(), package.Value(KEY_COPYDIR)) : package.Folder();
    // The payload stands in for the destination: the copy puts it there as it is.
    const std::vector<CStdStr> words = platform::splitCommandLine(
        destination ? FinishStep::FillDestination(prepared, folder + "\\") : prepared);
    // Commands that name a program outside that folder are left alone.
    if (words.empty() || !inFolder(words.front(), folder))
        return false;
    program = words.front();
    return true;
}

void checkSetupProgram(const Package& package, const char* key, Report& report) {
    CStdStr program;
    CStdStr folder;
    if (!programOf(package, package.Value(key), program, folder))
        return;
    const std::string relative = package.PlaceOf(program).path;
    const bool inPayload = folder != package.Folder();
    if (!FileOp::fileExists(PathObject(program))) {
        report.Add(Severity::Error, package.KeyPlace(key),
                   std::string(key) + " starts " + relative + ", which " +
                       (inPayload ? "the payload does not hold, so it is not in the destination "
                                    "after the copy"
                                  : "the package does not have") +
                       ": the run starts nothing; add the program or correct " + key);
        return;
    }
    // Programs started by their extension are exempt, and the permission check follows links.
    if (!startsWithoutPermission(program) && !isExecutable(platform::hostPath(program)))
        report.Add(Severity::Warning, package.PlaceOf(program),
                   std::string("this program, which ") + key +
                       " starts, is not executable, so "
                       "on Linux it cannot be started; chmod +x " +
                       relative);
}

} // namespace

void CheckPrograms(const Package& package, Report& report) {
    checkInstallerPrograms(package, report);
    checkSetupProgram(package, KEY_INSTALL_PATH, report);
    // The 64-bit key is checked only when its value differs, so an identical or absent pair is not
    // reported twice.
    if (package.Value(KEY_INSTALL_PATH64) != package.Value(KEY_INSTALL_PATH))
        checkSetupProgram(package, KEY_INSTALL_PATH64, report);
}
