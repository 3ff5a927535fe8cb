/*
 * Exercises the INI reader end to end: each test writes a file into a TempDir, loads it through
 * IniFile (by the path constructor or Read), and checks the parsed model through section lookup,
 * GetValue and cursor walks, while LogCapture collects the messages the reader writes. Helpers
 * turn a section's cursor into name/value pairs, either one per distinct name or one per
 * assignment, and build a UTF-16LE file image from ASCII text. One IniFile can take several Read
 * calls: a later call with true merges into the sections already there, which the override and
 * generated-name tests rely on.
 */
#include "IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "TextFile.h"

using testing_support::LogCapture;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Rewinds first and collects one pair per name through GetCurrentValue until it reports no more,
// so the result is in the section's list order and the tests compare it exactly.
Pairs distinctEntries(IniSection& section) {
    Pairs pairs;
    CStdStr name;
    CStdStr value;
    for (section.Rewind(); section.GetCurrentValue(name, value); section.Next())
        pairs.emplace_back(name, value);
    return pairs;
}

// Walks the assignments without Next's effect on the plain cursor mattering.
Pairs allAssignments(IniSection& section) {
    Pairs pairs;
    CStdStr name;
    CStdStr value;
    // There is no Rewind here, so the walk starts wherever the cursor stands; it is called on a
    // section whose cursor has not been moved. GetCurrentValueWithDups yields repeated names as
    // separate pairs.
    while (section.GetCurrentValueWithDups(name, value)) {
        pairs.emplace_back(name, value);
        section.Next();
    }
    return pairs;
}

// Starts with the FF FE byte order mark and then follows each byte with a zero byte, so "[S]"
// becomes FF FE '[' 00 'S' 00 ']' 00.
std::string utf16(const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    for (const char ch : ascii) {
        bytes += ch;
        bytes += '\0';
    }
    return bytes;
}

// Each line probes one parsing rule. SyntaxOfLinesAndHeaders shows that "[Sec] ; note" and
// "[unclosed=x" are entries of Setup and not headers, that "[setup]" reopens the first section,
// and that the last two lines end in CR LF.
const char* const kSetup = "[ Setup ]\n"
                           "; comment\n"
                           "# comment\n"
                           "\n"
                           "   App_Title = Printer driver ; not a comment  \n"
                           "Quoted=\"  two blanks  \"\n"
                           "ThreeQuotes=\"a\"b\"\n"
                           "Lone=\"\n"
                           "Half=\"open\n"
                           "Empty=\n"
                           "Bare\n"
                           "Path=C:\\a=b\n"
                           "[Sec] ; note\n"
                           "spaced name = v\n"
                           "[unclosed=x\n"
                           "[setup]\n"
                           "Later=yes\n"
                           "[Other]\r\n"
                           "App_Title=other\r\n";

} // namespace

