/*
 * Reads and writes registry values on the local computer or, after setMachine names another, on a
 * remote one. getRootKey turns root names into handles. HKLM and HKU handles are connected once
 * and cached in m_localMachine and m_users until close, which the destructor and every machine
 * change call. openKey, keyExists, ReadValue and WriteValue each open a key for one call and close
 * it before returning. ReadValue decodes four data types into RegValue, readValueText flattens the
 * result to text, and WriteValue encodes a RegValue into the bytes the platform call stores.
 */
#include "Registry.h"

#include <cstdlib>

#include "DebugLog.h"
#include "platform/WinError.h"
#include "platform/common/LittleEndian.h"

namespace {

const char* const kSource = ".\\Registry.cpp";

// Bytes from hexadecimal digit pairs; an odd count gets a "0" appended.
std::string bytesFromHex(CStdStr text) {
    // Example: "ABC" becomes "ABC0", giving bytes 0xAB and 0xC0. strtol reads a pair only up to
    // its first non-hexadecimal digit, so "ZZ" gives 0.
    if (text.size() % 2 != 0)
        text += '0';
    std::string bytes;
    for (size_t at = 0; at < text.size(); at += 2) {
        const char pair[3] = {text[at], text[at + 1], '\0'};
        bytes += static_cast<char>(std::strtol(pair, nullptr, 16));
    }
    return bytes;
}

std::string dwordBytes(std::uint32_t number) {
    // Least significant byte first, as REG_DWORD data is laid out: 0x01020304 gives 04 03 02 01.
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes += static_cast<char>((number >> shift) & 0xFFu);
    return bytes;
}

// The first four bytes, fewer when the data is shorter.
std::uint32_t dwordFrom(const std::string& data) {
    // Missing bytes stay zero, so the two bytes 05 01 read as 0x105, which is 261.
    unsigned char bytes[4] = {};
    data.copy(reinterpret_cast<char*>(bytes), sizeof bytes);
    return platform::le32(bytes);
}

// The text up to the first NUL, or the whole data when it has none.
CStdStr textFrom(const std::string& data) {
    return CStdStr(data.substr(0, data.find('\0')));
}

void appendTexts(const std::string& data, std::vector<CStdStr>& list) {
    size_t at = 0;
    // Every NUL ends an element and empty elements are skipped, so the double NUL ending
    // multi-string data adds nothing.
    while (at < data.size()) {
        size_t end = data.find('\0', at);
        if (end == std::string::npos)
            end = data.size();
        if (end > at)
            list.push_back(CStdStr(data.substr(at, end - at)));
        at = end + 1;
    }
}

} // namespace

Registry::Registry() = default;

Registry::Registry(const CStdStr& machine) {
    setMachine(machine);
}

Registry::~Registry() {
    close();
}

void Registry::setMachine(const CStdStr& machine) {
    // The same name, ignoring case, keeps the cached handles; otherwise they are closed before the
    // name changes.
    if (m_machine.EqualsNoCase(machine.c_str()))
        return;
    close();
    m_machine = machine;
    if (m_machine.empty()) {
        // The predefined handles are stored directly so connected returns them without regConnect;
        // for a named machine they stay null until first use.
        m_localMachine = platform::kLocalMachineKey;
        m_users = platform::kUsersKey;
    }
}

platform::RegKey Registry::getRemoteKey(platform::RegKey predefinedRoot) {
    platform::RegKey key = nullptr;
    const int error = platform::regConnect(m_machine, predefinedRoot, key);
    if (error != winerr::SUCCESS) {
        KENDRY_LOG(kSource, "Registry::getRemoteKey", LOG_ERROR,
                   "could not access computer %s (error %d)", m_machine.c_str(), error);
        return nullptr;
    }
    return key;
}

platform::RegKey Registry::connected(platform::RegKey& cached, platform::RegKey predefinedRoot) {
    if (!cached)
        cached = getRemoteKey(predefinedRoot);
    return cached;
}

platform::RegKey Registry::getRootKey(const CStdStr& rootName) {
    // HKCU and HKCC are given only when no machine is named; for a remote one they are null.
    const bool local = m_machine.empty();
    if (rootName.EqualsNoCase("HKLM"))
        return connected(m_localMachine, platform::kLocalMachineKey);
    if (rootName.EqualsNoCase("HKCU"))
        return local ? platform::kCurrentUserKey : nullptr;
    if (rootName.EqualsNoCase("HKU"))
        return connected(m_users, platform::kUsersKey);
    if (rootName.EqualsNoCase("HKCR")) {
        // HKCR is opened as Software\Classes under HKLM, on a remote computer too, and a new
        // handle comes with each call.
        platform::RegKey machine = connected(m_localMachine, platform::kLocalMachineKey);
        platform::RegKey classes = nullptr;
        if (!machine ||
            platform::regOpenKey(machine, "Software\\Classes", platform::kKeyRead, classes) != 0)
            return nullptr;
        return classes;
    }
    if (rootName.EqualsNoCase("HKCC"))
        return local ? platform::kCurrentConfigKey : nullptr;
    KENDRY_LOG(kSource, "Registry::getRootKey", LOG_ERROR, "invalid root key %s", rootName.c_str());
    return nullptr;
}

platform::RegKey Registry::openKey(const CStdStr& rootName, const CStdStr& path, unsigned access) {
    platform::RegKey root = getRootKey(rootName);
    if (!root)
        return nullptr;
    platform::RegKey key = nullptr;
    const int error = platform::regOpenKey(root, path, access, key);
    // The HKCR handle existed only for this lookup, so it is closed whether or not the subkey
    // opened; the other roots stay open.
    if (rootName.EqualsNoCase("HKCR"))
        platform::regCloseKey(root);
    if (error == winerr::SUCCESS)
        return key;
    // A missing key is an expected answer and goes unlogged; any other error is logged.
    if (error != winerr::FILE_NOT_FOUND)
        KENDRY_LOG(kSource, "Registry::openKey", LOG_ERROR, "could not open key %s (error code %d)",
                   path.c_str(), error);
    return nullptr;
}

