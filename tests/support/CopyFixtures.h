#pragma once
// The fixtures of the copy's and the finishing step's tests on every platform and of those that
// need POSIX, and the shell scripts that stand in for a set-up program on POSIX.

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "CopyTestSupport.h"
#include "FileAction.h"
#include "SetupStrings.h"
#include "TestSupport.h"

namespace copy_fixtures {

namespace fs = std::filesystem;
using testing_support::fileExists;
using testing_support::LogCapture;
using testing_support::readFile;
using testing_support::writeFile;

class FileActionTest : public testing::Test {
protected:
    void SetUp() override { m_strings.navFoot = "Copying %s"; }

    bool CopyTree() {
        return m_copy.recursivelyCopyAllFiles(m_folders.sourceFolder(), m_folders.targetFolder());
    }

    CopyFolders m_folders;
    LogCapture m_log;
    RecordingPage m_page;
    SetupStrings m_strings;
    FileAction m_copy{m_page, m_strings};
};

// A set-up program that writes the folder it runs in to a file called ran.txt beside it,
// after the shell commands in before.
inline void writeProgram(const std::string& path, const std::string& before = "") {
    writeFile(path, "#!/bin/sh\n" + before + "pwd > \"$(dirname \"$0\")/ran.txt\"\n");
    fs::permissions(path, fs::perms::owner_all);
}

inline bool waitForFile(const std::string& path, int timeoutMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!fileExists(path) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return fileExists(path);
}

inline std::string firstLine(const std::string& path) {
    const std::string text = readFile(path);
    return text.substr(0, text.find('\n'));
}

class FinishStepRunTest : public testing::Test {
protected:
    void SetUp() override {
        m_strings.navFoot = "Copying %s";
        m_strings.sourceDir = m_folders.sourceFolder();
    }

    CopyFolders m_folders;
    LogCapture m_log;
    RecordingPage m_page;
    SetupStrings m_strings;
    FileAction m_copy{m_page, m_strings};
};

} // namespace copy_fixtures
