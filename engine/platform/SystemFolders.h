#pragma once
// The machine's well-known folders, with the meanings of the Windows calls
// that name them. Folders come in engine form (backslashes); an empty text
// means the platform has no such folder or could not tell.

#include "CStdStr.h"

namespace platform {

// GetWindowsDirectoryA.
CStdStr windowsFolder();
// GetSystemDirectoryA.
CStdStr systemFolder();
// GetTempPathA.
CStdStr temporaryFolder();
// GetCurrentDirectoryA.
CStdStr currentFolder();
// GetModuleFileNameA for the program itself: the full path of its file.
CStdStr runningProgramFile();
// GetPrinterDriverDirectoryA (local server, current environment, level 1).
CStdStr printerDriverFolder();
// GetPrintProcessorDirectoryA (local server, current environment, level 1).
CStdStr printProcessorFolder();
// The shell's personal documents folder (special folder 5) of the current user.
CStdStr documentsFolder();

} // namespace platform
