// kendry-check over small packages: a clean one, then one defect each, named by the defect,
// with the finding it must give and the exit status; the demo package; the program itself.
#include "PackageCheck.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestSupport.h"

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// Line numbers matter: the table names them.
const char* const kSetupIni = "[Setup]\n"                                    // 1
                              "Language=en\n"                                // 2
                              "Copydir=Payload\n"                            // 3
                              "HideEULA=false\n"                             // 4
                              "App_Title=%Product% Setup\n"                  // 5
                              "App_Head=<b>%Product%</b>: please read\n"     // 6
                              "App_Foot=Do you accept?\n"                    // 7
                              "App_File=.\\License\\%Language%.txt\n"        // 8
                              "App_Button1=%Accept%\n"                       // 9
                              "App_Button2=Decline\n"                        // 10
                              "Nav_Title=Destination\n"                      // 11
                              "Nav_Head=Where to install?\n"                 // 12
                              "Nav_Foot=Copying %s\n"                        // 13
                              "Nav_DefaultDir=C:\\Program Files\\Vendor\n"   // 14
                              "Nav_Button1=Browse\n"                         // 15
                              "Nav_Button2=Install\n"                        // 16
                              "Nav_Button3=Cancel\n"                         // 17
                              "InstallPath=%DestPath%\\Tools\\setup.sh\n"    // 18
                              "InstallPath64=%DestPath%\\Tools\\setup.sh\n"; // 19

const char* const kEnglish = "[Global]\n"                   // 1
                             "Product=Demo Printer\n"       // 2
                             "Accept=Accept\n"              // 3
                             "DefaultFont=DejaVu Sans\n"    // 4
                             "OverwriteFileTitle=Replace\n" // 5
                             "OverwriteFile=It exists.\n"   // 6
                             "Yes=Yes\n"                    // 7
                             "YesToAll=Yes to All\n"        // 8
                             "No=No\n"                      // 9
                             "NoToAll=No to All\n"          // 10
                             "Cancel=Cancel\n"              // 11
                             "DirBrowse=Choose\n";          // 12

// Relative to the package folder, for setLine and append.
const char* const kTexts = "Install/Config/NLS/en.nls";