// The read logs nothing, and only two sections result because "[setup]" folds into "Setup"
// ignoring case. The blanks inside "[ Setup ]" are trimmed from the name.
TEST(IniFileTest, SyntaxOfLinesAndHeaders) {
    TempDir dir;
    writeFile(dir.file("Setup.ini"), kSetup);
    LogCapture capture;
    IniFile ini(dir.enginePath("Setup.ini"));
    EXPECT_EQ(capture.text(), "");
    EXPECT_EQ(ini.GetFileName(), dir.enginePath("Setup.ini"));
    ASSERT_EQ(ini.GetSectionCount(), 2);
    EXPECT_EQ(ini.GetSection(0)->GetName(), "Setup");
    // FindSection ignores case and hands back the same object, so the pointers are compared.
    EXPECT_EQ(ini.FindSection("SETUP"), ini.GetSection(0));
    // Sec does not exist, because its line was read as a keyless entry of Setup.
    EXPECT_EQ(ini.FindSection("Sec"), nullptr);
    // Section and names are looked up in other spellings. A ';' after a value stays part of it and
    // surrounding blanks are trimmed. Outer quotes are stripped only as a pair, so Lone keeps its
    // single quote and Half its opening one. Only the first '=' splits name from value, and a
    // missing name gives an empty string.
    const std::pair<const char*, const char*> values[] = {
        {"app_title", "Printer driver ; not a comment"},
        {"Quoted", "  two blanks  "},
        {"ThreeQuotes", "a\"b"},
        {"Lone", "\""},
        {"Half", "\"open"},
        {"Empty", ""},
        {"Bare", ""},
        {"Path", "C:\\a=b"},
        {"[Sec] ; note", ""},
        {"spaced name", "v"},
        {"[unclosed", "x"},
        {"Later", "yes"},
        {"Missing", ""},
    };
    for (const auto& [name, value] : values)
        EXPECT_EQ(ini.GetValue("setup", name), value) << name;
    EXPECT_EQ(ini.GetValue("other", "APP_TITLE"), "other");
    // An unknown section also gives an empty string rather than a failure.
    EXPECT_EQ(ini.GetValue("nowhere", "App_Title"), "");

    // The section-level GetValue tells a present empty value from an absent name by its result,
    // and leaves the output as it was when the name is missing.
    CStdStr value = "untouched";
    EXPECT_TRUE(ini.FindSection("Setup")->GetValue("bare", value));
    EXPECT_EQ(value, "");
    value = "untouched";
    EXPECT_FALSE(ini.FindSection("Setup")->GetValue("missing", value));
    EXPECT_EQ(value, "untouched");
}

TEST(IniFileTest, MalformedLinesAreReportedWithTheirNumbersAndSkipped) {
    TempDir dir;
    writeFile(dir.file("bad.ini"), "orphan=1\n"     // 1
                                   "[Sec] ; note\n" // 2
                                   "\n"             // 3
                                   "[A]\n"          // 4
                                   "a=1\n"          // 5
                                   "[]\n"           // 6
                                   "[   ]\n"        // 7
                                   "b=2\n"          // 8
                                   "=3\n"           // 9
                                   "  = 4\n");      // 10
    const CStdStr path = dir.enginePath("bad.ini");
    LogCapture capture;
    IniFile ini(false);
    EXPECT_TRUE(ini.Read(path, false));
    // The first string is a prefix the log writes with the reader's messages. The others name the
    // path and the 1-based line in the file. contains checks substrings, so their order is not
    // checked.
    const std::string messages[] = {
        "IniFile.cpp:IniFile::Read(",
        "IniFile::Read " + path + " [line 1]: Data found that does not belong to any section\n",
        "IniFile::Read " + path + " [line 2]: Data found that does not belong to any section\n",
        "IniFile::Read " + path + " [line 6]: Empty section\n",
        "IniFile::Read " + path + " [line 7]: Empty section\n",
        "IniFile::Read " + path + " [line 9]: Could not parse name=value line\n",
        "IniFile::Read " + path + " [line 10]: Could not parse name=value line\n",
    };
    for (const std::string& message : messages)
        EXPECT_TRUE(capture.contains(message)) << message << "\n" << capture.text();
    ASSERT_EQ(ini.GetSectionCount(), 1);
    // Because the empty headers opened nothing, b=2 after them still joins A.
    EXPECT_EQ(distinctEntries(*ini.FindSection("A")), (Pairs{{"a", "1"}, {"b", "2"}}));
}

