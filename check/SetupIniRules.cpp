/*
 * Checks Setup.ini against the way the program reads it and adds each problem to the Report.
 * CheckSetupIni first runs the checks over whole lines and sections: dropped lines, misnamed
 * sections, and unknown, overlong or repeated keys. It then walks kKeyRules, building a KeyContext
 * for each rule from the Package's value and place for that key. The rule functions share
 * checkUnresolved and checkPlaceholderCase for the placeholders each key allows. Report sorts by
 * place, so the order of the checks only decides the order among findings at the same place.
 */
#include "SetupIniRules.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "SetupIni.h"
#include "TextReferences.h"
#include "platform/FileSystem.h"

namespace {

using namespace SetupIni;

// What each way of dropping a line means to the author.
const struct {
    IniLineFault fault;
    const char* text;
} kDroppedLineTexts[] = {
    {IniLineFault::OutsideSection,
     "this line stands before any [section] header, so the program drops it; move it below "
     "[Setup]"},
    {IniLineFault::EmptySection,
     "[] names no section, so the program drops this line and goes on with the section before "
     "it; write [Setup] or remove the line"},
    {IniLineFault::NoName,
     "a line that starts with \"=\" has no key, so the program drops it; write Key=value"},
};

const char* droppedLineText(IniLineFault fault) {
    for (const auto& entry : kDroppedLineTexts) {
        if (entry.fault == fault)
            return entry.text;
    }
    return "the program drops this line";
}

bool isKnownKey(const CStdStr& name) {
    return std::any_of(std::begin(kKeys), std::end(kKeys),
                       [&](const Key& key) { return name.EqualsNoCase(key.name); });
}

// Levenshtein distance kept in one row: before row[j] is overwritten, diagonal holds the previous
// row's row[j-1]. For "copydr" against "copydir" the result is 1, one insertion.
size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Close enough to be a slip of the keyboard, or one name holding the other.
CStdStr closestOf(const CStdStr& name, const std::vector<const char*>& candidates) {
    const std::string lowered = LoweredName(name);
    CStdStr best;
    size_t bestDistance = std::string::npos;
    for (const char* candidate : candidates) {
        const std::string other = LoweredName(candidate);
        // Containment counts as distance 1 only for names of at least 4 characters, so a short
        // name such as "id" is not matched just because it sits inside a longer key.
        const bool contains = lowered.size() >= 4 && (lowered.find(other) != std::string::npos ||
                                                      other.find(lowered) != std::string::npos);
        const size_t distance = contains ? 1 : editDistance(lowered, other);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    // The threshold grows with length: a 6-character name allows 2 edits and a 12-character one
    // allows 3. On a tie the earlier candidate is kept, since only a strictly smaller distance
    // replaces best.
    const size_t allowed = std::max<size_t>(2, lowered.size() / 4);
    return bestDistance <= allowed ? best : CStdStr();
}

void checkDroppedLines(const Package& package, Report& report) {
    for (const DroppedLine& dropped : package.SetupListing().Dropped())
        report.Add(Severity::Warning, Place{"Setup.ini", dropped.line},
                   droppedLineText(dropped.fault));
}

// Entries in a section named like [Setup] but not [Setup] are lost to a slip of the keyboard.
void checkSections(const Package& package, Report& report) {
    std::vector<std::string> seen;
    for (const ListedEntry& entry : package.SetupListing().Entries()) {
        const std::string section = LoweredName(entry.section);
        // Section names are compared lowered, so [SETUP] counts as [Setup], and each other section
        // is judged once, at its first entry.
        if (section == LoweredName(kSection) ||
            std::find(seen.begin(), seen.end(), section) != seen.end())
            continue;
        seen.push_back(section);
        // With kSection as the only candidate, near misses such as [Setpu] or [Setup-old] are
        // reported, and sections far from it pass silently.
        if (!closestOf(entry.section, {kSection}).empty())
            report.Add(Severity::Warning, Place{"Setup.ini", entry.line},
                       "the entries from here are in [" + entry.section +
                           "], which the program does not read; did you mean [Setup]?");
    }
    // InSection lists entries, so this also fires when a [Setup] header is present but holds no
    // entries.
    if (package.SetupListing().InSection(kSection).empty())
        report.Add(Severity::Warning, Place{"Setup.ini", 0},
                   "there is no [Setup] section, so the program reads every key as empty: it "
                   "starts nothing and shows empty pages");
}

std::string unknownKeyText(const CStdStr& name) {
    // A line such as "[Setup] ; comment" reaches here as a key whose name starts with "[" and
    // contains "]". It gets its own explanation instead of a spelling suggestion.
    if (name.front() == '[' && name.find(']') != std::string::npos)
        return "this line looks like a section header with more text after \"]\", so the program "
               "takes the whole line as a key of the section above; put the comment on a line of "
               "its own";
    const CStdStr closest = ClosestKey(name);
    std::string text = "the program does not read the key " + name;
    return closest.empty() ? text + "; remove it or use one of the keys docs/packages.md lists"
                           : text + "; did you mean " + closest + "?";
}

void checkKeys(const Package& package, Report& report) {
    std::map<std::string, std::vector<const ListedEntry*>> byName;
    for (const ListedEntry* entry : package.SetupListing().InSection(kSection)) {
        // Every entry is grouped by its lowered name, known or not, so repeats are found for
        // unknown keys too and across letter case.
        byName[LoweredName(entry->name)].push_back(entry);
        if (!isKnownKey(entry->name))
            report.Add(Severity::Warning, Place{"Setup.ini", entry->line},
                       unknownKeyText(entry->name));
        else if (entry->value.size() > kLongestValue)
            report.Add(Severity::Warning, Place{"Setup.ini", entry->line},
                       entry->name + " is " + std::to_string(entry->value.size()) +
                           " bytes long; the program keeps only its first " +
                           std::to_string(kLongestValue));
    }
    for (const auto& named : byName) {
        const std::vector<const ListedEntry*>& entries = named.second;
        for (size_t i = 0; i + 1 < entries.size(); ++i)
            report.Add(Severity::Warning, Place{"Setup.ini", entries[i]->line},
                       entries[i]->name + " is given again on line " +
                           std::to_string(entries.back()->line) +
                           "; the program takes the last value and ignores this one");
    }
}

// --- rules of single keys ---

struct KeyContext {
    // package and report are references, so a KeyContext must not outlive the Package and Report
    // it was built from. value and place are members held by value.
    const Package& package;
    const char* key;
    CStdStr value;
    Place place;
    Report& report;
};

// References in a value the program takes as written, apart from those it fills in itself.
void checkUnresolved(const KeyContext& c, const std::vector<const char*>& filledIn) {
    for (const CStdStr& name : TextReferences(c.value)) {
        // In another letter case it is a slip checkPlaceholderCase tells of.
        const bool filled = std::any_of(filledIn.begin(), filledIn.end(), [&](const char* own) {
            // The name is wrapped in percent signs to compare it with the placeholder as written,
            // for example "DestPath" against "%DestPath%".
            return CStdStr("%" + name + "%").EqualsNoCase(own);
        });
        // Names that are empty or hold a blank, as in "50% or 20%", are taken for stray percent
        // signs and are not reported.
        if (!filled && LooksLikeTextKey(name))
            c.report.Add(Severity::Warning, c.place,
                         std::string(c.key) + " is taken as written, not resolved: %" + name +
                             "% stays as it stands");
    }
    // Every $name$ pair is reported, since no names are listed as filled in for "$".
    for (const CStdStr& name : SystemReferences(c.value))
        c.report.Add(Severity::Warning, c.place,
                     std::string(c.key) + " is taken as written, not resolved: $" + name +
                         "$ stays as it stands");
}

// A placeholder in another letter case is not filled in.
void checkPlaceholderCase(const KeyContext& c, const std::vector<const char*>& placeholders) {
    CStdStr lowered = c.value;
    lowered.MakeLower();
    for (const char* placeholder : placeholders) {
        CStdStr wanted = placeholder;
        // A warning is given only when the lowered value contains the placeholder and the exact
        // spelling is absent. "%destpath%\a.exe" warns, but a value that holds both spellings does
        // not. MakeLower changes wanted itself, which is why the message uses placeholder.
        if (lowered.find(wanted.MakeLower()) != std::string::npos &&
            c.value.find(placeholder) == std::string::npos)
            c.report.Add(Severity::Warning, c.place,
                         std::string(c.key) + " writes " + placeholder +
                             " in another letter case; the program fills in only " + placeholder);
    }
}

void checkRawValue(const KeyContext& c) {
    checkUnresolved(c, {});
}

void checkCopydir(const KeyContext& c) {
    checkUnresolved(c, {});
    if (c.value.empty())
        return;
    // SourceFolder resolves the folder against the package folder. A missing path and a path that
    // is a file both count as absent.
    const CStdStr source = SourceFolder(c.package.Folder(), c.value);
    const std::uint32_t attributes = platform::getFileAttributes(source);
    if (attributes == platform::kInvalidAttributes || !(attributes & platform::kAttributeDirectory))
        c.report.Add(Severity::Error, c.place,
                     "Copydir names the folder " + c.value +
                         ", which the package does not have: the run copies nothing and starts "
                         "nothing; create it or correct the name");
}

bool looksTrue(const CStdStr& value) {
    for (const char* yes : {"yes", "y", "1", "on", "-1", "hide", "hidden", "enable", "enabled"}) {
        if (value.EqualsNoCase(yes))
            return true;
    }
    return false;
}

bool looksFalse(const CStdStr& value) {
    for (const char* no : {"false", "no", "n", "0", "off", "show", "disable", "disabled"}) {
        if (value.EqualsNoCase(no))
            return true;
    }
    return false;
}

void checkHideEula(const KeyContext& c) {
    // Empty values, values HidesLicence accepts and the recognised "no" spellings are silent; any
    // other value warns. HideEULA=yes gives "HideEULA=yes looks like true but reads as false".
    if (c.value.empty() || HidesLicence(c.value) || looksFalse(c.value))
        return;
    const std::string what = looksTrue(c.value) ? " looks like true but" : "";
    c.report.Add(Severity::Warning, c.place,
                 "HideEULA=" + c.value + what +
                     " reads as false: the licence page is shown; only \"true\" hides it");
}

void checkAppFile(const KeyContext& c) {
    checkUnresolved(c, {"%Language%"});
    checkPlaceholderCase(c, {"%Language%"});
    // The second character must be a separator: ".\app.exe" passes, while "app.exe" warns that the
    // program looks for "pp.exe". Values shorter than two characters are not checked here.
    if (c.value.size() >= 2 && c.value[1] != '\\' && c.value[1] != '/')
        c.report.Add(Severity::Warning, c.place,
                     "the program drops the first character of App_File (\"" +
                         c.value.substr(0, 1) +
                         "\") and puts the rest right after the package "
                         "folder, so it looks for \"" +
                         c.value.substr(1) +
                         "\" joined to the folder's name; write it as .\\ followed by the path");
}

void checkLaunchCommand(const KeyContext& c) {
    const bool is64 = std::string(c.key) == KEY_INSTALL_PATH64;
    const std::string where = is64 ? "the program on a 64-bit system (64-bit Windows, whichever "
                                     "build) starts nothing after the copy"
                                   : "the run starts nothing after the copy on a 32-bit system "
                                     "(32-bit Windows), where InstallPath64 does not apply";
    if (!c.package.HasKey(c.key)) {
        c.report.Add(Severity::Error, Place{"Setup.ini", 0},
                     std::string("there is no ") + c.key + ": " + where + "; add " + c.key +
                         "=%DestPath%\\... or " + c.key + "=%ExtrPath%\\...");
        return;
    }
    checkUnresolved(c, {PLACEHOLDER_DEST_PATH, PLACEHOLDER_EXTR_PATH});
    checkPlaceholderCase(c, {PLACEHOLDER_DEST_PATH, PLACEHOLDER_EXTR_PATH});
    // An empty result from CheckLaunchCommand is taken as the program refusing the command. The
    // checks after this point assume that one of the placeholders is present.
    if (CheckLaunchCommand(c.value, c.package.Folder()).empty()) {
        c.report.Add(Severity::Error, c.place,
                     std::string(c.key) +
                         " has neither %DestPath% nor %ExtrPath%, so the program "
                         "refuses it and " +
                         where +
                         "; write %DestPath%\\ (the destination) or "
                         "%ExtrPath%\\ (the package folder) before the program's path");
        return;
    }
    const bool dest = c.value.find(PLACEHOLDER_DEST_PATH) != std::string::npos;
    // Only %DestPath% followed by a backslash counts: "%DestPath%app.exe" is an error and
    // "%DestPath%\app.exe" is not.
    if (dest && c.value.find(std::string(PLACEHOLDER_DEST_PATH) + "\\") == std::string::npos)
        c.report.Add(
            Severity::Error, c.place,
            std::string(c.key) +
                " has %DestPath% without a backslash after it; the "
                "program fills in only %DestPath%\\, so the command names no program; write "
                "%DestPath%\\ followed by the path");
    if (dest && c.value.find(PLACEHOLDER_EXTR_PATH) != std::string::npos)
        c.report.Add(Severity::Warning, c.place,
                     std::string(c.key) + " has both placeholders: %DestPath% wins and "
                                          "%ExtrPath% stays as written");
}

// Each key that has a rule of its own, paired with the function that checks it. CheckSetupIni runs
// them in this order, including for keys the file lacks.
const struct {
    const char* key;
    void (*check)(const KeyContext&);
} kKeyRules[] = {
    {KEY_LANGUAGE, checkRawValue},          {KEY_COPYDIR, checkCopydir},
    {KEY_HIDE_EULA, checkHideEula},         {KEY_APP_FILE, checkAppFile},
    {KEY_INSTALL_PATH, checkLaunchCommand}, {KEY_INSTALL_PATH64, checkLaunchCommand},
};

} // namespace

CStdStr ClosestKey(const CStdStr& name) {
    std::vector<const char*> names;
    for (const Key& key : kKeys)
        names.push_back(key.name);
    return closestOf(name, names);
}

void CheckSetupIni(const Package& package, Report& report) {
    checkDroppedLines(package, report);
    checkSections(package, report);
    checkKeys(package, report);
    for (const auto& rule : kKeyRules) {
        // Value and KeyPlace are read even for an absent key. Each rule then handles that case
        // itself: checkCopydir returns on an empty value, and checkLaunchCommand asks HasKey.
        const KeyContext context{package, rule.key, package.Value(rule.key),
                                 package.KeyPlace(rule.key), report};
        rule.check(context);
    }
}
