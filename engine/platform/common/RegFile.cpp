/*
 * Reads and edits a registry export text so that every line it does not change keeps its exact
 * bytes. parse splits the input into physical lines, either UTF-16LE after an FF FE mark or ANSI,
 * and stores each entry's raw bytes in m_entries. Key names go into m_keys in folded canonical
 * form, and entries refer to them by index. hasKey and findValue walk the entries from the end, so
 * a later line wins and a later key deletion hides everything before it. setValue rewrites a value
 * in place, inserts it into the key's last block, or appends a new block. serialize joins the raw
 * bytes back together.
 */
#include "RegFile.h"

#include <cstring>
#include <cwctype>
#include <utility>

#include "../CodePage.h"
#include "../RegistryApi.h"

namespace common {
namespace {

const char16_t kVersion5[] = u"Windows Registry Editor Version 5.00";
const char16_t kRegedit4[] = u"REGEDIT4";
// knownRoot compares folded text against these names, so they must stay upper case.
// HKEY_CLASSES_ROOT is left out because canonicalKey rewrites it under HKEY_LOCAL_MACHINE.
const char16_t* const kRoots[] = {u"HKEY_LOCAL_MACHINE", u"HKEY_CURRENT_USER", u"HKEY_USERS",
                                  u"HKEY_CURRENT_CONFIG"};

bool isBlank(char16_t ch) {
    return ch == u' ' || ch == u'\t';
}

size_t skipBlanks(const std::u16string& text, size_t at) {
    while (at < text.size() && isBlank(text[at]))
        ++at;
    return at;
}

bool onlyBlanksFrom(const std::u16string& text, size_t at) {
    return skipBlanks(text, at) == text.size();
}

void trimRight(std::u16string& text) {
    while (!text.empty() && isBlank(text.back()))
        text.pop_back();
}

// ASCII folds by arithmetic, independent of any locale. Other units go through towupper, and the
// unit is kept unchanged when the result does not fit in 16 bits.
char16_t foldUnit(char16_t ch) {
    if (ch >= u'a' && ch <= u'z')
        return static_cast<char16_t>(ch - (u'a' - u'A'));
    if (ch < 0x80)
        return ch;
    const wint_t upper = std::towupper(static_cast<wint_t>(ch));
    return upper <= 0xFFFF ? static_cast<char16_t>(upper) : ch;
}

// word is ASCII. Running past the end of text counts as a mismatch.
bool startsWithNoCase(const std::u16string& text, size_t at, const char* word) {
    for (; *word; ++word, ++at) {
        if (at >= text.size() || foldUnit(text[at]) != foldUnit(static_cast<char16_t>(*word)))
            return false;
    }
    return true;
}

int hexDigit(char16_t ch) {
    if (ch >= u'0' && ch <= u'9')
        return ch - u'0';
    if (ch >= u'a' && ch <= u'f')
        return ch - u'a' + 10;
    if (ch >= u'A' && ch <= u'F')
        return ch - u'A' + 10;
    return -1;
}

// Up to maxDigits hexadecimal digits at `at`; false when there is none.
bool readHex(const std::u16string& text, size_t& at, size_t maxDigits, unsigned& value) {
    value = 0;
    size_t digits = 0;
    // The digit cap matters: dword: reads at most 8 digits, so a ninth digit is left over and
    // makes onlyBlanksFrom fail. Byte lists read at most 2 digits per item.
    while (digits < maxDigits && at < text.size() && hexDigit(text[at]) >= 0) {
        value = value * 16 + static_cast<unsigned>(hexDigit(text[at++]));
        ++digits;
    }
    return digits > 0;
}

// Produces lower-case digits, zero-padded to width. For example, hexText(0x1a, 8) gives
// "0000001a", and the do-while makes a value of 0 give "0" even with width 1.
std::u16string hexText(unsigned value, int width) {
    static const char16_t digits[] = u"0123456789abcdef";
    std::u16string text;
    do {
        text.insert(text.begin(), digits[value & 15u]);
        value >>= 4;
    } while (value != 0 || static_cast<int>(text.size()) < width);
    return text;
}

// A quoted text starting at `at` ('"'); only \\ and \" are escapes.
bool readQuoted(const std::u16string& text, size_t& at, std::u16string& out) {
    out.clear();
    for (++at; at < text.size(); ++at) {
        const char16_t ch = text[at];
        if (ch == u'"') {
            ++at;
            return true;
        }
        // A backslash before any other character, or at the end of the text, is kept literally.
        // Reaching the end without a closing quote returns false.
        if (ch == u'\\' && at + 1 < text.size() && (text[at + 1] == u'\\' || text[at + 1] == u'"'))
            ++at;
        out += text[at];
    }
    return false;
}

// The inverse of readQuoted: only backslash and quote are prefixed with a backslash.
std::u16string escape(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t ch : text) {
        if (ch == u'\\' || ch == u'"')
            out += u'\\';
        out += ch;
    }
    return out;
}

bool hasLineBreak(const std::u16string& text) {
    return text.find_first_of(u"\r\n") != std::u16string::npos;
}

// The root is the text before the first backslash. foldedKey must already be folded for the
// comparison to match.
bool knownRoot(const std::u16string& foldedKey) {
    const std::u16string root = foldedKey.substr(0, foldedKey.find(u'\\'));
    for (const char16_t* name : kRoots) {
        if (root == name)
            return true;
    }
    return false;
}

enum class DataResult { Value, Deletion, Bad };

// Items are at most two hex digits, separated by commas with optional blanks. An empty list or a
// trailing comma still gives Value, so "01, ab," yields the bytes 01 AB.
DataResult readHexList(const std::u16string& text, size_t at, std::string& bytes) {
    for (;;) {
        at = skipBlanks(text, at);
        if (at == text.size())
            return DataResult::Value;
        unsigned byte = 0;
        if (!readHex(text, at, 2, byte))
            return DataResult::Bad;
        bytes += static_cast<char>(byte);
        at = skipBlanks(text, at);
        if (at == text.size())
            return DataResult::Value;
        if (text[at++] != u',')
            return DataResult::Bad;
    }
}

// The data after "=": a quoted text, dword:, hex:, hex(N): or - (a deletion).
DataResult readData(const std::u16string& text, size_t at, RegFormat format, RegData& data) {
    // A quoted text becomes string-type data as UTF-16LE bytes with a terminating null added, so
    // "ab" becomes the six bytes 61 00 62 00 00 00.
    if (at < text.size() && text[at] == u'"') {
        std::u16string value;
        if (!readQuoted(text, at, value) || !onlyBlanksFrom(text, at))
            return DataResult::Bad;
        value += u'\0';
        data = {platform::kRegString, toUtf16Bytes(value)};
        return DataResult::Value;
    }
    if (at < text.size() && text[at] == u'-')
        return onlyBlanksFrom(text, at + 1) ? DataResult::Deletion : DataResult::Bad;
    if (startsWithNoCase(text, at, "dword:")) {
        at += 6;
        unsigned number = 0;
        if (!readHex(text, at, 8, number) || !onlyBlanksFrom(text, at))
            return DataResult::Bad;
        data.type = platform::kRegDword;
        data.bytes.clear();
        // Stored little-endian: dword:00000102 gives the bytes 02 01 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            data.bytes += static_cast<char>((number >> shift) & 0xFFu);
        return DataResult::Value;
    }
    if (!startsWithNoCase(text, at, "hex"))
        return DataResult::Bad;
    at += 3;
    data.type = platform::kRegBinary;
    if (at < text.size() && text[at] == u'(') {
        ++at;
        // hex(N): reads N as hexadecimal straight into data.type, so hex(7): gives type 7. A plain
        // hex: keeps the binary type.
        if (!readHex(text, at, 8, data.type) || at >= text.size() || text[at] != u')')
            return DataResult::Bad;
        ++at;
    }
    if (at >= text.size() || text[at++] != u':')
        return DataResult::Bad;
    data.bytes.clear();
    const DataResult result = readHexList(text, at, data.bytes);
    // REGEDIT4 gives texts in hex as ANSI bytes; the store holds them as UTF-16.
    if (result == DataResult::Value && format == RegFormat::Regedit4)
        data.bytes = dataFromAnsi(data.type, data.bytes);
    return result;
}

// The value's name ("name" or @) and the position of its data after "=".
bool readName(const std::u16string& text, size_t at, std::u16string& name, size_t& dataAt) {
    name.clear();
    if (at < text.size() && text[at] == u'@')
        ++at;
    else if (at >= text.size() || text[at] != u'"' || !readQuoted(text, at, name))
        return false;
    at = skipBlanks(text, at);
    if (at >= text.size() || text[at] != u'=')
        return false;
    dataAt = skipBlanks(text, at + 1);
    return true;
}

// ASCII is the same in every ANSI code page; only other bytes need iconv.
std::u16string ansiLineToWide(const std::string& line) {
    // Any byte of 0x80 or more sends the whole line through the code page conversion. Pure ASCII
    // widens unit by unit.
    for (char ch : line) {
        if (static_cast<unsigned char>(ch) >= 0x80)
            return platform::ansiToWide(CStdStr(line));
    }
    return std::u16string(line.begin(), line.end());
}

} // namespace

