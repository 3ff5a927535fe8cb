/*
 * Maps a path code to one of the machine's well-known folders. resolveCode first looks the code up
 * in two tables. One table lists folders read from the registry. The other lists folders built by
 * appending names below another code's folder. Codes in neither table fall to a switch that asks
 * the platform, the registry or OSInfo. Helpers call back into resolve for the folders they build
 * on, which makes the lookup recursive by code. SystemPath::SetPath copies only the resolved
 * directory into the object and sets the file name just for the program-folder and driver-cabinet
 * codes.
 */
#include "SystemPath.h"

#include "DebugLog.h"
#include "OSInfo.h"
#include "Registry.h"
#include "platform/Files.h"
#include "platform/SystemFolders.h"

namespace {

const char* const kSource = ".\\SystemPath.cpp";
const char* const kMachineVersionKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
const char* const kUserShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char* const kDefaultUserShellFolders =
    ".Default\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char* const kMachineShellFolders =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char* const kDriverCabinet = "driver.CAB";
const char* const kDriverCabinet32 = "driver32.CAB";

// A code whose folder is the text of one registry value, named by root, key and value.
struct RegistryFolder {
    int code;
    const char* root;
    const char* key;
    const char* value;
};

const RegistryFolder kRegistryFolders[] = {
    {PathCode::CommonFiles, "HKLM", kMachineVersionKey, "CommonFilesDir"},
    {PathCode::ProgramFiles, "HKLM", kMachineVersionKey, "ProgramFilesDir"},
    {PathCode::SendTo, "HKCU", kUserShellFolders, "SendTo"},
    {PathCode::CommonAppData, "HKLM", kMachineShellFolders, "Common AppData"},
};

// A code whose folder is the folder of baseCode with names appended, such as Fonts built below the
// Windows folder or "3" below the printer-driver folder.
struct Subfolder {
    int code;
    int baseCode;
    const char* names;
};

const Subfolder kSubfolders[] = {
    {PathCode::DriverCacheI386, PathCode::WindowsFolder, "Driver Cache\\i386"},
    {PathCode::DriverCacheAmd64, PathCode::WindowsFolder, "Driver Cache\\amd64"},
    {PathCode::DriverCacheX64, PathCode::WindowsFolder, "Driver Cache\\x64"},
    {PathCode::Fonts, PathCode::WindowsFolder, "Fonts"},
    {PathCode::InfFolder, PathCode::WindowsFolder, "Inf"},
    {PathCode::PrinterDrivers3, PathCode::PrinterDrivers, "3"},
    {PathCode::PrinterDrivers2, PathCode::PrinterDrivers, "2"},
};

// Puts directory into an otherwise empty PathObject, so the result carries no file name.
PathObject folder(const CStdStr& directory) {
    PathObject path;
    path.setDirectory(directory);
    return path;
}

// An empty base stays empty, so no folder is built on the root.
PathObject below(PathObject base, const CStdStr& names) {
    if (base.hasDirectory())
        base.appendDirectory(names);
    return base;
}

// An empty path has no parent and is returned as it is, so repeated calls never climb above
// nothing.
PathObject parentOf(const PathObject& path) {
    return path.hasDirectory() ? folderPathOf(path.getDirectory()) : path;
}

PathObject registryFolder(const char* root, const char* key, const char* value) {
    Registry registry;
    return folder(registry.readValueText(root, key, value));
}

// The running program's file name is dropped and only its folder kept.
PathObject programFolder() {
    return folder(PathObject(platform::runningProgramFile()).getDirectory());
}

// Codes 3 and 18: the user's folder, or the one all users share.
PathObject shellFolder(bool allUsers, const char* userValue, const char* commonValue) {
    if (!allUsers)
        return registryFolder("HKCU", kUserShellFolders, userValue);
    // On the 9x family the shared folder comes from the default user's profile under HKU and uses
    // the per-user value name. Other systems read the machine key's common value.
    if (OSInfo().is9xFamily())
        return registryFolder("HKU", kDefaultUserShellFolders, userValue);
    return registryFolder("HKLM", kMachineShellFolders, commonValue);
}

// A path without a file name never counts as existing, even when its folder does.
bool fileExists(const PathObject& path) {
    return path.hasName() && platform::pathExists(path.getFullPath());
}

// Declared ahead because the helpers below resolve the base folders they build on, and resolveCode
// in turn calls those helpers.
PathObject resolve(int code, bool allUsers);

PathObject cabinetIn(int code, const char* name) {
    PathObject cabinet = resolve(code, false);
    // The name is set even when the folder came back empty. SetPath clears it in that case, so no
    // cabinet is named at the root.
    cabinet.setName(name);
    return cabinet;
}

// The first of x64, amd64 that holds the cabinet, else the i386 one unchecked.
PathObject driverCabinet() {
    // The driver cache on a system that is not 64-bit is its i386 folder;
    // naming it directly spares a second detection.
    if (!OSInfo().is64Bit())
        return cabinetIn(PathCode::DriverCacheI386, kDriverCabinet);
    // x64 is tried before amd64, and a cabinet is taken only when its folder is known and the file
    // exists.
    for (int code : {PathCode::DriverCacheX64, PathCode::DriverCacheAmd64}) {
        const PathObject cabinet = cabinetIn(code, kDriverCabinet);
        if (cabinet.hasDirectory() && fileExists(cabinet))
            return cabinet;
    }
    // On a 64-bit system the fallback uses the other cabinet name, and its existence is not
    // checked.
    return cabinetIn(PathCode::DriverCacheI386, kDriverCabinet32);
}

// Code 12: the printer-driver version folder of this system.
PathObject driverVersionFolder() {
    const OSInfo os;
    const PathObject drivers = resolve(PathCode::PrinterDrivers, false);
    // This OS code is tested before is2000OrLater, so it gets "2" even if the later test would
    // also hold. Systems that pass neither test get the driver folder itself.
    if (os.getCode() == 4)
        return below(drivers, "2");
    if (os.is2000OrLater())
        return below(drivers, "3");
    return drivers;
}

PathObject driverFolderLevelsUp(int levels) {
    PathObject drivers = resolve(PathCode::PrinterDrivers, false);
    // Outside the NT family the driver folder is returned unchanged whatever the level count.
    if (!OSInfo().isNtFamily())
        return drivers;
    for (int level = 0; level < levels; ++level)
        drivers = parentOf(drivers);
    return drivers;
}

// The registry table is searched before the subfolder table, and a match counts as found even when
// the registry value is empty.
bool findTableFolder(int code, PathObject& result) {
    for (const RegistryFolder& entry : kRegistryFolders) {
        if (entry.code == code) {
            result = registryFolder(entry.root, entry.key, entry.value);
            return true;
        }
    }
    for (const Subfolder& entry : kSubfolders) {
        if (entry.code == code) {
            result = below(resolve(entry.baseCode, false), entry.names);
            return true;
        }
    }
    return false;
}

// The folder of a code, with the cabinet's name for code 4; a code outside 0
// to 29 gives nothing, not even an empty folder.
bool resolveCode(int code, bool allUsers, PathObject& result) {
    // The tables are searched first, so a code listed there never reaches the switch.
    if (findTableFolder(code, result))
        return true;
    switch (code) {
    case PathCode::PackageRoot:
    case PathCode::PackageRootToo:
        // Codes 0 and 28 both climb two folders above the program's folder.
        result = parentOf(parentOf(programFolder()));
        return true;
    case PathCode::CurrentFolder:
        result = folder(platform::currentFolder());
        return true;
    case PathCode::Desktop:
        result = shellFolder(allUsers, "Desktop", "Common Desktop");
        return true;
    case PathCode::DriverCabinet:
        result = driverCabinet();
        return true;
    case PathCode::DriverCache:
        result = resolve(OSInfo().is64Bit() ? PathCode::DriverCacheX64 : PathCode::DriverCacheI386,
                         false);
        return true;
    case PathCode::ProgramFolder:
        result = programFolder();
        return true;
    case PathCode::PrinterDrivers:
        result = folder(platform::printerDriverFolder());
        return true;
    case PathCode::PrinterDriversOfThisSystem:
        result = driverVersionFolder();
        return true;
    case PathCode::PrintProcessors:
        result = folder(platform::printProcessorFolder());
        return true;
    case PathCode::PrinterDriversTwoUp:
        result = driverFolderLevelsUp(2);
        return true;
    case PathCode::PrinterDriversOneUp:
        result = driverFolderLevelsUp(1);
        return true;
    case PathCode::ProgramsMenu:
        result = shellFolder(allUsers, "Programs", "Common Programs");
        return true;
    case PathCode::SystemFolder:
        result = folder(platform::systemFolder());
        return true;
    case PathCode::WindowsDrive:
        // Only the drive part of the Windows folder is kept, and it becomes a folder of its own.
        result =
            folder(splitWindowsPath(resolve(PathCode::WindowsFolder, false).getDirectory()).drive);
        return true;
    case PathCode::TempFolder:
        result = folder(platform::temporaryFolder());
        return true;
    case PathCode::WindowsFolder:
        result = folder(platform::windowsFolder());
        return true;
    case PathCode::PrinterDriversWin40:
        // The printer-driver folder's parent with "Win40\0" appended, left empty when there is no
        // parent to build on.
        result = below(parentOf(resolve(PathCode::PrinterDrivers, false)), "Win40\\0");
        return true;
    case PathCode::Documents:
        result = folder(platform::documentsFolder());
        return true;
    default:
        return false;
    }
}

PathObject resolve(int code, bool allUsers) {
    // The found flag is dropped here, so an unknown code reaching a helper gives an empty path
    // instead of an error.
    PathObject result;
    resolveCode(code, allUsers, result);
    return result;
}

} // namespace

SystemPath::SystemPath(int code, bool allUsers) {
    SetPath(code, allUsers);
}

void SystemPath::SetPath(int code, bool allUsers) {
    PathObject resolved;
    // An unknown code is logged and returns before anything is set, so the object keeps its
    // previous folder and name.
    if (!resolveCode(code, allUsers, resolved)) {
        KENDRY_LOG(kSource, "SystemPath::SetPath", LOG_ERROR, "invalid path code %i", code);
        return;
    }
    // Only the directory is replaced, so any file name set earlier survives for every code except
    // 4 and 10.
    setDirectory(resolved.getDirectory());
    if (code == PathCode::ProgramFolder)
        setName(CStdStr());
    // A cabinet without a folder would name a file at the root.
    if (code == PathCode::DriverCabinet)
        setName(resolved.hasDirectory() ? resolved.getName() : CStdStr());
}
