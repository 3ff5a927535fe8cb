/*
 * Collects findings keyed on severity, place and text, so that a repeat merges into the first one,
 * then renders them sorted by path and line as compiler-style text or as JSON. Add is the only
 * writer, and m_index maps each key to its slot in m_findings. Findings, Count and the two
 * renderers only read m_findings.
 */
#include "Report.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace {

// Joins with ", " and leaves no trailing separator: {"de","fr"} gives "de, fr", and an empty list
// gives an empty string.
std::string languageList(const std::vector<std::string>& languages) {
    std::string list;
    for (const std::string& language : languages)
        list += (list.empty() ? "" : ", ") + language;
    return list;
}

std::string fullText(const Finding& finding) {
    if (finding.languages.empty())
        return finding.text;
    // A finding raised by two languages reads "text [languages de, fr]"; a single language uses
    // the singular word.
    return finding.text + " [" + (finding.languages.size() == 1 ? "language " : "languages ") +
           languageList(finding.languages) + "]";
}

std::string location(const Place& place) {
    std::string where = place.path.empty() ? "." : place.path;
    if (place.line > 0)
        where += ":" + std::to_string(place.line);
    return where + ":";
}

std::string plural(int count, const char* word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

} // namespace

const char* SeverityName(Severity severity) {
    switch (severity) {
    case Severity::Error:
        return "error";
    case Severity::Warning:
        return "warning";
    case Severity::Note:
        break;
    }
    return "note";
}

void Report::Add(Severity severity, const Place& place, const std::string& text,
                 const std::string& language) {
    const std::string key = std::to_string(static_cast<int>(severity)) + '\n' + place.path + '\n' +
                            std::to_string(place.line) + '\n' + text;
    // emplace leaves an existing entry untouched and returns its stored index; a new key records
    // the index the finding is about to get.
    const auto known = m_index.emplace(key, m_findings.size());
    if (known.second)
        m_findings.push_back(Finding{severity, place, text, {}});
    std::vector<std::string>& languages = m_findings[known.first->second].languages;
    if (!language.empty() &&
        std::find(languages.begin(), languages.end(), language) == languages.end())
        languages.push_back(language);
}

std::vector<Finding> Report::Findings() const {
    std::vector<Finding> sorted = m_findings;
    // stable_sort keeps the order of addition among findings with equal path and line. The empty
    // path of the package folder sorts first.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Finding& a, const Finding& b) {
        if (a.place.path != b.place.path)
            return a.place.path < b.place.path;
        return a.place.line < b.place.line;
    });
    return sorted;
}

int Report::Count(Severity severity) const {
    return static_cast<int>(
        std::count_if(m_findings.begin(), m_findings.end(),
                      [&](const Finding& f) { return f.severity == severity; }));
}

int Report::ExitStatus() const {
    return Count(Severity::Error) > 0 ? 1 : 0;
}

std::string Report::AsText() const {
    std::string text;
    for (const Finding& finding : Findings())
        text += location(finding.place) + " " + SeverityName(finding.severity) + ": " +
                fullText(finding) + "\n";
    return text + plural(Count(Severity::Error), "error") + ", " +
           plural(Count(Severity::Warning), "warning") + ", " +
           plural(Count(Severity::Note), "note") + "\n";
}

std::string Report::AsJson() const {
    nlohmann::json findings = nlohmann::json::array();
    for (const Finding& finding : Findings()) {
        findings.push_back({{"path", finding.place.path},
                            {"line", finding.place.line},
                            {"severity", SeverityName(finding.severity)},
                            {"text", finding.text},
                            {"languages", finding.languages}});
    }
    const nlohmann::json document = {{"findings", findings},
                                     {"errors", Count(Severity::Error)},
                                     {"warnings", Count(Severity::Warning)},
                                     {"notes", Count(Severity::Note)}};
    // Texts of a package may hold bytes of any code page: the output stays valid JSON.
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}