// What an observer hears is what the log says and the model keeps, with the lines.
TEST(IniFileTest, AnObserverHearsOfEveryEntryAndDroppedLineWithItsNumber) {
    // Flattens both callbacks into one string list in call order, so the whole sequence is
    // compared at once. A fault is printed as its integer value.
    struct Recorder : IniReadObserver {
        std::vector<std::string> heard;
        void OnDroppedLine(const CStdStr&, int lineNumber, const CStdStr& line,
                           IniLineFault fault) override {
            heard.push_back(std::to_string(lineNumber) + " dropped " +
                            std::to_string(static_cast<int>(fault)) + " " + line);
        }
        void OnEntry(const CStdStr&, int lineNumber, const IniSection& section, const CStdStr& name,
                     const CStdStr& value) override {
            heard.push_back(std::to_string(lineNumber) + " " + section.GetName() + "." + name +
                            "=" + value);
        }
    };
    TempDir dir;
    writeFile(dir.file("seen.ini"), "orphan=1\n[A]\n; c\na = \"1\"\n[]\n=2\n[a]\nA=3\n");
    IniFile ini(false);
    Recorder recorder;
    ini.SetReadObserver(&recorder);
    EXPECT_TRUE(ini.Read(dir.enginePath("seen.ini"), false));
    // Entries arrive with the trimmed and unquoted value and under the section's first spelling,
    // while comments and headers raise no callback. In this file, fault 0 goes with the orphan
    // line, 1 with the empty header and 2 with the line that has no name.
    EXPECT_EQ(recorder.heard,
              (std::vector<std::string>{"1 dropped 0 orphan=1", "4 A.a=1", "5 dropped 1 []",
                                        "6 dropped 2 =2", "8 A.A=3"}));
    // With the observer removed, a second, appending read adds nothing to the recorder, and A=3
    // again replaces the value of a.
    ini.SetReadObserver(nullptr);
    EXPECT_TRUE(ini.Read(dir.enginePath("seen.ini"), true));
    EXPECT_EQ(recorder.heard.size(), 5u);
    EXPECT_EQ(ini.GetValue("A", "a"), "3");
}

// In a file that is read, a later assignment to a name that differs only in case replaces the
// value but keeps the first spelling and position. On a section filled by SetValue, the
// duplicate-aware walk still yields all three assignments in order.
TEST(IniFileTest, DuplicateNamesKeepTheFirstSpellingAndTheLastValue) {
    TempDir dir;
    writeFile(dir.file("a.ini"), "[S]\nName=1\nOther=x\nNAME=2\n");
    IniFile ini(dir.enginePath("a.ini"));
    IniSection& section = *ini.FindSection("s");
    EXPECT_EQ(ini.GetValue("S", "name"), "2");
    EXPECT_EQ(distinctEntries(section), (Pairs{{"Name", "2"}, {"Other", "x"}}));
    IniSection fresh("fresh");
    fresh.SetValue("Name", "1");
    fresh.SetValue("Other", "x");
    fresh.SetValue("NAME", "2");
    EXPECT_EQ(allAssignments(fresh), (Pairs{{"Name", "1"}, {"Other", "x"}, {"NAME", "2"}}));
    // Rewind reports whether there is an entry to point at: true here, false for an empty section.
    EXPECT_TRUE(fresh.Rewind());
    EXPECT_FALSE(IniSection("empty").Rewind());
}

// Common.nls is appended. Its [texts] merges into Texts, b=common overrides B but keeps the
// spelling B and its place, C goes to the end, and [New] becomes a second section.
TEST(IniFileTest, LaterFilesOverrideAndAppend) {
    TempDir dir;
    writeFile(dir.file("lang.nls"), "[Texts]\nA=lang\nB=lang\n");
    writeFile(dir.file("Common.nls"), "[texts]\nb=common\nC=common\n[New]\nx=1\n");
    IniFile ini(false);
    ASSERT_TRUE(ini.Read(dir.enginePath("lang.nls"), false));
    ASSERT_TRUE(ini.Read(dir.enginePath("Common.nls"), true));
    EXPECT_EQ(ini.GetSectionCount(), 2);
    EXPECT_EQ(distinctEntries(*ini.FindSection("Texts")),
              (Pairs{{"A", "lang"}, {"B", "common"}, {"C", "common"}}));

    LogCapture capture;
    const CStdStr missing = dir.enginePath("OEM.nls");
    // A failed appending read returns false and logs the path, and the model stays as it was.
    EXPECT_FALSE(ini.Read(missing, true));
    EXPECT_TRUE(capture.contains(missing + " could not be opened for read.\n"));
    EXPECT_EQ(ini.GetSectionCount(), 2);
    EXPECT_EQ(ini.GetValue("Texts", "B"), "common");

    ini.Clear();
    EXPECT_EQ(ini.GetSectionCount(), 0);
    EXPECT_EQ(ini.FindSection("Texts"), nullptr);
}

