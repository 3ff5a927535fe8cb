#pragma once
// The findings of a package check, each at the place in a package file it is about, and their
// output: one "path:line: error: text" line each as compilers write them, or JSON for tools.

#include <map>
#include <string>
#include <vector>

enum class Severity { Error, Warning, Note };

// A file of the package, relative to the package folder with "/" between folders (empty for
// the package folder itself), and a line from 1, or 0 when the finding has none.
struct Place {
    std::string path;
    int line = 0;
};

struct Finding {
    Severity severity;
    Place place;
    std::string text;
    // The languages whose texts lead to the finding; empty when it holds for the package.
    std::vector<std::string> languages;
};

class Report {
public:
    // The same finding again adds nothing; for another language it adds that language.
    void Add(Severity severity, const Place& place, const std::string& text,
             const std::string& language = std::string());

    // In order of path and line, then as they were added.
    std::vector<Finding> Findings() const;
    int Count(Severity severity) const;
    // 1 when there is an error, otherwise 0.
    int ExitStatus() const;

    // A line per finding, then the summary line.
    std::string AsText() const;
    std::string AsJson() const;

private:
    std::vector<Finding> m_findings;
    // Each finding by its severity, place and text, so that a repeat finds it at once.
    std::map<std::string, size_t> m_index;
};

const char* SeverityName(Severity severity);
