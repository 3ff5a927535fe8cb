/*
 * Checks the tags of a page text against the tags the HTML view handles. Scan moves from one "<"
 * to the next, and step judges the markup there as a comment, an opening or closing tag, or a
 * stray sign. Known tags that need or allow closing go on the m_open stack, and close takes them
 * off again. Each problem is collected once, and tags that must be closed but are still open at
 * the end are reported last.
 */
#include "HtmlScan.h"

#include <algorithm>

namespace {

enum class Closing { Required, Optional, Void };

struct Tag {
    const char* name;
    Closing closing;
};

// The tags the HTML view has handlers for; everything else is dropped, its text shown plain.
const Tag kTags[] = {
    {"a", Closing::Required},    {"address", Closing::Required}, {"area", Closing::Void},
    {"b", Closing::Required},    {"big", Closing::Required},     {"blockquote", Closing::Required},
    {"body", Closing::Optional}, {"br", Closing::Void},          {"center", Closing::Required},
    {"cite", Closing::Required}, {"code", Closing::Required},    {"dd", Closing::Optional},
    {"del", Closing::Required},  {"div", Closing::Required},     {"dl", Closing::Required},
    {"dt", Closing::Optional},   {"em", Closing::Required},      {"font", Closing::Required},
    {"h1", Closing::Required},   {"h2", Closing::Required},      {"h3", Closing::Required},
    {"h4", Closing::Required},   {"h5", Closing::Required},      {"h6", Closing::Required},
    {"head", Closing::Optional}, {"hr", Closing::Void},          {"html", Closing::Optional},
    {"i", Closing::Required},    {"img", Closing::Void},         {"kbd", Closing::Required},
    {"li", Closing::Optional},   {"map", Closing::Optional},     {"meta", Closing::Void},
    {"ol", Closing::Required},   {"p", Closing::Optional},       {"pre", Closing::Required},
    {"s", Closing::Required},    {"samp", Closing::Required},    {"small", Closing::Required},
    {"span", Closing::Required}, {"strike", Closing::Required},  {"strong", Closing::Required},
    {"sub", Closing::Required},  {"sup", Closing::Required},     {"table", Closing::Required},
    {"td", Closing::Optional},   {"th", Closing::Optional},      {"title", Closing::Optional},
    {"tr", Closing::Optional},   {"tt", Closing::Required},      {"u", Closing::Required},
    {"ul", Closing::Required},
};

// Names are compared exactly, so step lowers a name before looking it up and the table must hold
// lowercase names only.
const Tag* findTag(const std::string& name) {
    for (const Tag& tag : kTags) {
        if (name == tag.name)
            return &tag;
    }
    return nullptr;
}

bool isNameChar(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

struct OpenTag {
    std::string name;
    Closing closing;
};

class Scan {
public:
    explicit Scan(const CStdStr& text) : m_text(text) {}

    // step returns the position after what it consumed, or the text size to end the scan, where
    // find then gives npos. Optional tags still open at the end are accepted without a report.
    std::vector<std::string> Run() {
        for (size_t at = m_text.find('<'); at != std::string::npos; at = m_text.find('<', at))
            at = step(at);
        for (const OpenTag& open : m_open) {
            if (open.closing == Closing::Required)
                add("<" + open.name +
                    "> is never closed, so what it does runs to the end of the "
                    "text; add </" +
                    open.name + ">");
        }
        return m_problems;
    }

private:
    // Takes the markup at a "<" and returns where the scan goes on.
    size_t step(size_t at) {
        if (m_text.compare(at, 4, "<!--") == 0) {
            const size_t end = m_text.find("-->", at + 4);
            if (end == std::string::npos) {
                add("a comment <!-- is never closed by -->, so the rest of the text is hidden");
                return m_text.size();
            }
            return end + 3;
        }
        // A name is only ASCII letters and digits after "<" or "</", so "a < b" or "<!DOCTYPE"
        // yields an empty name and counts as a stray sign.
        const bool closing = at + 1 < m_text.size() && m_text[at + 1] == '/';
        size_t nameEnd = at + (closing ? 2 : 1);
        while (nameEnd < m_text.size() && isNameChar(m_text[nameEnd]))
            ++nameEnd;
        std::string name = m_text.substr(at + (closing ? 2 : 1), nameEnd - at - (closing ? 2 : 1));
        if (name.empty()) {
            add("\"<\" starts no tag here; write &lt; for a less-than sign");
            return at + 1;
        }
        const size_t end = m_text.find('>', nameEnd);
        if (end == std::string::npos) {
            add("<" + name +
                " has no closing \">\", so the rest of the text is taken as part of "
                "the tag");
            return m_text.size();
        }
        // Only ASCII letters are lowered, which makes <B> and <b> the same tag; the message for a
        // missing ">" above still quotes the name as written.
        std::transform(name.begin(), name.end(), name.begin(), [](char ch) {
            return static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
        });
        // A void tag such as <br> is never pushed, so a later </br> finds nothing open and is
        // reported as closing nothing.
        const Tag* tag = findTag(name);
        if (!tag)
            add("<" + std::string(closing ? "/" : "") + name +
                "> is no tag the page knows: it is dropped and has no effect");
        else if (closing)
            close(name);
        else if (tag->closing != Closing::Void)
            m_open.push_back(OpenTag{name, tag->closing});
        return end + 1;
    }

    // Matches the innermost open tag of that name. Every Required tag opened after it is reported,
    // Optional ones are closed silently, and the match and everything above it are removed.
    // Example: with ul, li, b open, </ul> reports b, passes over li, and leaves the stack empty.
    void close(const std::string& name) {
        auto found = std::find_if(m_open.rbegin(), m_open.rend(),
                                  [&](const OpenTag& open) { return open.name == name; });
        if (found == m_open.rend()) {
            add("</" + name + "> closes nothing: no <" + name + "> is open before it");
            return;
        }
        for (auto inner = m_open.rbegin(); inner != found; ++inner) {
            if (inner->closing == Closing::Required)
                add("</" + name + "> comes while <" + inner->name +
                    "> inside it is still open; close the inner tag first");
        }
        // std::next(found).base() is the forward iterator to the matched element itself, so the
        // erase includes it.
        m_open.erase(std::next(found).base(), m_open.end());
    }

    // The linear search keeps one copy of each sentence, so a fault met many times is listed once.
    void add(const std::string& problem) {
        if (std::find(m_problems.begin(), m_problems.end(), problem) == m_problems.end())
            m_problems.push_back(problem);
    }

    // Held by reference, so a Scan must not outlive the text it was built from.
    const CStdStr& m_text;
    std::vector<OpenTag> m_open;
    std::vector<std::string> m_problems;
};

} // namespace

std::vector<std::string> HtmlProblems(const CStdStr& text) {
    return Scan(text).Run();
}

// Only a "<" followed by a letter, digit or "/" counts, so a comment "<!--" or a lone less-than
// sign does not.
bool HasMarkup(const CStdStr& text) {
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        if (at + 1 < text.size() && (isNameChar(text[at + 1]) || text[at + 1] == '/'))
            return true;
    }
    return false;
}
