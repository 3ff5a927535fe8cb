#pragma once
// The system variables of a text: $NAME$ stands for a folder, a fact about
// the user, the locale, the system or the hardware, or the date. Some follow
// the language texts (the current language and its code page).

#include "platform/CStdStr.h"

// Replaces each $NAME$ by its value; unknown names give an empty value. A
// value is scanned again, but a reference to a variable inside its own value
// stays as written.
CStdStr ExpandSystemVariables(const CStdStr& text);
// Empty for an unknown name.
CStdStr GetSystemVariable(const CStdStr& name);
// Whether $name$ names a system variable (case ignored); computes nothing.
bool IsSystemVariable(const CStdStr& name);

// -1 when the clock cannot be read; measured once.
int GetCpuSpeedMHz();
// Measured once.
int GetPhysicalMemoryMB();
// Free space for the caller on the volume of folder; 0 when it cannot be read.
int GetFreeDiskSpaceMB(const char* folder);

extern const CStdStr VAR_WINDOWS_DRIVE;
extern const CStdStr VAR_WINDOWS_DIR;
extern const CStdStr VAR_SYSTEM_DIR;
extern const CStdStr VAR_PROGRAMFILES_DIR;
extern const CStdStr VAR_CURRENTUSER_DOCUMENTS_DIR;
extern const CStdStr VAR_SYSTEMFONTS_DIR;
extern const CStdStr VAR_TEMP_DIR;
extern const CStdStr VAR_CD_ROOT_DIR;
extern const CStdStr VAR_SENDTO_DIR;
extern const CStdStr VAR_CURRENTUSER_DESKTOP_DIR;
extern const CStdStr VAR_ALLUSERS_DESKTOP_DIR;
extern const CStdStr VAR_DRIVER_DIR;
extern const CStdStr VAR_DRIVER_MULTI_OS_DIR;
extern const CStdStr VAR_COMMONFILES_DIR;
extern const CStdStr VAR_LANGUAGE;
extern const CStdStr VAR_CODEPAGE;
extern const CStdStr VAR_OS_LANG;
extern const CStdStr VAR_IS_OS_NT;
extern const CStdStr VAR_OS_CODEPAGE;
extern const CStdStr VAR_OS_ISOLANG;
extern const CStdStr VAR_OS_ARCH;
extern const CStdStr VAR_COMPUTER_NAME;
extern const CStdStr VAR_HEX_LANG;
extern const CStdStr VAR_VTL_LANG_CODE;
extern const CStdStr VAR_COMMONAPPDATA_DIR;
extern const CStdStr VAR_USERNAME;
extern const CStdStr VAR_SYSTEM_CPU;
extern const CStdStr VAR_SYSTEM_MEMORY;
extern const CStdStr VAR_SYSTEM_SPACE;
extern const CStdStr VAR_DRIVER_CAB;
extern const CStdStr VAR_CURRENT_DATE;
extern const CStdStr VAR_GUESSED_ROOT_DIR;
