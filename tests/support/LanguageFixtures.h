#pragma once
// What the tests of the language texts build on: the user's locale as the
// environment gives it, a logger of a chosen mask, and a folder of language
// files.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "DebugLog.h"
#include "NlsFile.h"
#include "TestSupport.h"

namespace language_fixtures {

// The user's locale as the three variables give it; null leaves one unset.
class UserLocale {
public:
    UserLocale(const char* all, const char* messages, const char* lang)
        : m_all("LC_ALL", all), m_messages("LC_MESSAGES", messages), m_lang("LANG", lang) {}
    explicit UserLocale(const char* lang) : UserLocale(nullptr, nullptr, lang) {}

private:
    testing_support::ScopedEnvironment m_all;
    testing_support::ScopedEnvironment m_messages;
    testing_support::ScopedEnvironment m_lang;
};

class LoggerMask {
public:
    explicit LoggerMask(std::uint32_t mask) : m_saved(theDebugLogger) {
        theDebugLogger = DebugLogger(mask);
    }
    ~LoggerMask() { theDebugLogger = m_saved; }

private:
    DebugLogger m_saved;
};

// A literal with the NUL bytes inside it.
template <size_t N> std::string bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

inline CStdStringList listOf(std::initializer_list<const char*> names) {
    CStdStringList list(SORTED_UNIQUE);
    for (const char* name : names)
        list.add(name);
    return list;
}

inline std::string join(const CStdStringList& list) {
    std::string text;
    for (const CStdStr& name : list)
        text += (text.empty() ? "" : ",") + name;
    return text;
}

// A language folder built by the test: files by name and content.
class LanguageFolder {
public:
    void add(const std::string& name, const std::string& content) {
        testing_support::writeFile(m_dir.file(name), content);
    }
    PathObject folder() const {
        PathObject path;
        path.setDirectory(m_dir.enginePath());
        return path;
    }
    bool initialize(const char* requested) {
        return NlsFile::InitializeFromFiles(folder(), requested);
    }

private:
    testing_support::TempDir m_dir;
};

} // namespace language_fixtures
