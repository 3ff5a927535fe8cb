/*
 * Splits a Windows command line into the program and its arguments. splitCommandLine skips leading
 * blanks, takes the first word with takeProgram, where quotes only group blanks, and then takes
 * each further word with takeArgument, which applies the backslash and quote rules. Blanks between
 * words are skipped after every word. An empty or all-blank line gives an empty vector.
 */
#include "../Process.h"

// How a Windows command line splits into a program and its arguments: the
// same reading on every platform.
namespace platform {
namespace {

bool isBlank(char ch) {
    return ch == ' ' || ch == '\t';
}

size_t skipBlanks(const CStdStr& line, size_t at) {
    while (at < line.size() && isBlank(line[at]))
        ++at;
    return at;
}

// The program name knows no backslash rules: its quotes only group blanks.
size_t takeProgram(const CStdStr& line, size_t at, CStdStr& program) {
    // A program that starts with a single quote is grouped by single quotes; any other start uses
    // double quotes. The quote characters themselves are dropped.
    const char quote = line[at] == '\'' ? '\'' : '"';
    bool quoted = false;
    for (; at < line.size(); ++at) {
        const char ch = line[at];
        if (ch == quote)
            quoted = !quoted;
        else if (!quoted && isBlank(ch))
            break;
        else
            program += ch;
    }
    return at;
}

size_t takeArgument(const CStdStr& line, size_t at, CStdStr& argument) {
    bool quoted = false;
    while (at < line.size()) {
        size_t backslashes = 0;
        while (at < line.size() && line[at] == '\\') {
            ++backslashes;
            ++at;
        }
        // 2n backslashes before a quote give n backslashes and the quote opens or closes quoting.
        // 2n+1 give n backslashes and a literal quote, so \\\" yields \".
        if (at < line.size() && line[at] == '"') {
            argument.append(backslashes / 2, '\\');
            if (backslashes % 2 == 1) {
                argument += '"';
                ++at;
            } else if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
                argument += '"';
                at += 2;
            } else {
                quoted = !quoted;
                ++at;
            }
            continue;
        }
        // Backslashes not followed by a quote are kept exactly as written.
        argument.append(backslashes, '\\');
        // A blank outside quotes ends the word and is left for skipBlanks.
        if (at >= line.size() || (!quoted && isBlank(line[at])))
            break;
        argument += line[at++];
    }
    return at;
}

} // namespace

std::vector<CStdStr> splitCommandLine(const CStdStr& commandLine) {
    std::vector<CStdStr> words;
    size_t at = skipBlanks(commandLine, 0);
    if (at >= commandLine.size())
        return words;
    words.emplace_back();
    at = skipBlanks(commandLine, takeProgram(commandLine, at, words.back()));
    while (at < commandLine.size()) {
        words.emplace_back();
        at = skipBlanks(commandLine, takeArgument(commandLine, at, words.back()));
    }
    return words;
}

} // namespace platform