TEST(IniFileTest, MissingFileGivesAnEmptyModelAndAMessage) {
    TempDir dir;
    LogCapture capture;
    // Constructing with a path reads at once. A missing file leaves zero sections and a message
    // naming the path.
    IniFile ini(dir.enginePath("Setup.ini"));
    EXPECT_EQ(ini.GetSectionCount(), 0);
    EXPECT_TRUE(capture.contains("IniFile::Read("));
    EXPECT_TRUE(capture.contains(dir.enginePath("Setup.ini") + " could not be opened for read."));

    // A folder is no file, whatever the C library would let fopen do with it.
    std::filesystem::create_directory(dir.file("Folder.ini"));
    IniFile folder(false);
    EXPECT_FALSE(folder.Read(dir.enginePath("Folder.ini"), false));
    EXPECT_TRUE(capture.contains(dir.enginePath("Folder.ini") + " could not be opened for read."));
}

// The same text stored as ANSI and as UTF-16LE with a mark must give equal entries. GetEncoding
// reports what was detected. The text also covers CR LF ends, quotes, a repeated header and a last
// line without an end.
TEST(IniFileTest, Utf16ReadsLikeAnsi) {
    TempDir dir;
    const std::string text = "[Setup]\r\nKey = \"quoted\"\r\n[Setup]\r\nMore=1";
    writeFile(dir.file("ansi.ini"), text);
    writeFile(dir.file("wide.ini"), utf16(text));
    IniFile ansi(dir.enginePath("ansi.ini"));
    IniFile wide(dir.enginePath("wide.ini"));
    EXPECT_EQ(ansi.GetEncoding(), ENCODING_ANSI);
    EXPECT_EQ(wide.GetEncoding(), ENCODING_UTF16LE);
    EXPECT_EQ(distinctEntries(*wide.FindSection("Setup")),
              distinctEntries(*ansi.FindSection("Setup")));
    EXPECT_EQ(wide.GetValue("setup", "key"), "quoted");
    EXPECT_EQ(wide.GetValue("setup", "more"), "1");
}

// With generated names on, a line whose value is empty, with or without '=', is stored under
// KEY#nnn with its own text as the value. "later" in the reopened [list] takes KEY#004, after the
// three names made there before, while Other starts again at KEY#001.
TEST(IniFileTest, KeylessLinesGetGeneratedNames) {
    TempDir dir;
    writeFile(dir.file("first.ini"), "[List]\na\nb=\nc\n[Other]\nz\n[list]\nlater\n");
    writeFile(dir.file("second.ini"), "[List]\nB\nd\n");
    IniFile ini(true);
    ASSERT_TRUE(ini.Read(dir.enginePath("first.ini"), false));
    // The counter starts again at every header, but a header that continues a
    // section must not overwrite the names generated there before.
    EXPECT_EQ(distinctEntries(*ini.FindSection("List")),
              (Pairs{{"KEY#001", "a"}, {"KEY#002", "b"}, {"KEY#003", "c"}, {"KEY#004", "later"}}));
    EXPECT_EQ(ini.GetValue("Other", "KEY#001"), "z");

    // The appended "B" matches the existing value "b" ignoring case, so it reuses KEY#002 and
    // replaces the spelling. "d" gets the next number, KEY#005.
    ASSERT_TRUE(ini.Read(dir.enginePath("second.ini"), true));
    IniSection& list = *ini.FindSection("List");
    EXPECT_EQ(distinctEntries(list), (Pairs{{"KEY#001", "a"},
                                            {"KEY#002", "B"},
                                            {"KEY#003", "c"},
                                            {"KEY#004", "later"},
                                            {"KEY#005", "d"}}));

    // With the second constructor argument false, no names are generated, and the four keyless
    // lines remain four entries.
    IniFile off(dir.enginePath("first.ini"), false);
    EXPECT_EQ(off.GetValue("List", "a"), "");
    EXPECT_EQ(distinctEntries(*off.FindSection("List")).size(), 4u);

    // A fresh section, then an append read that repeats one of its values.
    IniFile plain(true);
    writeFile(dir.file("abc.ini"), "[S]\na\nb\nc\n");
    writeFile(dir.file("bd.ini"), "[S]\nb\nd\n");
    ASSERT_TRUE(plain.Read(dir.enginePath("abc.ini"), false));
    ASSERT_TRUE(plain.Read(dir.enginePath("bd.ini"), true));
    EXPECT_EQ(distinctEntries(*plain.FindSection("S")),
              (Pairs{{"KEY#001", "a"}, {"KEY#002", "b"}, {"KEY#003", "c"}, {"KEY#004", "d"}}));
}

