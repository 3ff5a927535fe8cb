#include "../CodePage.h"

#include <windows.h>

#include <climits>

namespace platform {
namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr int kFallbackCodePage = 1252;

// An unknown number is read as the western code page rather than failing.
UINT usable(int codePage) {
    return ::IsValidCodePage(static_cast<UINT>(codePage)) ? static_cast<UINT>(codePage)
                                                          : kFallbackCodePage;
}

// Code pages whose conversion to bytes takes neither flags nor a default
// character; they hold every character anyway or replace on their own.
bool takesNoFlags(UINT codePage) {
    return codePage == CP_UTF7 || codePage == CP_UTF8 || codePage == 54936 || codePage == 52936 ||
           codePage == 42 || (codePage >= 50220 && codePage <= 50229) ||
           (codePage >= 57002 && codePage <= 57011);
}

// The UTF-16 form of bytes, or false when they hold no valid character
// sequence (which UTF-8 never reports: it replaces by itself).
bool toWide(UINT codePage, const char* bytes, int size, std::u16string& units) {
    const DWORD flags = codePage == CP_UTF8 ? 0 : MB_ERR_INVALID_CHARS;
    const int needed = ::MultiByteToWideChar(codePage, flags, bytes, size, nullptr, 0);
    if (needed <= 0)
        return false;
    const size_t start = units.size();
    units.resize(start + static_cast<size_t>(needed));
    ::MultiByteToWideChar(codePage, flags, bytes, size, reinterpret_cast<wchar_t*>(&units[start]),
                          needed);
    return true;
}

// One character at a time, a byte that starts no character becoming U+FFFD:
// the system would drop it or put the code page's own default character.
std::u16string toWideReplacing(UINT codePage, const CStdStr& text) {
    std::u16string units;
    size_t at = 0;
    while (at < text.size()) {
        const bool pair =
            at + 1 < text.size() && ::IsDBCSLeadByteEx(codePage, static_cast<BYTE>(text[at]));
        const int length = pair ? 2 : 1;
        if (toWide(codePage, text.data() + at, length, units)) {
            at += static_cast<size_t>(length);
        } else {
            units += kReplacement;
            ++at;
        }
    }
    return units;
}

} // namespace

static_assert(sizeof(wchar_t) == sizeof(char16_t));

int ansiCodePage() {
    return static_cast<int>(::GetACP());
}

int fileNameCodePage() {
    return static_cast<int>(::GetACP());
}

CStdStr wideToCodePage(const std::u16string& units, int codePage) {
    if (units.empty() || units.size() > INT_MAX)
        return CStdStr();
    const UINT page = usable(codePage);
    // No best fit: a character the code page lacks becomes '?', not a look-alike.
    const DWORD flags = takesNoFlags(page) ? 0 : WC_NO_BEST_FIT_CHARS;
    const char* const defaultChar = takesNoFlags(page) ? nullptr : "?";
    const auto* wide = reinterpret_cast<const wchar_t*>(units.data());
    const int size = static_cast<int>(units.size());
    const int needed =
        ::WideCharToMultiByte(page, flags, wide, size, nullptr, 0, defaultChar, nullptr);
    if (needed <= 0)
        return CStdStr();
    std::string bytes(static_cast<size_t>(needed), '\0');
    ::WideCharToMultiByte(page, flags, wide, size, &bytes[0], needed, defaultChar, nullptr);
    return CStdStr(bytes);
}

std::u16string codePageToWide(const CStdStr& text, int codePage) {
    if (text.empty() || text.size() > INT_MAX)
        return std::u16string();
    const UINT page = usable(codePage);
    std::u16string units;
    if (toWide(page, text.data(), static_cast<int>(text.size()), units))
        return units;
    return toWideReplacing(page, text);
}

CStdStr wideToAnsi(const std::u16string& units) {
    return wideToCodePage(units, ansiCodePage());
}

std::u16string ansiToWide(const CStdStr& text) {
    return codePageToWide(text, ansiCodePage());
}

} // namespace platform
