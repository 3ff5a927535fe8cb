/*
 * Splits a text into the names between paired "%" or "$" marks, and tells a likely key from a
 * stray percent sign.
 */
#include "TextReferences.h"

namespace {

std::vector<CStdStr> pairedNames(const CStdStr& text, char mark) {
    std::vector<CStdStr> names;
    size_t position = 0;
    for (;;) {
        // Each mark pairs with the next one: "a%b%c%d" gives only "b", because the third "%" has
        // no partner, and "%%" gives an empty name.
        const size_t open = text.find(mark, position);
        if (open == std::string::npos)
            break;
        const size_t close = text.find(mark, open + 1);
        if (close == std::string::npos)
            break;
        names.push_back(text.substr(open + 1, close - open - 1));
        position = close + 1;
    }
    return names;
}

} // namespace

std::vector<CStdStr> TextReferences(const CStdStr& text) {
    return pairedNames(text, '%');
}

std::vector<CStdStr> SystemReferences(const CStdStr& text) {
    return pairedNames(text, '$');
}

bool LooksLikeTextKey(const CStdStr& name) {
    if (name.empty())
        return false;
    for (const char ch : name) {
        if (isCSpace(ch))
            return false;
    }
    return true;
}