// fs::permissions replaces the whole mode by default, so this leaves rwxr--r-- whatever the file
// had before.
void makeExecutable(const std::string& path) {
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

// A package that checks clean: both installer programs, one language, a licence, a payload
// with its set-up program.
class TestPackage {
public:
    TestPackage() {
        write("Setup.ini", kSetupIni);
        write(kTexts, kEnglish);
        write("License/en.txt", "The terms.\n");
        write("Payload/readme.txt", "read me\n");
        write("Payload/Tools/setup.sh", "#!/bin/sh\n");
        makeExecutable(file("Payload/Tools/setup.sh"));
        write("setup", "program");
        makeExecutable(file("setup"));
        write("setup.exe", "program");
    }

    std::string file(const std::string& relative) const { return m_dir.file(relative); }
    std::string folder() const { return m_dir.path(); }
    void write(const std::string& relative, const std::string& bytes) const {
        writeFile(file(relative), bytes);
    }
    // fs::remove in this form reports an absent file by returning false, not by throwing.
    void remove(const std::string& relative) const { fs::remove(file(relative)); }
    // The line of a key in a file, changed in place: its line number stays.
    void setLine(const std::string& relative, const std::string& key,
                 const std::string& line) const {
        // A key matches only at the very start of the file or right after a newline, and only with
        // "=" after it. So InstallPath does not match the InstallPath64 line, and the case must be
        // the same. Example: for Language in kSetupIni, "\nLanguage=" is found at 7, so start is
        // 8, and the replacement runs up to the next newline.
        std::string text = readFile(file(relative));
        const size_t at = text.find("\n" + key + "=");
        const size_t start = text.rfind(key + "=", 0) == 0 ? 0 : at + 1;
        // If the key is not found, the assertion ends this helper only, and the caller goes on
        // with the file unchanged.
        ASSERT_TRUE(start == 0 || at != std::string::npos) << key;
        // On a last line without a newline, find returns npos, and the replacement then runs to
        // the end of the text.
        text.replace(start, text.find('\n', start) - start, line);
        write(relative, text);
    }
    // Always edits Setup.ini, with the line layout given by the comments on kSetupIni.
    void setKey(const std::string& key, const std::string& value) const {
        setLine("Setup.ini", key, key + "=" + value);
    }
    // The files written here all end with a newline, so the added text starts a line of its own.
    void append(const std::string& relative, const std::string& text) const {
        write(relative, readFile(file(relative)) + text);
    }

private:
    TempDir m_dir;
};

struct Checked {
    int status;
    std::vector<std::string> lines; // the findings, without the summary
};

// Runs the check in process and splits AsText into lines. The final summary line is dropped, which
// relies on AsText always ending with it, as ReportTest shows. A clean package therefore gives an
// empty list.
Checked check(const TestPackage& package) {
    Report report;
    const int status = CheckPackage(package.folder(), report);
    Checked checked{status, {}};
    const std::string text = report.AsText();
    size_t at = 0;
    // Only text ending in a newline becomes a line; anything after the last newline is ignored.
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        checked.lines.push_back(text.substr(at, end - at));
    checked.lines.pop_back();
    return checked;
}

// Used both to compare all findings at once and to print them when an expectation fails.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The findings are prefixes: each only has to start the line found at the same position, so a long
// finding is named by its start alone.
struct Defect {
    const char* name;
    std::function<void(const TestPackage&)> make;
    // The start of every finding the defect gives, in output order.
    std::vector<std::string> findings;
    int status;
};

// Each entry is applied to a fresh TestPackage by the EachDefect test, so no defect sees another's
// changes.
const Defect kDefects[] = {
    // Setup.ini
    {"line-before-any-section",
     [](const TestPackage& p) {
         p.write("Setup.ini", "Orphan=1\n" + readFile(p.file("Setup.ini")));
     },
     {"Setup.ini:1: warning: this line stands before any [section] header"},
     CHECK_CLEAN},
    {"empty-section-header",
     [](const TestPackage& p) { p.append("Setup.ini", "[]\n"); },
     {"Setup.ini:20: warning: [] names no section"},
     CHECK_CLEAN},
    {"line-without-key",
     [](const TestPackage& p) { p.append("Setup.ini", "=x\n"); },
     {"Setup.ini:20: warning: a line that starts with \"=\" has no key"},
     CHECK_CLEAN},
    {"misspelt-key",
     [](const TestPackage& p) { p.append("Setup.ini", "Nav_DefaultDri=x\n"); },
     {"Setup.ini:20: warning: the program does not read the key Nav_DefaultDri; did you mean "
      "Nav_DefaultDir?"},
     CHECK_CLEAN},
    {"unknown-key",
     [](const TestPackage& p) { p.append("Setup.ini", "Colour=blue\n"); },
     {"Setup.ini:20: warning: the program does not read the key Colour; remove it"},
     CHECK_CLEAN},
    {"comment-after-a-header",
     [](const TestPackage& p) { p.append("Setup.ini", "[Other] ; more\n"); },
     {"Setup.ini:20: warning: this line looks like a section header with more text"},
     CHECK_CLEAN},
    {"misspelt-section",
     [](const TestPackage& p) { p.append("Setup.ini", "[Setpu]\nA=1\n"); },
     {"Setup.ini:21: warning: the entries from here are in [Setpu], which the program does not "
      "read; did you mean [Setup]?"},
     CHECK_CLEAN},
    {"key-given-twice",
     [](const TestPackage& p) { p.append("Setup.ini", "nav_title=Again\n"); },
     {"Setup.ini:11: warning: Nav_Title is given again on line 20; the program takes the last "
      "value"},
     CHECK_CLEAN},
    {"hide-eula-yes",
     [](const TestPackage& p) { p.setKey("HideEULA", "yes"); },
     {"Setup.ini:4: warning: HideEULA=yes looks like true but reads as false"},
     CHECK_CLEAN},
    {"hide-eula-1",
     [](const TestPackage& p) { p.setKey("HideEULA", "1"); },
     {"Setup.ini:4: warning: HideEULA=1 looks like true but reads as false"},
     CHECK_CLEAN},
    {"value-over-64-KiB",
     [](const TestPackage& p) { p.setKey("App_Foot", std::string(70000, 'x')); },
     {"Setup.ini:7: warning: App_Foot is 70000 bytes long; the program keeps only its first "
      "65536"},
     CHECK_CLEAN},
    {"language-taken-as-written",
     [](const TestPackage& p) { p.setKey("Language", "%Lang%"); },
     {"Setup.ini:2: warning: Language is taken as written, not resolved: %Lang%",
      "Setup.ini:2: warning: Language=%Lang% has no language file, so every run uses en.nls"},
     CHECK_CLEAN},
    {"language-without-file",
     [](const TestPackage& p) { p.setKey("Language", "fr"); },
     {"Setup.ini:2: warning: Language=fr has no language file, so every run uses en.nls"},
     CHECK_CLEAN},
    {"copydir-missing",
     [](const TestPackage& p) { p.setKey("Copydir", "Missing"); },
     {"Setup.ini:3: error: Copydir names the folder Missing, which the package does not have",
      "Setup.ini:18: error: InstallPath starts Missing/Tools/setup.sh, which the payload does "
      "not hold"},
     CHECK_ERRORS},
    {"copydir-out-of-the-package",
     [](const TestPackage& p) {
         // InstallPath is moved to %ExtrPath% as well, so that the command still resolves inside
         // the package and the Copydir warning is the only finding.
         p.setKey("Copydir", "..");
         p.setKey("InstallPath", "%ExtrPath%\\Payload\\Tools\\setup.sh");
         p.setKey("InstallPath64", "%ExtrPath%\\Payload\\Tools\\setup.sh");
     },
     {"Setup.ini:3: warning: Copydir leads out of the package folder"},
     CHECK_CLEAN},
    {"install-path-without-placeholder",
     [](const TestPackage& p) { p.setKey("InstallPath", "C:\\Tools\\setup.exe"); },
     {"Setup.ini:18: error: InstallPath has neither %DestPath% nor %ExtrPath%"},
     CHECK_ERRORS},
    {"install-path-empty",
     [](const TestPackage& p) { p.setKey("InstallPath", ""); },
     {"Setup.ini:18: error: InstallPath has neither %DestPath% nor %ExtrPath%"},
     CHECK_ERRORS},
    {"install-path64-missing",
     [](const TestPackage& p) {
         // The line becomes a comment instead of being removed, so every later line keeps its
         // number.
         p.setLine("Setup.ini", "InstallPath64", "; InstallPath64 left out");
     },
     {"Setup.ini: error: there is no InstallPath64: the program on a 64-bit system (64-bit "
      "Windows, whichever build)"},
     CHECK_ERRORS},
    {"placeholder-in-another-case",
     [](const TestPackage& p) { p.setKey("InstallPath", "%destpath%\\Tools\\setup.sh"); },
     {"Setup.ini:18: warning: InstallPath writes %DestPath% in another letter case",
      "Setup.ini:18: error: InstallPath has neither %DestPath% nor %ExtrPath%"},
     CHECK_ERRORS},
    {"dest-path-without-backslash",
     [](const TestPackage& p) { p.setKey("InstallPath", "%DestPath%Tools\\setup.sh"); },
     {"Setup.ini:18: error: InstallPath has %DestPath% without a backslash after it"},
     CHECK_ERRORS},
    {"both-placeholders",
     [](const TestPackage& p) {
         // Both placeholders give only a warning, and the status stays clean.
         p.setKey("InstallPath", "%DestPath%\\Tools\\setup.sh %ExtrPath%");
     },
     {"Setup.ini:18: warning: InstallPath has both placeholders"},
     CHECK_CLEAN},
    {"nav-foot-without-name",
     [](const TestPackage& p) { p.setKey("Nav_Foot", "Copying"); },
     {"Setup.ini:13: warning: Nav_Foot has no %s"},
     CHECK_CLEAN},
    {"nav-foot-other-conversion",
     [](const TestPackage& p) { p.setKey("Nav_Foot", "Copying %s (%d)"); },
     {"Setup.ini:13: warning: Nav_Foot has %d, which the progress line shows as written"},
     CHECK_CLEAN},
    // Language texts
    {"program-text-missing",
     [](const TestPackage& p) { p.setLine(kTexts, "Yes", "; no Yes"); },
     {"Install/Config/NLS/en.nls: error: the text Yes is missing"},
     CHECK_ERRORS},
    {"program-text-a-placeholder",
     [](const TestPackage& p) { p.setLine(kTexts, "No", "No=#No#"); },
     {"Install/Config/NLS/en.nls:9: warning: the text No is the placeholder #No#"},
     CHECK_CLEAN},
    {"default-font-missing",
     [](const TestPackage& p) { p.setLine(kTexts, "DefaultFont", "; none"); },
     {"Install/Config/NLS/en.nls: warning: the text DefaultFont is missing"},
     CHECK_CLEAN},
    {"setup-ini-names-a-missing-text",
     [](const TestPackage& p) { p.setKey("App_Button2", "%Decline%"); },
     {"Setup.ini:10: error: App_Button2 uses %Decline%, a text that is missing or empty"},
     CHECK_ERRORS},
    {"text-names-a-missing-text",
     [](const TestPackage& p) { p.setLine(kTexts, "Product", "Product=%Vendor% Printer"); },
     {"Install/Config/NLS/en.nls:2: warning: the text Product uses %Vendor%, a text that is "
      "missing"},
     CHECK_CLEAN},
    {"texts-in-a-circle",
     [](const TestPackage& p) { p.append(kTexts, "A=%B%\nB=x %A%\n"); },
     {"Install/Config/NLS/en.nls:13: warning: the text A refers to itself through A -> B -> A"},
     CHECK_CLEAN},
    {"text-refers-to-itself",
     [](const TestPackage& p) { p.append(kTexts, "Self=a %self%\n"); },
     {"Install/Config/NLS/en.nls:13: warning: the text Self refers to itself: the program"},
     CHECK_CLEAN},
    {"no-such-system-variable",
     [](const TestPackage& p) { p.append(kTexts, "Price=costs $5 or $10\n"); },
     {"Install/Config/NLS/en.nls:13: warning: $5 or $ is no system variable"},
     CHECK_CLEAN},
    {"text-line-that-does-not-parse",
     [](const TestPackage& p) { p.append(kTexts, "=lost\n"); },
     {"Install/Config/NLS/en.nls:13: warning: a line that starts with \"=\" has no key"},
     CHECK_CLEAN},
    {"conversion-to-a-missing-file",
     [](const TestPackage& p) {
         // LangConv.ini is not part of the clean package, so these entries write the whole file.
         p.write("Install/Config/NLS/LangConv.ini", "[Conversion]\nfr_CA=fr\n");
     },
     {"Install/Config/NLS/LangConv.ini:2: warning: fr_CA is sent to fr, which has no language "
      "file, so it ends up with en.nls"},
     CHECK_CLEAN},
    {"conversion-header-with-blanks",
     [](const TestPackage& p) {
         // With the blanks in the header, the entry under it is reported as one the program does
         // not find.
         p.write("Install/Config/NLS/LangConv.ini", "[ Conversion ]\nen_GB=en\n");
     },
     {"Install/Config/NLS/LangConv.ini:2: warning: the program does not find this entry"},
     CHECK_CLEAN},
    {"conversion-given-twice",
     [](const TestPackage& p) {
         p.write("Install/Config/NLS/LangConv.ini", "[Conversion]\nen_GB=en\nen_gb=fr\n");
     },
     {"Install/Config/NLS/LangConv.ini:3: warning: en_gb is given more than once; the program "
      "takes the first entry"},
     CHECK_CLEAN},
    // Licence
    {"licence-missing",
     [](const TestPackage& p) { p.remove("License/en.txt"); },
     {"Setup.ini:8: error: the licence file License/en.txt does not exist"},
     CHECK_ERRORS},
    {"licence-bytes-no-character",
     [](const TestPackage& p) { p.write("License/en.txt", "line one\nbad \x81 here\n"); },
     {"License/en.txt:2: warning: 1 byte(s) are no character in code page 1252"},
     CHECK_CLEAN},
    {"licence-utf8-mark-before-code-page",
     [](const TestPackage& p) {
         // The literal is split because a hex escape takes every hex digit that follows, and "caf"
         // would otherwise run on into \xBF.
         p.write("License/en.txt", "\xEF\xBB\xBF"
                                   "caf\xE9\n");
     },
     {"License/en.txt: warning: the file starts with a UTF-8 mark, but what follows is not UTF-8"},
     CHECK_CLEAN},
    {"app-file-without-throw-away-character",
     [](const TestPackage& p) { p.setKey("App_File", "License\\%Language%.txt"); },
     {"Setup.ini:8: warning: the program drops the first character of App_File (\"L\")",
      "Setup.ini:8: error: the licence file "},
     CHECK_ERRORS},
    {"licence-hidden-needs-no-file",
     [](const TestPackage& p) {
         // TRUE in capitals reads as true, unlike "yes" and "1" above, so a missing licence file
         // gives no finding.
         p.setKey("HideEULA", "TRUE");
         p.remove("License/en.txt");
     },
     {},
     CHECK_CLEAN},
    // Markup
    {"head-tag-never-closed",
     [](const TestPackage& p) { p.setKey("App_Head", "<b>Read this"); },
     {"Setup.ini:6: warning: App_Head: <b> is never closed"},
     CHECK_CLEAN},
    {"button-unknown-tag",
     [](const TestPackage& p) { p.setKey("Nav_Button2", "<blink>Go"); },
     {"Setup.ini:16: warning: Nav_Button2: <blink> is no tag the page knows"},
     CHECK_CLEAN},
    {"foot-closes-nothing",
     [](const TestPackage& p) { p.setKey("App_Foot", "Accept?</i>"); },
     {"Setup.ini:7: warning: App_Foot: </i> closes nothing"},
     CHECK_CLEAN},
    {"markup-from-a-text",
     [](const TestPackage& p) {
         // The markup comes from the text Where, so the finding is placed at en.nls:13, where that
         // text is defined, and not at Nav_Head in Setup.ini.
         p.setKey("Nav_Head", "%Where%");
         p.append(kTexts, "Where=<i>Where to?\n");
     },
     {"Install/Config/NLS/en.nls:13: warning: Nav_Head: <i> is never closed"},
     CHECK_CLEAN},
    {"title-with-markup",
     [](const TestPackage& p) { p.setKey("Nav_Title", "<b>Folder</b>"); },
     {"Setup.ini:11: warning: Nav_Title is a window title, which shows tags as written"},
     CHECK_CLEAN},
    // Payload
    {"names-differ-in-case",
     [](const TestPackage& p) { p.write("Payload/README.TXT", "again"); },
     {"Payload/readme.txt: error: differs from README.TXT only in letter case"},
     CHECK_ERRORS},
    {"device-name",
     [](const TestPackage& p) { p.write("Payload/aux.inf", "x"); },
     {"Payload/aux.inf: error: Windows refuses this name (AUX names a device)"},
     CHECK_ERRORS},
    {"name-ends-with-a-dot",
     [](const TestPackage& p) { p.write("Payload/notes.", "x"); },
     {"Payload/notes.: error: Windows refuses this name (a dot at the end)"},
     CHECK_ERRORS},
    {"name-with-a-colon",
     [](const TestPackage& p) { p.write("Payload/a:b.txt", "x"); },
     {"Payload/a:b.txt: error: Windows refuses this name (the character :)"},
     CHECK_ERRORS},
    {"path-too-long-once-installed",
     [](const TestPackage& p) { p.write("Payload/" + std::string(240, 'd') + "/f.txt", "x"); },
     {"Payload/" + std::string(240, 'd') +
      ": warning: is 264 characters long once installed as C:\\Program Files\\Vendor\\d"},
     CHECK_CLEAN},
    {"link-out-of-the-payload",
     [](const TestPackage& p) { fs::create_symlink("/etc/hostname", p.file("Payload/host")); },
     {"Payload/host: error: is a link to /etc/hostname, outside the payload"},
     CHECK_ERRORS},
    {"link-to-nothing",
     [](const TestPackage& p) { fs::create_symlink("gone.txt", p.file("Payload/gone")); },
     {"Payload/gone: error: is a link to nothing"},
     CHECK_ERRORS},
    {"link-to-a-folder",
     [](const TestPackage& p) { fs::create_directory_symlink("Tools", p.file("Payload/More")); },
     {"Payload/More: warning: is a link to a folder; the copy does not follow folder links"},
     CHECK_CLEAN},
    {"setup-program-missing",
     [](const TestPackage& p) { p.remove("Payload/Tools/setup.sh"); },
     {"Setup.ini:18: error: InstallPath starts Payload/Tools/setup.sh, which the payload does "
      "not hold"},
     CHECK_ERRORS},
    {"setup-program-not-executable",
     [](const TestPackage& p) {
         // The file is left readable but with no execute bit, which gives a warning, not an error.
         fs::permissions(p.file("Payload/Tools/setup.sh"), fs::perms::owner_read);
     },
     {"Payload/Tools/setup.sh: warning: this program, which InstallPath starts, is not "
      "executable"},
     CHECK_CLEAN},
    {"setup-program-in-the-package-folder-missing",
     [](const TestPackage& p) {
         p.setKey("InstallPath", "%ExtrPath%\\install.sh -q");
         p.setKey("InstallPath64", "%ExtrPath%\\install.sh -q");
     },
     // The same command for both is named once.
     {"Setup.ini:18: error: InstallPath starts install.sh, which the package does not have"},
     CHECK_ERRORS},
    // Programs
    {"no-windows-program",
     [](const TestPackage& p) { p.remove("setup.exe"); },
     {".: note: setup.exe, the installer program for Windows, is not in the package folder"},
     CHECK_CLEAN},
    {"no-installer-program",
     [](const TestPackage& p) {
         // With neither installer program present, the note for setup.exe alone gives way to this
         // single warning.
         p.remove("setup.exe");
         p.remove("setup");
     },
     {".: warning: neither setup nor setup.exe is in the package folder"},
     CHECK_CLEAN},
};

// The baseline every defect is measured against: status clean and no finding at all.
TEST(PackageCheckTest, ACleanPackageHasNoFinding) {
    const TestPackage package;
    const Checked checked = check(package);
    EXPECT_EQ(checked.status, CHECK_CLEAN);
    EXPECT_EQ(joined(checked.lines), "");
}

// SCOPED_TRACE names the defect in any failure. A wrong count stops the whole test through
// ASSERT_EQ, and the later defects are not run. rfind(x, 0) == 0 is a starts-with test.
TEST(PackageCheckTest, EachDefectGivesItsFindingAndStatus) {
    for (const Defect& defect : kDefects) {
        SCOPED_TRACE(defect.name);
        const TestPackage package;
        defect.make(package);
        const Checked checked = check(package);
        EXPECT_EQ(checked.status, defect.status) << joined(checked.lines);
        ASSERT_EQ(checked.lines.size(), defect.findings.size()) << joined(checked.lines);
        for (size_t i = 0; i < defect.findings.size(); ++i)
            EXPECT_EQ(checked.lines[i].rfind(defect.findings[i], 0), 0u)
                << "expected: " << defect.findings[i] << "\nfound:\n"
                << joined(checked.lines);
    }
}

// Without Setup.ini the check stops with a status of its own and a single finding.
TEST(PackageCheckTest, AFolderWithoutSetupIniCannotBeRead) {
    const TestPackage package;
    package.remove("Setup.ini");
    const Checked checked = check(package);
    EXPECT_EQ(checked.status, CHECK_UNREADABLE);
    ASSERT_EQ(checked.lines.size(), 1u);
    EXPECT_EQ(checked.lines[0].rfind("Setup.ini: error: there is no Setup.ini", 0), 0u);
}

// Every language is held against the rules with its own texts, and a finding names them.
TEST(PackageCheckTest, FindingsNameTheLanguagesTheyHoldFor) {
    // With Language empty, every language file is checked. Common.nls supplies the program texts
    // that de.nls and ja.nls lack, since the expected output names nothing missing for them. So
    // only ja is reported: it has no DefaultFont and no ja.txt licence.
    const TestPackage package;
    package.setKey("Language", "");
    package.write("Install/Config/NLS/de.nls",
                  "[Global]\nProduct=Drucker\nAccept=Annehmen\nDefaultFont=DejaVu Sans\n");
    package.write("Install/Config/NLS/ja.nls", "[Global]\nProduct=x\nAccept=y\n");
    package.write("Install/Config/NLS/Common.nls",
                  "[Global]\nOverwriteFileTitle=Replace\nOverwriteFile=It exists.\nYes=Yes\n"
                  "YesToAll=Yes to All\nNo=No\nNoToAll=No to All\nCancel=Cancel\n"
                  "DirBrowse=Choose\n");
    package.write("License/de.txt", "Bedingungen\n");
    const Checked checked = check(package);
    EXPECT_EQ(checked.status, CHECK_ERRORS);
    EXPECT_EQ(joined(checked.lines),
              "Install/Config/NLS/ja.nls: warning: the text DefaultFont is missing, so the "
              "program picks the page font itself; name a face, or write #DefaultFont# to say so "
              "[language ja]\n"
              "Setup.ini:8: error: the licence file License/ja.txt does not exist, so the "
              "licence page shows no text; add it or correct App_File [language ja]\n");
}

// Runs the built program through the shell. The arguments are spliced into the command line as
// they are, which is why callers quote a path.
std::string run(const std::string& arguments, int& status) {
    std::string output;
    std::FILE* pipe = ::popen((std::string(KENDRY_CHECK_PROGRAM) + " " + arguments).c_str(), "r");
    char buffer[4096];
    for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, count);
    // pclose gives the wait status of the shell, and WEXITSTATUS takes the exit code from it.
    status = WEXITSTATUS(::pclose(pipe));
    return output;
}

