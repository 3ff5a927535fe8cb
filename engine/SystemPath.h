#pragma once
// A PathObject filled with one of the machine's well-known folders, chosen by
// a path code from 0 to 29.

#include "PathObject.h"

// The path codes.
namespace PathCode {
constexpr int PackageRoot = 0;   // two levels above the program's folder
constexpr int CommonFiles = 1;   // common files (registry)
constexpr int CurrentFolder = 2; // the current folder
constexpr int Desktop = 3;       // desktop (registry; all users when asked)
constexpr int DriverCabinet = 4; // the driver cabinet file (folder and name)
// The driver cache for this system: x64 on 64-bit systems, else i386.
constexpr int DriverCache = 5;
constexpr int DriverCacheI386 = 6;  // the driver cache's i386 folder
constexpr int DriverCacheAmd64 = 7; // the driver cache's amd64 folder
constexpr int DriverCacheX64 = 8;   // the driver cache's x64 folder
constexpr int Fonts = 9;            // fonts
constexpr int ProgramFolder = 10;   // the program's folder (the name is cleared)
constexpr int PrinterDrivers = 11;  // the local printer-driver folder
// 11 with the driver version of this system ("2" on NT 4.0, "3" on 2000 and later).
constexpr int PrinterDriversOfThisSystem = 12;
constexpr int PrintProcessors = 13;     // the local print-processor folder
constexpr int ProgramFiles = 14;        // program files (registry)
constexpr int SendTo = 15;              // the user's SendTo folder (registry)
constexpr int PrinterDriversTwoUp = 16; // 11 two levels up on the NT family
constexpr int PrinterDriversOneUp = 17; // 11 one level up on the NT family
constexpr int ProgramsMenu = 18;        // the programs menu (registry; all users when asked)
constexpr int SystemFolder = 19;        // the system folder
constexpr int InfFolder = 20;           // the Windows folder's Inf folder
constexpr int WindowsDrive = 21;        // the drive of the Windows folder
constexpr int TempFolder = 22;          // the temporary folder
constexpr int WindowsFolder = 23;       // the Windows folder
constexpr int PrinterDriversWin40 = 24; // 11 one level up, then Win40\0
constexpr int PrinterDrivers3 = 25;     // 11 with "3"
constexpr int PrinterDrivers2 = 26;     // 11 with "2"
constexpr int CommonAppData = 27;       // application data shared by all users (registry)
constexpr int PackageRootToo = 28;      // the same as 0
constexpr int Documents = 29;           // the user's documents
} // namespace PathCode

// A folder built below another (5 to 9, 12, 16, 17, 20, 21, 24 to 26 and the
// cabinet) is empty when the folder beneath it is: nothing is built on the root.
class SystemPath : public PathObject {
public:
    explicit SystemPath(int code, bool allUsers = false);

    // Replaces the folder (and for codes 4 and 10 the name); an unknown code
    // is logged and leaves the object as it was. allUsers matters to codes 3
    // and 18 only.
    void SetPath(int code, bool allUsers = false);
};
