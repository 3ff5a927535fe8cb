/*
 * Compiles a pattern once into tokens and matches names against them by memoized recursion.
 * translatePattern picks each character's token by looking at the character after it: a * before a
 * period becomes DosStar, a period before *, ? or the end becomes DosDot, and every ? becomes
 * DosQuestion. NameMatcher then walks pattern and name positions together and stores each (part,
 * position) answer, so each pair is decided at most once.
 */
#include "WildcardPattern.h"

#include "../CStdStr.h"

namespace platform {
namespace {

using Token = WildcardPattern::Token;
using PatternPart = WildcardPattern::Part;

std::vector<PatternPart> translatePattern(const std::string& pattern) {
    std::vector<PatternPart> parts;
    for (size_t at = 0; at < pattern.size(); ++at) {
        const char ch = pattern[at];
        const char following = at + 1 < pattern.size() ? pattern[at + 1] : '\0';
        if (ch == '*')
            parts.push_back({following == '.' ? Token::DosStar : Token::Star, ch});
        else if (ch == '?')
            parts.push_back({Token::DosQuestion, ch});
        else if (ch == '.' && (following == '*' || following == '?' || following == '\0'))
            parts.push_back({Token::DosDot, ch});
        else
            parts.push_back({Token::Literal, ch});
    }
    return parts;
}

class NameMatcher {
public:
    NameMatcher(const std::vector<PatternPart>& pattern, const std::string& name)
        : m_pattern(pattern), m_name(name), m_lastDot(name.rfind('.')),
          m_memo((pattern.size() + 1) * (name.size() + 1), Unknown) {}

    bool matches() { return matchFrom(0, 0); }

private:
    enum : char { Unknown, No, Yes };

    bool matchFrom(size_t p, size_t n) {
        char& memo = m_memo[p * (m_name.size() + 1) + n];
        if (memo == Unknown)
            memo = compute(p, n) ? Yes : No;
        return memo == Yes;
    }

    bool compute(size_t p, size_t n) {
        if (p == m_pattern.size())
            return n == m_name.size();
        const bool atEnd = n == m_name.size();
        const PatternPart& part = m_pattern[p];
        switch (part.token) {
        case Token::Star:
            return matchFrom(p + 1, n) || (!atEnd && matchFrom(p, n + 1));
        case Token::DosStar:
            // Example: "*.txt" against "a.b.txt" gives a DosStar and the literals ".txt". The star
            // may take "a.b" but cannot step over index 3, the last period, so only that period
            // can meet the literal.
            return matchFrom(p + 1, n) || (!atEnd && n != m_lastDot && matchFrom(p, n + 1));
        case Token::DosQuestion:
            // With "a?.txt" against "a.txt", the ? meets the period and matches nothing.
            if (atEnd || m_name[n] == '.')
                return matchFrom(p + 1, n);
            return matchFrom(p + 1, n + 1);
        case Token::DosDot:
            if (atEnd)
                return matchFrom(p + 1, n);
            return m_name[n] == '.' && matchFrom(p + 1, n + 1);
        case Token::Literal:
            return !atEnd && toCLower(m_name[n]) == toCLower(part.ch) && matchFrom(p + 1, n + 1);
        }
        return false;
    }

    const std::vector<PatternPart>& m_pattern;
    const std::string& m_name;
    const size_t m_lastDot;
    std::vector<char> m_memo;
};

} // namespace

WildcardPattern::WildcardPattern(const std::string& pattern) : m_parts(translatePattern(pattern)) {}

bool WildcardPattern::matches(const std::string& name) const {
    return NameMatcher(m_parts, name).matches();
}

} // namespace platform