// The program run by an account without privileges when the tests run as root, where
// permissions would stop nothing.
std::string runUnprivileged(const std::string& folder, int& status) {
    // Runs the program in a child process with its standard output on a pipe, so the parent
    // collects what it writes.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return std::string();
    // In the child, the groups are dropped before the user id because once setuid has given up
    // root, setgid and setgroups would no longer be allowed. Exit code 126 means the drop failed,
    // and 127 means execl failed.
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], 1);
        ::close(pipeEnds[0]);
        // Used as both the group id and the user id of the child.
        const gid_t nobody = 65534;
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            ::_exit(126);
        ::execl(KENDRY_CHECK_PROGRAM, KENDRY_CHECK_PROGRAM, folder.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    // The parent has closed its copy of the write end, so read returns 0 once the child exits and
    // the loop ends.
    std::string output;
    char buffer[4096];
    for (ssize_t count; (count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(count));
    ::close(pipeEnds[0]);
    int raw = 0;
    ::waitpid(child, &raw, 0);
    // A child that did not exit normally, for example one killed by a signal, yields -1.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return output;
}

// The folder gets read and execute for group and others so the unprivileged account can enter it.
// readme.txt gets no permission at all, so only that file fails. The expected output is that one
// error and the summary.
TEST(PackageCheckTest, AFileNobodyMayReadCannotBeCopied) {
    const TestPackage package;
    fs::permissions(package.folder(), fs::perms::owner_all | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read |
                                          fs::perms::others_exec);
    fs::permissions(package.file("Payload/readme.txt"), fs::perms::none);
    int status = -1;
    const std::string output = runUnprivileged(package.folder(), status);
    EXPECT_EQ(status, CHECK_ERRORS);
    EXPECT_EQ(output, "Payload/readme.txt: error: cannot be read, so the copy fails there; check "
                      "its permissions\n1 error, 0 warnings, 0 notes\n");
}

// The demo package as a user gets it: with the installer programs beside its Setup.ini.
TEST(PackageCheckTest, TheDemoPackageChecksClean) {
    TempDir dir;
    fs::copy(KENDRY_DEMO_PACKAGE, dir.file("demo"), fs::copy_options::recursive);
    writeFile(dir.file("demo/setup"), "program");
    makeExecutable(dir.file("demo/setup"));
    writeFile(dir.file("demo/setup.exe"), "program");
    int status = -1;
    // The path is wrapped in single quotes because run passes its arguments through the shell.
    const std::string output = run("'" + dir.file("demo") + "'", status);
    EXPECT_EQ(status, CHECK_CLEAN);
    // Zero errors and zero warnings are required, while notes may appear.
    EXPECT_NE(output.find("\n0 errors, 0 warnings, "), std::string::npos) << output;
    // What the package leaves to the user's locale is told.
    EXPECT_NE(output.find("Install/Config/NLS/LangConv.ini:6: note: a user whose language is "
                          "de_AT gets de.nls\n"),
              std::string::npos)
        << output;
}

TEST(PackageCheckTest, TheProgramWritesJsonAndExitsWithTheStatus) {
    const TestPackage package;
    package.setKey("Copydir", "Missing");
    int status = -1;
    const nlohmann::json json = nlohmann::json::parse(run("--json " + package.folder(), status));
    EXPECT_EQ(status, CHECK_ERRORS);
    EXPECT_EQ(json["errors"], 2);
    EXPECT_EQ(json["findings"][0]["path"], "Setup.ini");
    EXPECT_EQ(json["findings"][0]["line"], 3);
    EXPECT_EQ(json["findings"][0]["severity"], "error");

    // A folder that does not exist and a call with no folder both end with the same unreadable
    // status.
    run(package.folder() + "/nothing-here", status);
    EXPECT_EQ(status, CHECK_UNREADABLE);
    run("", status);
    EXPECT_EQ(status, CHECK_UNREADABLE);
}

} // namespace
