/*
 * Implements the shared test helpers. TempDir claims a freshly named folder below the system
 * temporary folder and deletes it with its content. LogCapture and TempRegistry each hold one of
 * these folders, for the debug log's file and the registry store's file. ScopedEnvironment
 * remembers a variable's earlier value and restores or unsets it through the platform's
 * setVariable. The file helpers read and write whole files as raw bytes.
 */
#include "TestSupport.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "DebugLog.h"
#include "Variables.h"

namespace fs = std::filesystem;

namespace testing_support {

TempDir::TempDir() {
    // One generator per process, seeded once from the clock mixed with random_device, serves every
    // TempDir.
    static std::mt19937_64 random(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        std::random_device()());
    const fs::path base = fs::temp_directory_path();
    // At most 100 names are tried before giving up with an exception.
    for (int tries = 0; tries < 100; ++tries) {
        const fs::path candidate = base / ("kendry-test-" + std::to_string(random() % 1000000000));
        // Only the call that makes the folder may take it.
        if (fs::create_directory(candidate)) {
            m_path = candidate.string();
            return;
        }
    }
    throw std::runtime_error("no fresh temporary folder");
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Tests may leave read-only files and folders behind; give write back first.
    for (auto it = fs::recursive_directory_iterator(m_path, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        if (!it->is_symlink())
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_path, ignored);
}

std::string TempDir::file(const std::string& relative) const {
    // An empty relative part yields the folder itself. make_preferred turns the separators into
    // the native ones.
    return relative.empty() ? m_path : (fs::path(m_path) / relative).make_preferred().string();
}

CStdStr TempDir::enginePath(const std::string& relative) const {
    return engineForm(file(relative));
}

CStdStr engineForm(const std::string& nativePath) {
    CStdStr path(nativePath);
    // Every slash is turned into a backslash, e.g. "/tmp/x/pkg" becomes "\tmp\x\pkg".
    path.Replace('/', '\\');
    return path;
}

std::set<std::string> entriesOf(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

void writeFile(const std::string& path, const std::string& bytes) {
    // Missing parent folders are made first. The file is truncated and written in binary, so
    // embedded NUL bytes survive.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool fileExists(const std::string& path) {
    std::error_code ignored;
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // existing. Any error gives false.
    return fs::exists(fs::symlink_status(path, ignored));
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    // Each search resumes one past the last match, so "aa" occurs twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

LogCapture::LogCapture() : m_previous(theDebugLog.fileName()) {
    // The flush sends lines already buffered to the previous file before the switch.
    theDebugLog.flush();
    theDebugLog.setFileName(m_dir.enginePath("test.log"));
}

LogCapture::~LogCapture() {
    theDebugLog.flush();
    theDebugLog.setFileName(m_previous);
}

std::string LogCapture::text() const {
    // The flush puts buffered lines into the file before it is read.
    theDebugLog.flush();
    return readFile(m_dir.file("test.log"));
}

bool LogCapture::contains(const std::string& part) const {
    return text().find(part) != std::string::npos;
}

void LogCapture::clear() {
    theDebugLog.flush();
    std::error_code ignored;
    fs::remove(m_dir.file("test.log"), ignored);
}

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : m_name(name) {
    // m_had lets the destructor unset a variable that was absent, rather than leave it set to an
    // empty value.
    if (const char* old = std::getenv(name)) {
        m_old = old;
        m_had = true;
    }
    setVariable(name, value);
}

ScopedEnvironment::~ScopedEnvironment() {
    setVariable(m_name.c_str(), m_had ? m_old.c_str() : nullptr);
}

// m_path is built from m_dir, and m_variable from m_path, so this relies on the members being
// declared in that order.
TempRegistry::TempRegistry()
    : m_path(m_dir.file("registry.reg")), m_variable("KENDRY_REGISTRY", m_path.c_str()) {}

void TempRegistry::writeAnsi(const std::string& text) const {
    writeFile(m_path, text);
}

// Each "\n" becomes "\r\n" before widening, e.g. "a\n" becomes FF FE 61 00 0D 00 0A 00.
void TempRegistry::writeUtf16(const std::string& latin1Text) const {
    std::string crlf;
    for (char ch : latin1Text) {
        if (ch == '\n')
            crlf += '\r';
        crlf += ch;
    }
    writeFile(m_path, "\xFF\xFE" + utf16(crlf));
}

std::string utf16(const std::string& latin1Text) {
    std::string bytes;
    for (char ch : latin1Text) {
        // Each byte is the low byte of a unit whose high byte is zero.
        bytes += ch;
        bytes += '\0';
    }
    return bytes;
}

} // namespace testing_support