// Writes the low byte first, so u'A' becomes 41 00.
std::string toUtf16Bytes(const std::u16string& text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

std::u16string fromUtf16Bytes(const std::string& bytes) {
    // An odd trailing byte is dropped.
    std::u16string text(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                        static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    }
    return text;
}

bool isTextType(unsigned type) {
    return type == platform::kRegString || type == platform::kRegExpandString ||
           type == platform::kRegMultiString;
}

std::string dataFromAnsi(unsigned type, const std::string& data) {
    // Only the three text types are converted; data of any other type passes through unchanged.
    return isTextType(type) ? toUtf16Bytes(platform::ansiToWide(CStdStr(data))) : data;
}

std::string dataToAnsi(unsigned type, const std::string& data) {
    return isTextType(type) ? std::string(platform::wideToAnsi(fromUtf16Bytes(data))) : data;
}

// candidate must equal key or continue with a backslash right after it. So "A\\B\\C" is below
// "A\\B", but "A\\BC" is not.
bool isKeyOrBelow(const std::u16string& candidate, const std::u16string& key) {
    return candidate.compare(0, key.size(), key) == 0 &&
           (candidate.size() == key.size() || candidate[key.size()] == u'\\');
}

std::u16string foldCase(const std::u16string& text) {
    std::u16string folded(text);
    for (char16_t& ch : folded)
        ch = foldUnit(ch);
    return folded;
}

// Empty components are dropped, so repeated, leading and trailing backslashes vanish. A leading
// HKEY_CLASSES_ROOT, in any case, is rewritten, so "\\hkey_classes_root\\\\.txt\\" becomes
// "HKEY_LOCAL_MACHINE\\Software\\Classes\\.txt". Other components keep their case.
std::u16string canonicalKey(const std::u16string& key) {
    std::u16string canonical;
    size_t at = 0;
    while (at <= key.size()) {
        size_t end = key.find(u'\\', at);
        if (end == std::u16string::npos)
            end = key.size();
        std::u16string component = key.substr(at, end - at);
        if (!component.empty()) {
            if (canonical.empty() && foldCase(component) == u"HKEY_CLASSES_ROOT")
                component = u"HKEY_LOCAL_MACHINE\\Software\\Classes";
            if (!canonical.empty())
                canonical += u'\\';
            canonical += component;
        }
        at = end + 1;
    }
    return canonical;
}

// The physical lines of the file with their line ends, decoded on demand.
struct RegFile::Lines {
    const std::string& bytes;
    bool utf16;
    std::vector<std::pair<size_t, size_t>> spans; // [begin, end) with the line end

    // start skips the FF FE mark. In UTF-16 a line end is the unit 0A 00 at an even distance from
    // start. Each span includes its line end, and a final line without one is kept too, so the
    // spans together cover every byte after start.
    Lines(const std::string& source, size_t start, bool wide) : bytes(source), utf16(wide) {
        const size_t unit = utf16 ? 2 : 1;
        size_t begin = start;
        for (size_t at = start; at + unit <= bytes.size(); at += unit) {
            if (bytes[at] == '\n' && (!utf16 || bytes[at + 1] == '\0')) {
                spans.emplace_back(begin, at + unit);
                begin = at + unit;
            }
        }
        if (begin < bytes.size())
            spans.emplace_back(begin, bytes.size());
    }

    size_t count() const { return spans.size(); }
    std::string raw(size_t i) const {
        return bytes.substr(spans[i].first, spans[i].second - spans[i].first);
    }
    // Strips one LF and then one CR from the decoded line.
    std::u16string text(size_t i) const {
        const std::string line = raw(i);
        std::u16string text = utf16 ? fromUtf16Bytes(line) : ansiLineToWide(line);
        if (!text.empty() && text.back() == u'\n')
            text.pop_back();
        if (!text.empty() && text.back() == u'\r')
            text.pop_back();
        return text;
    }
    // Reports the line's own ending, CRLF or LF, or empty for a last line without one.
    std::u16string lineEnd(size_t i) const {
        const std::string line = raw(i);
        const size_t unit = utf16 ? 2 : 1;
        if (line.size() < unit || line[line.size() - unit] != '\n')
            return u"";
        return line.size() >= 2 * unit && line[line.size() - 2 * unit] == '\r' ? u"\r\n" : u"\n";
    }
};

// Parsing no bytes sets up a new UTF-16, version 5 file holding only a header line and a blank
// line.
RegFile::RegFile() {
    std::string problem;
    parse(std::string(), problem);
}

bool RegFile::parse(const std::string& bytes, std::string& problem) {
    // The odd-size check fails before any member is reset.
    const bool utf16 = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
    if (utf16 && bytes.size() % 2 != 0) {
        problem = "it ends inside a UTF-16 character";
        return false;
    }
    const Lines lines(bytes, utf16 ? 2 : 0, utf16);
    // Empty input counts as UTF-16, so a new file gets the FF FE mark when serialized.
    m_encoding = utf16 || bytes.empty() ? RegEncoding::Utf16 : RegEncoding::Ansi;
    m_format = RegFormat::Version5;
    m_newline = u"\r\n";
    m_keys.clear();
    m_entries.clear();
    m_unreadableLines = 0;
    m_firstUnreadableLine = 0;
    // Also reached for input holding only the FF FE mark.
    if (lines.count() == 0) {
        m_entries.push_back({Kind::Other, -1, encode(kVersion5 + m_newline), u"", {}});
        m_entries.push_back({Kind::Other, -1, encode(m_newline), u"", {}});
        return true;
    }
    std::u16string header = lines.text(0);
    trimRight(header);
    if (header != kVersion5 && header != kRegedit4) {
        problem = "it does not begin with \"Windows Registry Editor Version 5.00\" or \"REGEDIT4\"";
        return false;
    }
    m_format = header == kVersion5 ? RegFormat::Version5 : RegFormat::Regedit4;
    // Lines added later copy the header's line end. A header with none keeps CRLF.
    if (!lines.lineEnd(0).empty())
        m_newline = lines.lineEnd(0);
    m_entries.push_back({Kind::Other, -1, lines.raw(0), u"", {}});
    parseEntries(lines);
    return true;
}

void RegFile::parseEntries(const Lines& lines) {
    int currentKey = -1;
    bool inBlock = false;
    for (size_t index = 1; index < lines.count(); ++index) {
        const size_t first = index;
        Entry entry;
        LineSort sort = parseEntry(lines, index, currentKey, entry);
        if (entry.kind == Kind::Key || entry.kind == Kind::KeyDeletion) {
            // A key deletion closes the current key: values after it are Ignored but not counted
            // unreadable. parseKey marks even a broken header as Key, so it too starts a new
            // block.
            currentKey = entry.kind == Kind::Key ? entry.keyId : -1;
            inBlock = true;
        } else if (sort == LineSort::Ignored && !inBlock) {
            sort = LineSort::Unreadable; // a value before any key
        }
        if (sort == LineSort::Unreadable && m_unreadableLines++ == 0)
            m_firstUnreadableLine = static_cast<int>(first) + 1;
        m_entries.push_back(std::move(entry));
    }
}

// A key or a named value can never be hex digits going on: a damaged value's run of
// backslashes stops there instead of taking in what follows, a key added by a write among it.
bool startsAnEntry(const std::u16string& line) {
    // Used to end a hex continuation: a line starting with [, " or @ after blanks is taken as a
    // new entry.
    const size_t at = skipBlanks(line, 0);
    return at < line.size() && (line[at] == u'[' || line[at] == u'"' || line[at] == u'@');
}

// One entry from the line at `index` on; a hex value continued with a
// trailing backslash takes the following lines too.
RegFile::LineSort RegFile::parseEntry(const Lines& lines, size_t& index, int currentKey,
                                      Entry& entry) {
    entry.raw = lines.raw(index);
    std::u16string text = lines.text(index);
    const size_t at = skipBlanks(text, 0);
    // Blank lines and ;-comments are kept only for their raw bytes.
    if (at == text.size() || text[at] == u';')
        return LineSort::Used;
    if (text[at] == u'[') {
        // Trailing blanks are trimmed so they do not hide the closing ].
        trimRight(text);
        return parseKey(text, at, entry);
    }
    std::u16string name;
    size_t dataAt = 0;
    if (!readName(text, at, name, dataAt))
        return LineSort::Unreadable;
    // Only hex data continues. While the trimmed text ends in a backslash and the next line does
    // not start an entry, the backslash is dropped, the next line is appended without its leading
    // blanks, and raw grows to cover it. For example, "\"a\"=hex:01,\\" followed by "  02" reads
    // as hex:01,02.
    if (startsWithNoCase(text, dataAt, "hex")) {
        // Trimmed in place: a value may run over many thousand lines.
        for (trimRight(text); !text.empty() && text.back() == u'\\' && index + 1 < lines.count() &&
                              !startsAnEntry(lines.text(index + 1));
             trimRight(text)) {
            text.pop_back();
            const std::u16string next = lines.text(++index);
            text.append(next, skipBlanks(next, 0), std::u16string::npos);
            entry.raw += lines.raw(index);
        }
        if (!text.empty() && text.back() == u'\\')
            text.pop_back(); // continued past the end of the file
    }
    RegData data;
    const DataResult result = readData(text, dataAt, m_format, data);
    if (result == DataResult::Bad)
        return LineSort::Unreadable;
    // A well-formed value with no open key yields Ignored; parseEntries turns this into Unreadable
    // before the first block.
    if (currentKey < 0)
        return LineSort::Ignored;
    entry.kind = result == DataResult::Deletion ? Kind::ValueDeletion : Kind::Value;
    entry.keyId = currentKey;
    entry.foldedName = foldCase(name);
    entry.data = std::move(data);
    return LineSort::Used;
}

// A block header; an unknown root or a broken header opens a block whose
// values are not used, so none is taken for another key.
RegFile::LineSort RegFile::parseKey(const std::u16string& line, size_t at, Entry& entry) {
    // kind is set before any check, so even an unreadable header closes the previous block in
    // parseEntries.
    entry.kind = Kind::Key;
    if (line.back() != u']')
        return LineSort::Unreadable;
    // at points at '['. This drops it and the final ']', leaving a leading '-' to mark a deletion.
    std::u16string inner = line.substr(at + 1, line.size() - at - 2);
    if (!inner.empty() && inner[0] == u'-') {
        entry.kind = Kind::KeyDeletion;
        inner.erase(0, 1);
    }
    const std::u16string key = canonicalKey(inner);
    if (!knownRoot(foldCase(key)))
        return LineSort::Unreadable;
    // Each header adds a new m_keys slot, even for a key already seen. Lookups compare the folded
    // strings, never the ids.
    entry.keyId = addKey(key);
    return LineSort::Used;
}

int RegFile::addKey(const std::u16string& key) {
    m_keys.push_back(foldCase(canonicalKey(key)));
    return static_cast<int>(m_keys.size()) - 1;
}

// Untouched entries come back byte for byte. The FF FE mark is added again because the parsed
// lines began after it.
std::string RegFile::serialize() const {
    size_t size = m_encoding == RegEncoding::Utf16 ? 2 : 0;
    for (const Entry& entry : m_entries)
        size += entry.raw.size();
    std::string bytes;
    bytes.reserve(size);
    if (m_encoding == RegEncoding::Utf16)
        bytes = "\xFF\xFE";
    for (const Entry& entry : m_entries)
        bytes += entry.raw;
    return bytes;
}

bool RegFile::removes(const Entry& entry, const std::u16string& foldedKey) const {
    // A key deletion removes the key and every key below it.
    return entry.kind == Kind::KeyDeletion && entry.keyId >= 0 &&
           isKeyOrBelow(foldedKey, m_keys[static_cast<size_t>(entry.keyId)]);
}

bool RegFile::hasKey(const std::u16string& key) const {
    const std::u16string folded = foldCase(canonicalKey(key));
    // Walking backwards, the last header naming this key or any key below it proves the key
    // exists. A deletion of the key or one of its ancestors met first means it does not: [-A]
    // after [A\\B] makes hasKey("A\\B") false.
    for (size_t i = m_entries.size(); i-- > 0;) {
        const Entry& entry = m_entries[i];
        if (entry.kind == Kind::Key && entry.keyId >= 0 &&
            isKeyOrBelow(m_keys[static_cast<size_t>(entry.keyId)], folded))
            return true;
        if (removes(entry, folded))
            return false;
    }
    return false;
}

// The last value or value deletion for the name, -1 when there is none or
// the key was removed after it.
int RegFile::findValueEntry(const std::u16string& foldedKey,
                            const std::u16string& foldedName) const {
    for (size_t i = m_entries.size(); i-- > 0;) {
        const Entry& entry = m_entries[i];
        // Value and value-deletion entries always carry a keyId of 0 or more, because parseEntry
        // sets them only under an open key and setValue reuses one.
        if ((entry.kind == Kind::Value || entry.kind == Kind::ValueDeletion) &&
            entry.foldedName == foldedName && m_keys[static_cast<size_t>(entry.keyId)] == foldedKey)
            return static_cast<int>(i);
        if (removes(entry, foldedKey))
            return -1;
    }
    return -1;
}

const RegData* RegFile::findValue(const std::u16string& key, const std::u16string& name) const {
    const int index = findValueEntry(foldCase(canonicalKey(key)), foldCase(name));
    // A last entry that is a value deletion also gives nullptr. The returned pointer points into
    // m_entries, so a later setValue or parse can invalidate it.
    if (index < 0 || m_entries[static_cast<size_t>(index)].kind != Kind::Value)
        return nullptr;
    return &m_entries[static_cast<size_t>(index)].data;
}

// After the last value line of the key's last block (or after its header);
// 0 when no block names the key since it was last removed.
size_t RegFile::insertionPoint(const std::u16string& foldedKey) const {
    // Only the key's last header counts. The forward scan stops at the next header and returns the
    // point just after the block's last value line, so trailing comments and blank lines stay
    // after the new value. 0 cannot be a real point, because entry 0 is the file header.
    for (size_t header = m_entries.size(); header-- > 0;) {
        const Entry& entry = m_entries[header];
        if (removes(entry, foldedKey))
            return 0;
        if (entry.kind != Kind::Key || entry.keyId < 0 ||
            m_keys[static_cast<size_t>(entry.keyId)] != foldedKey)
            continue;
        size_t point = header + 1;
        for (size_t i = header + 1; i < m_entries.size() && m_entries[i].kind != Kind::Key &&
                                    m_entries[i].kind != Kind::KeyDeletion;
             ++i) {
            if (m_entries[i].kind == Kind::Value || m_entries[i].kind == Kind::ValueDeletion)
                point = i + 1;
        }
        return point;
    }
    return 0;
}

bool RegFile::setValue(const std::u16string& key, const std::u16string& name, const RegData& data) {
    // A name with a line break could not be written on one line, so it is refused.
    if (hasLineBreak(name))
        return false;
    const std::u16string canonical = canonicalKey(key);
    const std::u16string foldedKey = foldCase(canonical);
    const int existing = findValueEntry(foldedKey, foldCase(name));
    // An existing value or value deletion is rewritten in place, keeping its key id; a deletion
    // thus becomes a value again.
    if (existing >= 0) {
        Entry& entry = m_entries[static_cast<size_t>(existing)];
        entry = valueEntry(entry.keyId, name, data);
        return true;
    }
    const size_t point = insertionPoint(foldedKey);
    if (point > 0) {
        // Without this, a previous line lacking a line end, such as the file's last line, would
        // run into the new one.
        terminate(m_entries[point - 1]);
        const int keyId = m_entries[point - 1].keyId; // the header's or its last value's
        m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(point),
                         valueEntry(keyId, name, data));
        return true;
    }
    // With no usable block, a new one is appended after a blank separator line, unless the file
    // already ends with exactly one. The header uses the canonical key with its case kept.
    terminate(m_entries.back());
    const std::string blank = encode(m_newline);
    if (m_entries.back().raw != blank)
        m_entries.push_back({Kind::Other, -1, blank, u"", {}});
    const int keyId = addKey(canonical);
    m_entries.push_back({Kind::Key, keyId, encode(u"[" + canonical + u"]" + m_newline), u"", {}});
    m_entries.push_back(valueEntry(keyId, name, data));
    return true;
}

