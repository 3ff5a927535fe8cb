#pragma once
// A test's own folders, registry store, log and faults for the file
// operations, with the temporary folder the engine sees inside them.

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "PathObject.h"
#include "TestSupport.h"
#include "platform/FaultInjection.h"
#include "platform/FileSystem.h"

namespace file_op_fixture {

namespace fs = std::filesystem;

class FileOpTest : public ::testing::Test {
protected:
    FileOpTest() : m_tempFolder("TMPDIR", m_dir.file("temp").c_str()) {
        fs::create_directories(m_dir.file("temp"));
    }

    std::string file(const std::string& relative) const { return m_dir.file(relative); }
    CStdStr engine(const std::string& relative) const { return m_dir.enginePath(relative); }
    PathObject path(const std::string& relative) const { return PathObject(engine(relative)); }
    PathObject folder(const std::string& relative) const {
        PathObject result;
        result.setDirectory(engine(relative));
        return result;
    }

    // Ages count from one moment, so that equal ages are equal times.
    void setAge(const std::string& relative, int hours) {
        fs::last_write_time(file(relative), m_now - std::chrono::hours(hours));
    }

    // The names in a folder, each with its content.
    std::map<std::string, std::string> contentOf(const std::string& relative) const {
        std::map<std::string, std::string> entries;
        for (const auto& entry : fs::directory_iterator(file(relative)))
            entries[entry.path().filename().string()] =
                testing_support::readFile(entry.path().string());
        return entries;
    }

    CStdStr currentFolder() const {
        CStdStr now;
        platform::getCurrentDirectory(now);
        return now;
    }

    const fs::file_time_type m_now = fs::file_time_type::clock::now();
    testing_support::TempDir m_dir;
    testing_support::TempRegistry m_registry;
    testing_support::LogCapture m_log;
    // The temporary folder the engine sees: where the restart batch file goes.
    testing_support::ScopedEnvironment m_tempFolder;
    platform::FaultScope m_faults;
};

} // namespace file_op_fixture
