#pragma once
// A wildcard pattern matched against one name as Windows matches it: every ?
// may stand for no character at a period or the end of the name, a period
// before a wildcard or at the end may stand for the end of the name, and a *
// before a period does not swallow the name's last period. So "*.*" matches
// every name and "*." the names without an extension. Letters match ignoring
// case.

#include <string>
#include <vector>

namespace platform {

class WildcardPattern {
public:
    explicit WildcardPattern(const std::string& pattern);
    bool matches(const std::string& name) const;

    enum class Token { Literal, Star, DosStar, DosQuestion, DosDot };
    struct Part {
        Token token;
        char ch;
    };

private:
    std::vector<Part> m_parts;
};

} // namespace platform
