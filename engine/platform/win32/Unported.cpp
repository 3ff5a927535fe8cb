// Temporary: the operations of the other half of the Windows layer, each
// failing, so the engine and its tests link until that half is merged.
#include "../CodePage.h"
#include "../Locale.h"
#include "../LzExpand.h"
#include "../Machine.h"
#include "../Process.h"
#include "../RegistryApi.h"
#include "../SetupApi.h"
#include "../WinError.h"
#include "../Wow64.h"
#include "../common/Native.h"

namespace platform {

// The struct has no members; it exists only so the root key handles below have an address to point
// at.
struct RegKeyObject {};
namespace {
RegKeyObject s_root;
}
// All four root handles point at the same object, so they compare equal and no code here can tell
// one root from another.
RegKey const kLocalMachineKey = &s_root;
RegKey const kCurrentUserKey = &s_root;
RegKey const kUsersKey = &s_root;
RegKey const kCurrentConfigKey = &s_root;

// These registry calls return the error without writing their out-parameters, so a caller's RegKey
// keeps whatever it held before; check the result before using it.
int regConnect(const CStdStr&, RegKey, RegKey&) {
    return winerr::NOT_SUPPORTED;
}
int regOpenKey(RegKey, const CStdStr&, unsigned, RegKey&) {
    return winerr::NOT_SUPPORTED;
}
int regQueryValue(RegKey, const CStdStr&, unsigned*, void*, unsigned*) {
    return winerr::NOT_SUPPORTED;
}
int regSetValue(RegKey, const CStdStr&, unsigned, const void*, unsigned) {
    return winerr::NOT_SUPPORTED;
}
int regCloseKey(RegKey) {
    return winerr::NOT_SUPPORTED;
}

bool native::loadSetupApi() {
    return false;
}
bool native::setupApiOffers(SetupApiCall) {
    return false;
}
int setupApiLastError() {
    return winerr::NOT_SUPPORTED;
}
// False with the sizes and type untouched, so callers keep their own defaults, such as the expand
// fuzz target's infoType of -1.
bool getFileCompressionInfoEx(const CStdStr&, std::uint64_t&, std::uint64_t&, int&, CStdStr*) {
    return false;
}
int getFileCompressionInfo(const CStdStr&, CStdStr&, std::uint64_t&, std::uint64_t&, int&) {
    return winerr::NOT_SUPPORTED;
}
int decompressOrCopyFile(const CStdStr&, const CStdStr&, int&) {
    return winerr::NOT_SUPPORTED;
}

// Both the handle's return value and info.errorCode report failure, so a caller checking either
// one stops before lzCopy.
int lzOpenFile(const CStdStr&, LzOpenInfo& info, int) {
    info.errorCode = winerr::NOT_SUPPORTED;
    return kLzErrorBadInHandle;
}
std::int64_t lzCopy(int, int) {
    return kLzErrorBadInHandle;
}
void lzClose(int) {}
int getExpandedName(const CStdStr&, CStdStr&) {
    return kLzErrorBadValue;
}

struct ProcessState {};
std::vector<CStdStr> splitCommandLine(const CStdStr&) {
    return {};
}
// Nulling the handle gives waitForProcess and closeProcess a defined value even if a caller
// ignores the error.
int createProcess(const CStdStr&, const ProcessStartup&, bool, ProcessHandle& handle) {
    handle = nullptr;
    return winerr::NOT_SUPPORTED;
}
WaitResult waitForProcess(ProcessHandle, std::uint32_t) {
    return WaitResult::Failed;
}
bool processExitCode(ProcessHandle, std::uint32_t&) {
    return false;
}
void closeProcess(ProcessHandle) {}
CStdStr batchCommandLine(const CStdStr&, const CStdStr&, bool) {
    return CStdStr();
}
int runCommandInterpreter(const CStdStr&) {
    return -1;
}

bool isWow64Process() {
    return false;
}

bool computerName(CStdStr&) {
    return false;
}
bool userName(CStdStr&) {
    return false;
}
std::uint64_t physicalMemoryBytes() {
    return 0;
}
bool processorMaxClockMHz(int&) {
    return false;
}

// A fixed id, whatever the user's settings.
int userDefaultLangId() {
    return 0x0409;
}
bool localeIsoName(int, IsoName, CStdStr&) {
    return false;
}

int ansiCodePage() {
    return 1252;
}
// Latin-1 for now, so texts still pass through.
CStdStr wideToAnsi(const std::u16string& units) {
    CStdStr text;
    // Units of 0x100 or more become '?', so u"é€" (0xE9, 0x20AC) gives "\xE9?", and each half of a
    // surrogate pair gives its own '?'.
    for (char16_t unit : units)
        text += unit < 0x100 ? char(unit) : '?';
    return text;
}
std::u16string ansiToWide(const CStdStr& text) {
    std::u16string units;
    for (char ch : text)
        units += char16_t(static_cast<unsigned char>(ch));
    return units;
}
// The code page is ignored, so codePageToWide followed by wideToCodePage returns any byte string
// unchanged.
CStdStr wideToCodePage(const std::u16string& units, int) {
    return wideToAnsi(units);
}
std::u16string codePageToWide(const CStdStr& text, int) {
    return ansiToWide(text);
}

} // namespace platform