// When appending, a new generated name takes the number after the last generated name in list
// order, and it skips a number that is already taken. A matching value reuses its entry. myKEY#003
// counts as generated, but key#050 and KEY#1000 do not. So the cases give KEY#004 after 003,
// KEY#005 when 004 exists, and KEY#002 after KEY#001.
TEST(IniFileTest, AppendModeNumbersAfterTheLastGeneratedNameWithoutOverwriting) {
    struct Case {
        const char* what;
        Pairs existing;
        const char* line;
        const char* name;
    };
    const Case cases[] = {
        {"last in list order, not the largest",
         {{"KEY#007", "x"}, {"plain", "p"}, {"myKEY#003", "y"}, {"key#050", "not generated"}},
         "new",
         "KEY#004"},
        {"value found ignoring case", {{"KEY#001", "x"}, {"myKEY#003", "y"}}, "Y", "myKEY#003"},
        {"next number taken", {{"KEY#004", "x"}, {"KEY#003", "y"}}, "new", "KEY#005"},
        {"from 1000 on only three digits count",
         {{"KEY#001", "x"}, {"KEY#1000", "y"}},
         "new",
         "KEY#002"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        IniFile ini(true);
        // The section is made by hand as "S", and the file's "[s]" header finds it ignoring case.
        IniSection* section = ini.GetOrAddSection("S");
        for (const auto& [name, value] : c.existing)
            section->SetValue(name, value);
        writeFile(dir.file("more.ini"), std::string("[s]\n") + c.line + "\n");
        ASSERT_TRUE(ini.Read(dir.enginePath("more.ini"), true));
        EXPECT_EQ(ini.GetValue("S", c.name), c.line) << c.what;
        // Every other existing entry must keep its value, which shows that the new line overwrote
        // nothing.
        for (const auto& [name, value] : c.existing) {
            if (name != c.name) {
                EXPECT_EQ(ini.GetValue("S", name), value) << c.what;
            }
        }
    }
}

// The number is zero-padded to three digits and wider ones are printed in full, so 42 gives
// KEY#042 and 1000 gives KEY#1000.
TEST(IniFileTest, MakeAutoKeyPadsToThreeDigits) {
    const std::pair<int, const char*> cases[] = {
        {1, "KEY#001"}, {42, "KEY#042"}, {100, "KEY#100"}, {1000, "KEY#1000"}};
    for (const auto& [number, name] : cases)
        EXPECT_EQ(IniFile::MakeAutoKey(number), name);
    EXPECT_EQ(AUTO_KEY_PREFIX, "KEY#");
}

// A null section is refused with a message and not counted. The test does not delete the sections
// it allocates, because the model keeps them. Names that differ only in case are both kept, and
// lookup returns the one added first.
TEST(IniFileTest, SectionsAddedByHandAreOwnedAndFoundFirstFirst) {
    LogCapture capture;
    IniFile ini(false);
    ini.AddSection(nullptr);
    EXPECT_TRUE(capture.contains("IniFile::AddSection("));
    EXPECT_TRUE(capture.contains("attempted to add a NULL section!"));
    EXPECT_EQ(ini.GetSectionCount(), 0);
    IniSection* first = new IniSection("Dup");
    ini.AddSection(first);
    ini.AddSection(new IniSection("DUP"));
    EXPECT_EQ(ini.GetSectionCount(), 2);
    EXPECT_EQ(ini.FindSection("dup"), first);
    EXPECT_EQ(ini.GetOrAddSection("dUp"), first);
}

namespace {

// Sees every header through the overridable lookup, as derived models do.
class RecordingIni : public IniFile {
public:
    RecordingIni() : IniFile(false) {}
    // Records each name handed to the virtual lookup, then defers to the base, so reading behaves
    // as it usually does.
    IniSection* GetOrAddSection(const CStdStr& name) override {
        headers.push_back(name);
        return IniFile::GetOrAddSection(name);
    }
    std::vector<std::string> headers;
};

} // namespace

// Read passes each header trimmed and in its file spelling, once per header including the repeat.
// The empty header never reaches the lookup.
TEST(IniFileTest, HeadersGoThroughTheOverridableLookup) {
    TempDir dir;
    writeFile(dir.file("a.inf"), "[Version]\n[ Strings ]\n[]\n[version]\n");
    RecordingIni ini;
    ini.Read(dir.enginePath("a.inf"), false);
    EXPECT_EQ(ini.headers, (std::vector<std::string>{"Version", "Strings", "version"}));
}

// Each damaged image must load and give exactly the listed entries of S, or none when S is absent.
TEST(IniFileTest, BadBytesReadWithoutHarm) {
    struct Case {
        const char* what;
        std::string bytes;
        Pairs entries;
    };
    const std::string tenMegabytes(10 * 1024 * 1024, 'v');
    // Explicit lengths keep the embedded NUL bytes. A NUL ends the line it is in, a trailing odd
    // byte in UTF-16 is ignored, 8-bit bytes pass unchanged, and a 10 MB value is kept whole. With
    // CR alone between lines, no S section results.
    const Case cases[] = {
        {"NUL ends a line", std::string("[S]\nk=v\0junk\nz=1\n", 18), {{"k", "v"}, {"z", "1"}}},
        {"NUL inside the header", std::string("[S]\n[T\0]\nz=1", 12), {{"[T", ""}, {"z", "1"}}},
        {"odd byte after FF FE", utf16("[S]\nk=v") + "x", {{"k", "v"}}},
        {"only FF FE and one byte", "\xFF\xFE[", {}},
        {"8-bit bytes", "[S]\n\x81\xFF=\xFE\x80\n", {{"\x81\xFF", "\xFE\x80"}}},
        {"no line end", "[S]\nlast=line", {{"last", "line"}}},
        {"CR only line ends", "[S]\rk=v\rz=1", {}},
        {"10 MB line",
         "[S]\nbig=" + tenMegabytes + "\nafter=1",
         {{"big", tenMegabytes}, {"after", "1"}}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        writeFile(dir.file("bad.ini"), c.bytes);
        IniFile ini(dir.enginePath("bad.ini"));
        const IniSection* section = ini.FindSection("S");
        Pairs entries;
        if (section)
            entries = distinctEntries(*ini.FindSection("S"));
        EXPECT_TRUE(entries == c.entries) << c.what;
    }
}

// Names share a long prefix and differ in a number, i*7919 % 1000, which is distinct for the 300
// values of i, and in an underscore placed at i % 23. For i = 1 this gives
// "P_rinterModelDescription919".
TEST(IniFileTest, LongNamesMatchIgnoringCaseWhereverTheyDiffer) {
    IniSection section("Strings");
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        std::string name = "PrinterModelDescription" + std::to_string(i * 7919 % 1000);
        name.insert(static_cast<size_t>(i % 23), "_");
        names.push_back(name);
        section.SetValue(name, name);
    }
    for (const std::string& name : names) {
        CStdStr flipped(name);
        // Every letter's case is inverted, and other characters are kept.
        for (char& ch : flipped)
            ch = std::isupper(static_cast<unsigned char>(ch)) ? toCLower(ch) : toCUpper(ch);
        CStdStr value;
        EXPECT_TRUE(section.GetValue(flipped, value)) << flipped;
        EXPECT_EQ(value, name);
    }
    // A count of 300 shows that no two names were merged.
    EXPECT_EQ(section.GetCount(), 300);
    CStdStr value;
    // Lookup needs the whole name: the bare prefix and a name that is never built both miss.
    EXPECT_FALSE(section.GetValue("PrinterModelDescription", value));
    EXPECT_FALSE(section.GetValue("PrinterModelDescription1000_", value));
}
