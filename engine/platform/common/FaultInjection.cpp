/*
 * Keeps the file faults a test arms, all under one mutex. check counts each call against every
 * matching fault and returns the error of the first fault due to fail. armed is true from the
 * first injectFault until clearInjectedFaults. Failures are counted per fault and in total, and
 * clearInjectedFaults drops both counts together with the faults.
 */
#include "../FaultInjection.h"

#include <mutex>
#include <vector>

namespace platform {
namespace {

struct ArmedFault {
    InjectedFault fault;
    int calls = 0;
    int failures = 0;
};

std::mutex& faultMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<ArmedFault>& armedFaults() {
    static std::vector<ArmedFault> faults;
    return faults;
}

int failures = 0;

// An empty fault path matches every path. Otherwise the fault matches when it names either path
// or, for two-path operations, the other one.
bool namesPath(const InjectedFault& fault, const CStdStr& path, const CStdStr* other) {
    if (fault.path.empty())
        return true;
    return fault.path.EqualsNoCase(path.c_str()) ||
           (other && fault.path.EqualsNoCase(other->c_str()));
}

} // namespace

namespace fault_detail {

// Written only by injectFault and clearInjectedFaults, with relaxed ordering.
std::atomic<bool> armed{false};

int check(FileOperation operation, const CStdStr& path, const CStdStr* other) {
    std::lock_guard<std::mutex> lock(faultMutex());
    int error = 0;
    for (ArmedFault& armedFault : armedFaults()) {
        const InjectedFault& fault = armedFault.fault;
        if (fault.operation != operation || !namesPath(fault, path, other))
            continue;
        // Every matching fault counts the call, even when an earlier fault has already chosen the
        // error.
        const int call = ++armedFault.calls;
        // A persistent fault with onCall 3 fails the third call and every later one; a one-shot
        // fault fails only the third.
        const bool fails = fault.persistent ? call >= fault.onCall : call == fault.onCall;
        // When several faults are due on one call, the one armed first wins, and only it records a
        // failure.
        if (fails && error == 0) {
            error = fault.error;
            ++armedFault.failures;
        }
    }
    if (error != 0)
        ++failures;
    return error;
}

} // namespace fault_detail

void injectFault(const InjectedFault& fault) {
    std::lock_guard<std::mutex> lock(faultMutex());
    // The call and failure counts start at zero for each newly armed fault.
    armedFaults().push_back({fault, 0});
    fault_detail::armed.store(true, std::memory_order_relaxed);
}

void clearInjectedFaults() {
    std::lock_guard<std::mutex> lock(faultMutex());
    armedFaults().clear();
    // Resets the total so that a later test's count starts at zero.
    failures = 0;
    fault_detail::armed.store(false, std::memory_order_relaxed);
}

int injectedFailures() {
    std::lock_guard<std::mutex> lock(faultMutex());
    return failures;
}

int injectedFailures(FileOperation operation) {
    std::lock_guard<std::mutex> lock(faultMutex());
    int count = 0;
    for (const ArmedFault& armedFault : armedFaults()) {
        if (armedFault.fault.operation == operation)
            count += armedFault.failures;
    }
    return count;
}

} // namespace platform
