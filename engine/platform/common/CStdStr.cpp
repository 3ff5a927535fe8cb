/*
 * CStdStr's string operations and the C-locale character helpers they share. Positions are int,
 * and -1 means not found. An argument out of range gives -1 or an empty string, never the
 * exception std::string would throw. Case changes and whitespace tests touch only ASCII, so the
 * results do not depend on the process locale.
 */
#include "../CStdStr.h"

#include <cstdio>
#include <cstring>

// The six C-locale whitespace characters; a byte above 0x7F is never whitespace here.
bool isCSpace(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

// Only 'A' to 'Z' change, so bytes above 0x7F pass through unchanged whatever the locale.
char toCLower(char ch) {
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

char toCUpper(char ch) {
    return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
}

// Lower-cases both sides and compares them as signed char, so a byte above 0x7F sorts before every
// ASCII character. For example, "B" against "a" compares 'b' with 'a' and returns 1. The answer is
// only ever -1, 0 or 1.
int compareNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const signed char ca = static_cast<signed char>(toCLower(*a));
        const signed char cb = static_cast<signed char>(toCLower(*b));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        // The characters are equal here, so a NUL means both strings ended together.
        if (ca == 0)
            return 0;
    }
}

// A va_list can be walked only once, so the length is measured on a copy and args is kept for the
// real write.
void CStdStr::FormatV(const char* format, va_list args) {
    va_list probe;
    va_copy(probe, args);
    const int length = std::vsnprintf(nullptr, 0, format, probe);
    va_end(probe);
    // A negative length means vsnprintf failed, for example on an encoding error; the string is
    // then emptied rather than left unchanged.
    if (length < 0) {
        clear();
        return;
    }
    // One extra byte gives vsnprintf room for its terminator; the resize below drops it again. For
    // "%d" with 42, length is 2, the buffer is 3 bytes and the result is 2.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<size_t>(length));
    assign(std::move(text));
}

void CStdStr::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

// Same as Format but builds a new string, leaving the caller's unchanged.
CStdStr CStdStr::Formatted(const char* format, ...) {
    CStdStr result;
    va_list args;
    va_start(args, format);
    result.FormatV(format, args);
    va_end(args);
    return result;
}

// A start equal to size() is allowed and finds nothing, while a negative start or one past the end
// gives -1.
int CStdStr::Find(char ch, int start) const {
    if (start < 0 || static_cast<size_t>(start) > size())
        return -1;
    const size_t at = find(ch, static_cast<size_t>(start));
    return at == npos ? -1 : static_cast<int>(at);
}

// An empty text is found at start itself, as std::string::find does.
int CStdStr::Find(const char* text, int start) const {
    if (start < 0 || static_cast<size_t>(start) > size())
        return -1;
    const size_t at = find(text, static_cast<size_t>(start));
    return at == npos ? -1 : static_cast<int>(at);
}

int CStdStr::ReverseFind(char ch) const {
    const size_t at = rfind(ch);
    return at == npos ? -1 : static_cast<int>(at);
}

// A count past the end yields the whole string, since substr clamps it.
CStdStr CStdStr::Left(int count) const {
    if (count <= 0)
        return CStdStr();
    return CStdStr(substr(0, static_cast<size_t>(count)));
}

CStdStr CStdStr::Right(int count) const {
    if (count <= 0)
        return CStdStr();
    if (static_cast<size_t>(count) >= size())
        return *this;
    // For "abcdef" with count 2, the copy starts at 6 - 2 = 4 and gives "ef".
    return CStdStr(substr(size() - static_cast<size_t>(count)));
}

CStdStr CStdStr::Mid(int start) const {
    // A negative start counts as 0, so Mid(-3) is the whole string.
    if (start < 0)
        start = 0;
    if (static_cast<size_t>(start) >= size())
        return CStdStr();
    return CStdStr(substr(static_cast<size_t>(start)));
}

CStdStr CStdStr::Mid(int start, int count) const {
    if (start < 0)
        start = 0;
    // A count reaching past the end is clamped by substr, so Mid(4, 10) on "abcdef" gives "ef".
    if (count <= 0 || static_cast<size_t>(start) >= size())
        return CStdStr();
    return CStdStr(substr(static_cast<size_t>(start), static_cast<size_t>(count)));
}

int CStdStr::Replace(char from, char to) {
    int count = 0;
    for (char& ch : *this) {
        if (ch == from) {
            ch = to;
            ++count;
        }
    }
    return count;
}

int CStdStr::Replace(const char* from, const char* to) {
    const size_t fromLength = std::strlen(from);
    // An empty from would match at every position without end, so it replaces nothing.
    if (fromLength == 0)
        return 0;
    const size_t toLength = std::strlen(to);
    int count = 0;
    // The search resumes after the inserted text, so a replacement that contains from is never
    // matched again. For example, "a" to "aa" in "aaa" gives "aaaaaa" and a count of 3.
    for (size_t at = find(from); at != npos; at = find(from, at + toLength)) {
        replace(at, fromLength, to);
        ++count;
    }
    return count;
}

CStdStr& CStdStr::MakeLower() {
    for (char& ch : *this)
        ch = toCLower(ch);
    return *this;
}

CStdStr& CStdStr::MakeUpper() {
    for (char& ch : *this)
        ch = toCUpper(ch);
    return *this;
}

CStdStr& CStdStr::TrimLeft() {
    size_t first = 0;
    while (first < size() && isCSpace((*this)[first]))
        ++first;
    erase(0, first);
    return *this;
}

CStdStr& CStdStr::TrimRight() {
    size_t end = size();
    while (end > 0 && isCSpace((*this)[end - 1]))
        --end;
    erase(end);
    return *this;
}

// Strips only trailing copies of ch, not whitespace; an empty string stays empty.
CStdStr& CStdStr::TrimRight(char ch) {
    size_t end = size();
    while (end > 0 && (*this)[end - 1] == ch)
        --end;
    erase(end);
    return *this;
}

// Trimming the right side first means TrimLeft then scans a string that is no longer than before.
CStdStr& CStdStr::Trim() {
    TrimRight();
    return TrimLeft();
}

// A null other compares like an empty string, so any non-empty string answers 1.
int CStdStr::CompareNoCase(const char* other) const {
    // Embedded NULs end the comparison as they would for a C string.
    return compareNoCase(c_str(), other ? other : "");
}