RegFile::Entry RegFile::valueEntry(int keyId, const std::u16string& name,
                                   const RegData& data) const {
    return {Kind::Value, keyId, encode(valueText(name, data)), foldCase(name), data};
}

// The value's line(s) as regedit writes them: a quoted text when it is a
// plain one line text the file's encoding can hold, dword: for four bytes,
// else hex, wrapped with continuation lines.
std::u16string RegFile::valueText(const std::u16string& name, const RegData& data) const {
    // An empty name is written as @.
    std::u16string text = name.empty() ? u"@=" : u"\"" + escape(name) + u"\"=";
    // Written as a quoted text only when the bytes are whole UTF-16 units ending in one null, with
    // no other null and no line break. An ANSI file additionally needs the text to survive the
    // trip through the code page unchanged. For example, 61 00 62 00 00 00 becomes "ab".
    if (data.type == platform::kRegString && data.bytes.size() >= 2 && data.bytes.size() % 2 == 0) {
        std::u16string value = fromUtf16Bytes(data.bytes);
        value.pop_back();
        const bool plain = data.bytes.substr(data.bytes.size() - 2) == std::string(2, '\0') &&
                           value.find(u'\0') == std::u16string::npos && !hasLineBreak(value);
        if (plain && (m_encoding == RegEncoding::Utf16 ||
                      platform::ansiToWide(platform::wideToAnsi(value)) == value))
            return text + u"\"" + escape(value) + u"\"" + m_newline;
    }
    if (data.type == platform::kRegDword && data.bytes.size() == 4) {
        unsigned number = 0;
        for (int i = 3; i >= 0; --i)
            number = number << 8 | static_cast<unsigned char>(data.bytes[static_cast<size_t>(i)]);
        // Reverses the little-endian storage: the bytes 02 01 00 00 are written as dword:00000102.
        return text + u"dword:" + hexText(number, 8) + m_newline;
    }
    // Any type other than binary is named in hex with at least one digit, such as hex(7):.
    text += data.type == platform::kRegBinary ? u"hex:" : u"hex(" + hexText(data.type, 1) + u"):";
    std::string bytes = data.bytes;
    // Mirrors readData: a REGEDIT4 file holds texts given in hex as ANSI bytes.
    if (m_format == RegFormat::Regedit4)
        bytes = dataToAnsi(data.type, bytes);
    size_t column = text.size();
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::u16string item = hexText(static_cast<unsigned char>(bytes[i]), 2);
        if (i + 1 < bytes.size())
            item += u',';
        // Wraps before any item that would pass column 77, counting from the start of the line
        // including the name. Continuation lines start with two blanks, and the first item is
        // never wrapped.
        if (i > 0 && column + item.size() > 77) {
            text += u"\\" + m_newline + u"  ";
            column = 2;
        }
        text += item;
        column += item.size();
    }
    return text + m_newline;
}

std::string RegFile::encode(const std::u16string& text) const {
    // An ANSI file gets its text through the code page conversion.
    return m_encoding == RegEncoding::Utf16 ? toUtf16Bytes(text) : platform::wideToAnsi(text);
}

bool RegFile::endsWithLineEnd(const std::string& raw) const {
    // In UTF-16 the last unit must be 0A 00.
    if (m_encoding == RegEncoding::Utf16)
        return raw.size() >= 2 && raw[raw.size() - 2] == '\n' && raw.back() == '\0';
    return !raw.empty() && raw.back() == '\n';
}

void RegFile::terminate(Entry& entry) const {
    if (!endsWithLineEnd(entry.raw))
        entry.raw += encode(m_newline);
}

} // namespace common
