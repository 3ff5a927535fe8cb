/*
 * Maps the platform's registry calls onto the Win32 registry API and passes its error codes
 * through as ints. Keys are opaque RegKey pointers. A key the system opened is its HKEY cast to
 * RegKey, while each of the four predefined roots is a static object holding a root value.
 * handleOf unwraps that value before every call, and regCloseKey never closes a root. The static
 * asserts pin the platform's access and value-type constants to the Windows ones, so callers'
 * values pass through unconverted.
 */
#include "../RegistryApi.h"

#include <windows.h>

#include "../WinError.h"
#include "../common/RegistryConnect.h"

namespace platform {

static_assert(kKeyQueryValue == KEY_QUERY_VALUE);
static_assert(kKeySetValue == KEY_SET_VALUE);
static_assert(kKeyCreateSubKey == KEY_CREATE_SUB_KEY);
static_assert(kKeyRead == KEY_READ);
static_assert(kKeyAllAccess == KEY_ALL_ACCESS);
static_assert(kRegNone == REG_NONE);
static_assert(kRegString == REG_SZ);
static_assert(kRegExpandString == REG_EXPAND_SZ);
static_assert(kRegBinary == REG_BINARY);
static_assert(kRegDword == REG_DWORD);
static_assert(kRegMultiString == REG_MULTI_SZ);
// This lets unsigned access, type and size values go to DWORD parameters unchanged.
static_assert(sizeof(unsigned) == sizeof(DWORD));

// A key handle of the system stands for itself; only the predefined roots are
// objects of ours, so that they are ready before any dynamic initialisation
// (the debug logger reads the registry while it is constructed).
struct RegKeyObject {
    ULONG_PTR root; // the predefined HKEY's value
};

namespace {

// These are constant-initialised, so they exist before any dynamic initialiser runs. The cast
// through LONG gives a negative 32-bit value, which sign-extends when ULONG_PTR is 64 bits wide.
RegKeyObject s_localMachine{static_cast<ULONG_PTR>(static_cast<LONG>(0x80000002))};
RegKeyObject s_currentUser{static_cast<ULONG_PTR>(static_cast<LONG>(0x80000001))};
RegKeyObject s_users{static_cast<ULONG_PTR>(static_cast<LONG>(0x80000003))};
RegKeyObject s_currentConfig{static_cast<ULONG_PTR>(static_cast<LONG>(0x80000005))};

// A predefined root yields its stored value; any other key is itself the handle.
HKEY handleOf(RegKey key) {
    if (isPredefinedRoot(key))
        return reinterpret_cast<HKEY>(key->root);
    return reinterpret_cast<HKEY>(key);
}

RegKey keyOf(HKEY handle) {
    return reinterpret_cast<RegKey>(handle);
}

} // namespace

RegKey const kLocalMachineKey = &s_localMachine;
RegKey const kCurrentUserKey = &s_currentUser;
RegKey const kUsersKey = &s_users;
RegKey const kCurrentConfigKey = &s_currentConfig;

int connectRemote(const CStdStr& machine, RegKey predefinedRoot, RegKey& result) {
    HKEY remote = nullptr;
    const LONG error = ::RegConnectRegistryA(machine.c_str(), handleOf(predefinedRoot), &remote);
    // On failure, result is left as it was, unlike regOpenKey, which clears it first.
    if (error == ERROR_SUCCESS)
        result = keyOf(remote);
    return static_cast<int>(error);
}

int regOpenKey(RegKey key, const CStdStr& path, unsigned access, RegKey& result) {
    result = nullptr;
    if (!key)
        return winerr::INVALID_HANDLE;
    HKEY opened = nullptr;
    const LONG error = ::RegOpenKeyExA(handleOf(key), path.c_str(), 0, access, &opened);
    if (error == ERROR_SUCCESS)
        result = keyOf(opened);
    return static_cast<int>(error);
}

int regQueryValue(RegKey key, const CStdStr& name, unsigned* type, void* data, unsigned* size) {
    if (!key)
        return winerr::INVALID_HANDLE;
    DWORD valueType = REG_NONE;
    // With size null, the call gets no size pointer, so data must be null too and only the type is
    // read.
    DWORD valueSize = size ? *size : 0;
    const LONG error = ::RegQueryValueExA(handleOf(key), name.c_str(), nullptr, &valueType,
                                          static_cast<BYTE*>(data), size ? &valueSize : nullptr);
    // ERROR_MORE_DATA still reports the type and the size the data needs, so a caller can size a
    // buffer and ask again.
    if (error == ERROR_SUCCESS || error == ERROR_MORE_DATA) {
        if (type)
            *type = valueType;
        if (size)
            *size = valueSize;
    }
    return static_cast<int>(error);
}

int regSetValue(RegKey key, const CStdStr& name, unsigned type, const void* data, unsigned size) {
    if (!key)
        return winerr::INVALID_HANDLE;
    return static_cast<int>(::RegSetValueExA(handleOf(key), name.c_str(), 0, type,
                                             static_cast<const BYTE*>(data), size));
}

int regCloseKey(RegKey key) {
    if (!key)
        return winerr::INVALID_HANDLE;
    // Predefined roots are static objects, not opened handles, so closing one succeeds without a
    // system call.
    if (isPredefinedRoot(key))
        return winerr::SUCCESS;
    return static_cast<int>(::RegCloseKey(handleOf(key)));
}

} // namespace platform
