/*
 * Reads the report that the report_args helper writes, waits for it to appear, and sets the
 * helper's environment for the length of a test. A test builds a ChildEnvironment first, starts
 * the helper, calls waitForFile on its report path and then parses it with readReport.
 */
#pragma once
// What the report_args helper wrote, and the environment that drives it.

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "Variables.h"

namespace child_report {

// found stays false when the report is missing or has fewer than four fields, and the other
// members are then left at their defaults.
struct Report {
    bool found = false;
    std::string folder;
    long pid = 0;
    long session = 0;
    long group = 0;
    std::vector<std::string> arguments; // the program itself first
};

// Fields are separated by NUL bytes, and the last one runs to the end of the text. A trailing NUL
// adds no empty field, because the loop stops once at reaches the size. For example, "d\0" "12\0"
// "3\0" "4\0" "p\0" gives five fields: folder d, pid 12, session 3, group 4 and argument p. A
// field that is not a number reads as 0 through atol.
inline Report readReport(const std::string& path) {
    Report report;
    if (!testing_support::fileExists(path))
        return report;
    const std::string text = testing_support::readFile(path);
    std::vector<std::string> fields;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\0', at);
        fields.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    if (fields.size() < 4)
        return report;
    report.found = true;
    report.folder = fields[0];
    report.pid = std::atol(fields[1].c_str());
    report.session = std::atol(fields[2].c_str());
    report.group = std::atol(fields[3].c_str());
    report.arguments.assign(fields.begin() + 4, fields.end());
    return report;
}

// Polls for a file a detached program writes, up to the given time.
inline bool waitForFile(const std::string& path, std::chrono::milliseconds limit) {
    // The steady clock keeps the deadline from moving when the wall clock changes. The function
    // fails only after the deadline has passed while the file is still missing, and it checks
    // every 10 ms.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!testing_support::fileExists(path)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Sets the helper's environment for one test and clears it afterwards.
class ChildEnvironment {
public:
    // An empty argument unsets its variable rather than setting it empty, so by default
    // KENDRY_DONE stays unset.
    explicit ChildEnvironment(const std::string& reportPath, int exitCode = 0,
                              int sleepMilliseconds = 0, const std::string& donePath = "") {
        set("KENDRY_REPORT", reportPath);
        set("KENDRY_EXIT", std::to_string(exitCode));
        set("KENDRY_SLEEP_MS", std::to_string(sleepMilliseconds));
        set("KENDRY_DONE", donePath);
    }
    // All four variables are unset on destruction, not restored to any earlier values.
    ~ChildEnvironment() {
        for (const char* name : {"KENDRY_REPORT", "KENDRY_EXIT", "KENDRY_SLEEP_MS", "KENDRY_DONE"})
            testing_support::setVariable(name, nullptr);
    }
    // Copying is deleted so that only one destructor unsets the variables.
    ChildEnvironment(const ChildEnvironment&) = delete;
    ChildEnvironment& operator=(const ChildEnvironment&) = delete;

private:
    static void set(const char* name, const std::string& value) {
        testing_support::setVariable(name, value.empty() ? nullptr : value.c_str());
    }
};

} // namespace child_report