bool Registry::keyExists(const CStdStr& rootName, const CStdStr& path) {
    platform::RegKey key = openKey(rootName, path, platform::kKeyRead);
    if (!key)
        return false;
    platform::regCloseKey(key);
    return true;
}

bool Registry::ReadValue(const CStdStr& rootName, const CStdStr& path, const CStdStr& name,
                         RegValue& value) {
    platform::RegKey key = openKey(rootName, path, platform::kKeyRead);
    if (!key)
        return false;
    unsigned size = 0;
    // This query asks only for the size; a missing or zero-length value leaves size 0 and returns
    // false without logging.
    platform::regQueryValue(key, name, nullptr, nullptr, &size);
    if (size == 0) {
        platform::regCloseKey(key);
        return false;
    }
    std::string data(size, '\0');
    unsigned type = platform::kRegNone;
    const int code = platform::regQueryValue(key, name, &type, &data[0], &size);
    platform::regCloseKey(key);
    if (code != winerr::SUCCESS) {
        KENDRY_LOG(kSource, "Registry::ReadValue", LOG_ERROR,
                   "could not query value %s.  return code %d", name.c_str(), code);
        return false;
    }
    // The second query reports the bytes actually returned, and the buffer is cut to that length.
    data.resize(size);
    switch (type) {
    case platform::kRegString:
    case platform::kRegExpandString:
        value.type = type == platform::kRegString ? VALUE_STRING : VALUE_EXPAND_STRING;
        // textFrom stops at the first NUL, dropping the terminator. Expandable strings come back
        // as stored, their references unexpanded.
        value.text = textFrom(data);
        return true;
    case platform::kRegDword:
        value.type = VALUE_DWORD;
        value.number = dwordFrom(data);
        return true;
    case platform::kRegMultiString:
        value.type = VALUE_MULTI_STRING;
        // appendTexts adds to value.list without clearing it, so a reused RegValue keeps its
        // earlier elements.
        appendTexts(data, value.list);
        return true;
    default:
        // REG_BINARY and any other type are reported as a failure with type VALUE_NONE.
        value.type = VALUE_NONE;
        KENDRY_LOG(kSource, "Registry::ReadValue", LOG_INFO,
                   "registry entry %s had unsupported data type %d", name.c_str(),
                   static_cast<int>(type));
        return false;
    }
}

CStdStr Registry::readValueText(const CStdStr& rootName, const CStdStr& path, const CStdStr& name) {
    RegValue value;
    if (!ReadValue(rootName, path, name, value))
        return CStdStr();
    switch (value.type) {
    case VALUE_DWORD:
        // Printed as a signed int, so 0xFFFFFFFF reads as "-1".
        return CStdStr::Formatted("%d", static_cast<int>(value.number));
    case VALUE_STRING:
    case VALUE_EXPAND_STRING:
        return value.text;
    case VALUE_MULTI_STRING: {
        CStdStr text;
        // Each element gets a leading bar, so "a" and "b" give "|a|b", and an empty list gives
        // empty text.
        for (const CStdStr& element : value.list)
            text += "|" + element;
        return text;
    }
    default:
        return CStdStr();
    }
}

bool Registry::WriteValue(const CStdStr& rootName, const CStdStr& path, const CStdStr& name,
                          const RegValue& value) {
    platform::RegKey key = openKey(rootName, path, platform::kKeyAllAccess);
    if (!key)
        return false;
    std::string data;
    unsigned type = platform::kRegNone;
    switch (value.type) {
    case VALUE_DWORD:
        data = dwordBytes(value.number);
        type = platform::kRegDword;
        break;
    case VALUE_STRING:
    case VALUE_EXPAND_STRING:
        // The size plus one keeps the terminating NUL in the stored data.
        data.assign(value.text.c_str(), value.text.size() + 1);
        type = value.type == VALUE_STRING ? platform::kRegString : platform::kRegExpandString;
        break;
    case VALUE_BINARY:
        // Binary data is taken from text as hexadecimal digit pairs.
        data = bytesFromHex(value.text);
        type = platform::kRegBinary;
        break;
    case VALUE_MULTI_STRING:
        KENDRY_LOG(kSource, "Registry::WriteValue", LOG_ERROR,
                   "unsupported registry type Reg_Multi_String");
        // openKey handed the key over, so each early return closes it first.
        platform::regCloseKey(key);
        return false;
    default:
        KENDRY_LOG(kSource, "Registry::WriteValue", LOG_ERROR, "unsupported registry type %d",
                   value.type);
        platform::regCloseKey(key);
        return false;
    }
    const int code =
        platform::regSetValue(key, name, type, data.data(), static_cast<unsigned>(data.size()));
    platform::regCloseKey(key);
    if (code != winerr::SUCCESS) {
        KENDRY_LOG(kSource, "Registry::WriteValue", LOG_ERROR,
                   "RegSetValueEx returned with code %d", code);
        return false;
    }
    return true;
}

void Registry::close() {
    // The handles are nulled so connected fetches them again. After close, even the local
    // computer's HKLM and HKU go through getRemoteKey on next use, because setMachine stores the
    // predefined handles only when the name changes.
    platform::regCloseKey(m_localMachine);
    platform::regCloseKey(m_users);
    m_localMachine = nullptr;
    m_users = nullptr;
}
