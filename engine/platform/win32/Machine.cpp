/*
 * Reports facts about the machine: the computer and user names, the total physical memory, and the
 * first processor's maximum clock speed, read through WMI. The WMI path runs through small RAII
 * wrappers. ComScope sets up COM for the call, connectToCimv2 gets the services object, and the
 * query's enumerator yields one processor object whose property is read into a VARIANT. Each
 * wrapper is declared before what depends on it, so the interfaces are released before COM is
 * uninitialised.
 */
#include "../Machine.h"

#include <windows.h>

#include <lmcons.h>
#include <wbemidl.h>

#include "../common/Native.h"

namespace platform {
namespace {

// Releases a COM interface when it goes.
template <typename T> class ComPointer {
public:
    ComPointer() = default;
    // Releases only what a call stored; a wrapper that was never filled holds null and does
    // nothing.
    ~ComPointer() {
        if (m_pointer)
            m_pointer->Release();
    }
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;

    T* operator->() const { return m_pointer; }
    // Hands the pointer's slot to a call that fills it; the wrapper then owns the interface stored
    // there.
    T** out() { return &m_pointer; }
    void** outVoid() { return reinterpret_cast<void**>(&m_pointer); }

private:
    T* m_pointer = nullptr;
};

// COM for this thread while it lives; a thread that already has COM in
// another mode keeps it and may still use it.
class ComScope {
public:
    // S_FALSE, meaning the thread is already initialised in the same mode, also counts as success
    // and so is balanced by the destructor.
    ComScope() : m_result(::CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(m_result))
            ::CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

    // With RPC_E_CHANGED_MODE, COM works in the thread's existing mode but was not initialised by
    // this scope, so the destructor skips the uninitialise.
    bool usable() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }

private:
    HRESULT m_result;
};

class Text {
public:
    // The BSTR copy reaches the WMI calls through the conversion below and is freed with the
    // object.
    explicit Text(const wchar_t* text) : m_text(::SysAllocString(text)) {}
    ~Text() { ::SysFreeString(m_text); }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    operator BSTR() const { return m_text; }

private:
    BSTR m_text;
};

bool connectToCimv2(ComPointer<IWbemServices>& services) {
    ComPointer<IWbemLocator> locator;
    if (FAILED(::CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IWbemLocator, locator.outVoid())))
        return false;
    const Text space(L"ROOT\\CIMV2");
    if (FAILED(locator->ConnectServer(space, nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                      services.out())))
        return false;
    // Without the process's default security set, the proxy is told how to
    // call; where it is no proxy the query works without.
    ::CoSetProxyBlanket(reinterpret_cast<IUnknown*>(services.operator->()), RPC_C_AUTHN_WINNT,
                        RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                        RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
    return true;
}

// The first processor's MaxClockSpeed; false when any step fails.
bool queryMaxClockSpeed(int& megahertz) {
    const ComScope com;
    if (!com.usable())
        return false;
    ComPointer<IWbemServices> services;
    if (!connectToCimv2(services))
        return false;
    ComPointer<IEnumWbemClassObject> found;
    const Text language(L"WQL");
    const Text query(L"SELECT MaxClockSpeed FROM Win32_Processor");
    if (FAILED(services->ExecQuery(language, query,
                                   WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr,
                                   found.out())))
        return false;
    ComPointer<IWbemClassObject> processor;
    ULONG returned = 0;
    // Only the first processor is read; a timeout code, an empty enumeration or any count other
    // than one fails.
    if (found->Next(static_cast<LONG>(WBEM_INFINITE), 1, processor.out(), &returned) != S_OK ||
        returned != 1)
        return false;
    VARIANT value;
    ::VariantInit(&value);
    if (FAILED(processor->Get(L"MaxClockSpeed", 0, &value, nullptr, nullptr)))
        return false;
    // Only a 32-bit integer is accepted; any other variant type leaves megahertz untouched and
    // returns false.
    const bool isNumber = value.vt == VT_I4 || value.vt == VT_UI4;
    if (isNumber)
        megahertz = value.vt == VT_I4 ? value.lVal : static_cast<int>(value.ulVal);
    ::VariantClear(&value);
    // A VT_UI4 above INT_MAX wraps negative in the cast (3000000000 becomes -1294967296) and is
    // refused here.
    return isNumber && megahertz >= 0;
}

} // namespace

bool computerName(CStdStr& name) {
    char buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    // The size is in bytes, which equal characters for the ANSI call; on success the call sets it
    // to the name's length without the terminator.
    DWORD size = sizeof buffer;
    if (!::GetComputerNameA(buffer, &size))
        return false;
    name = CStdStr(std::string(buffer, size));
    return !name.empty();
}

bool userName(CStdStr& name) {
    char buffer[UNLEN + 1] = {};
    // On success this holds the length including the terminator, so the name is taken from the
    // buffer up to its NUL.
    DWORD size = sizeof buffer;
    if (!::GetUserNameA(buffer, &size))
        return false;
    name = buffer;
    return !name.empty();
}

std::uint64_t physicalMemoryBytes() {
    MEMORYSTATUSEX status = {};
    // The call requires dwLength to be set; a failure reports 0 bytes.
    status.dwLength = sizeof status;
    return ::GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

bool native::processorMaxClockMHz(int& megahertz) {
    return queryMaxClockSpeed(megahertz);
}

} // namespace platform
