/*
 * Checks the language files of a package and reports, with places, what the program would make of
 * them. CheckLanguages first checks the lines of every file, then the Language= request of
 * Setup.ini and the conversion entries. It then runs, for each language through ForEachLanguage,
 * the checks on the texts the program and Setup.ini need and on the references among texts.
 * TextGraph walks those references depth first to find texts that are missing and texts that lead
 * back to themselves.
 */
#include "LanguageRules.h"

#include <iterator>
#include <map>
#include <vector>

#include "LanguageView.h"
#include "NlsFile.h"
#include "QuickIni.h"
#include "SetupIni.h"
#include "SystemVariables.h"
#include "TextReferences.h"

namespace {

const char* const kConversionSection = "Conversion";

// NoName, and any fault value not listed, fall through to the message for a line without a key.
const char* droppedLineText(IniLineFault fault) {
    switch (fault) {
    case IniLineFault::OutsideSection:
        return "this line stands before any [section] header, so the program drops it; texts "
               "belong below [Global] or another section";
    case IniLineFault::EmptySection:
        return "[] names no section, so the program drops this line and goes on with the "
               "section before it";
    case IniLineFault::NoName:
        break;
    }
    return "a line that starts with \"=\" has no key, so the program drops it; write Name=text";
}

// Every listed file counts as a language text except the conversion file, whose entries
// checkConversions handles instead.
bool isLanguageText(const CStdStr& fileName) {
    return !fileName.EqualsNoCase(LANGUAGE_CONVERSION_FILE);
}

// The lines of every file, and the system variables its texts name.
void checkFiles(const Package& package, Report& report) {
    // Maps a lowered file name to the first spelling met, to find names that differ only in case.
    std::map<std::string, CStdStr> byLowered;
    for (const auto& named : package.LanguageFiles()) {
        const Package::LanguageFile& file = named.second;
        const CStdStr& name = named.first;
        const Place place = package.PlaceOf(file.path);
        if (!file.readable)
            report.Add(Severity::Error, place,
                       "the file cannot be read, so the program uses none "
                       "of its texts; check its permissions");
        for (const DroppedLine& dropped : file.listing.Dropped())
            report.Add(Severity::Warning, package.PlaceOf(file.path, dropped.line),
                       droppedLineText(dropped.fault));
        // The conversion file gets only the readability and dropped-line checks; its entries are
        // left to checkConversions.
        if (!isLanguageText(name))
            continue;
        if (name.find('.') == 0)
            report.Add(Severity::Warning, place,
                       "a file named .nls offers no language: the program skips it; name it "
                       "after its language, such as de.nls");
        // emplace keeps the first spelling, so of "de.nls" and "DE.nls" only the one met later is
        // reported, naming the earlier.
        const auto earlier = byLowered.emplace(LoweredName(name), name);
        if (!earlier.second)
            report.Add(Severity::Warning, place,
                       name + " and " + earlier.first->second +
                           " differ only in letter case: the program takes one of them for the "
                           "language and ignores the other; keep one");
        // Every entry value is scanned for $name$ references, and each name that IsSystemVariable
        // rejects is reported at the entry's line.
        for (const ListedEntry& entry : file.listing.Entries()) {
            for (const CStdStr& variable : SystemReferences(entry.value)) {
                if (!IsSystemVariable(variable))
                    report.Add(
                        Severity::Warning, package.PlaceOf(file.path, entry.line),
                        "$" + variable +
                            "$ is no system variable, so the program removes "
                            "it from the text (and a \"$\" meant as a character takes the text "
                            "after it along); see docs/packages.md for the variables");
            }
        }
    }
}

// A text that is found but empty counts as missing, so "Key=" alone does not satisfy a check.
bool hasText(const LanguageView& view, const CStdStr& key) {
    CStdStr text;
    return view.FindText(key, text) && !text.empty();
}

// For each dialog text, a missing or empty text is an error at the language file. A text that is
// still a placeholder is a warning at the line defining it, given only when Origin finds that
// line.
void checkProgramTexts(const LanguageView& view, Report& report) {
    for (const char* key : SetupIni::kDialogTexts) {
        CStdStr text;
        Place origin;
        if (!hasText(view, key))
            report.Add(Severity::Error, view.FilePlace(),
                       std::string("the text ") + key +
                           " is missing (with Common.nls and OEM.nls "
                           "merged in): the program shows %" +
                           key + "% as written; define " + key + "= in [Global]",
                       view.Language());
        else if (view.FindText(key, text) && !NlsFile::IsTextDefined(text) &&
                 view.Origin(key, origin))
            report.Add(Severity::Warning, origin,
                       std::string("the text ") + key + " is the placeholder " + text +
                           ", which the program shows as written; translate it",
                       view.Language());
    }
    if (!hasText(view, SetupIni::TEXT_DEFAULT_FONT))
        report.Add(Severity::Warning, view.FilePlace(),
                   std::string("the text ") + SetupIni::TEXT_DEFAULT_FONT +
                       " is missing, so the "
                       "program picks the page font itself; name a face, or write #DefaultFont# to "
                       "say so",
                   view.Language());
}

// Only Setup.ini keys marked Resolved are scanned: each %name% that looks like a text key needs a
// non-empty text in this language, and each $name$ must be a system variable. This runs once per
// language view, so the $ warnings are added once per language.
void checkSetupReferences(const Package& package, const LanguageView& view, Report& report) {
    for (const SetupIni::Key& key : SetupIni::kKeys) {
        if (key.use != SetupIni::ValueUse::Resolved)
            continue;
        for (const CStdStr& name : TextReferences(package.Value(key.name))) {
            if (LooksLikeTextKey(name) && !hasText(view, name))
                report.Add(Severity::Error, package.KeyPlace(key.name),
                           std::string(key.name) + " uses %" + name +
                               "%, a text that is missing "
                               "or empty: the page shows %" +
                               name + "% as written; define " + name +
                               " in the language file or in Common.nls",
                           view.Language());
        }
        for (const CStdStr& variable : SystemReferences(package.Value(key.name))) {
            if (!IsSystemVariable(variable))
                report.Add(Severity::Warning, package.KeyPlace(key.name),
                           std::string(key.name) + " uses $" + variable +
                               "$, which is no system "
                               "variable, so the program removes it; see docs/packages.md for the "
                               "variables");
        }
    }
}

// The texts of one language and the references between them, to find the missing ones and
// the circles.
class TextGraph {
public:
    // Nodes are keyed by canonical id, so "Title" and "GLOBAL.title" are one node; when two texts
    // share an id, the later one in Texts order replaces the earlier.
    TextGraph(const LanguageView& view, Report& report) : m_view(view), m_report(report) {
        for (const LanguageView::Text& text : view.Texts())
            m_texts[canonical(text.key)] = Node{text.key, text.value, Colour::White};
    }

    // Every node gets its references checked and a walk started from it; visit returns at once for
    // nodes already coloured, so each node is walked only once in all.
    void Check() {
        for (auto& entry : m_texts) {
            checkReferences(entry.second);
            std::vector<std::string> path;
            visit(entry.first, path);
        }
    }

private:
    // White is not yet visited, Grey is on the current path, and Black is finished together with
    // all it reaches.
    enum class Colour { White, Grey, Black };
    struct Node {
        CStdStr key;
        CStdStr value;
        Colour colour;
    };

    // SplitTextKey puts a key without a section in Global, so every id has the form section.name
    // in lowercase.
    static std::string canonical(const CStdStr& key) {
        CStdStr section;
        CStdStr name;
        SplitTextKey(key, section, name);
        return LoweredName(section) + "." + LoweredName(name);
    }

    // Falls back to the language file itself when no listed file defines the key.
    Place origin(const CStdStr& key) const {
        Place place;
        return m_view.Origin(key, place) ? place : m_view.FilePlace();
    }

    void checkReferences(const Node& node) {
        for (const CStdStr& name : TextReferences(node.value)) {
            if (LooksLikeTextKey(name) && !hasText(m_view, name))
                m_report.Add(Severity::Warning, origin(node.key),
                             "the text " + node.key + " uses %" + name +
                                 "%, a text that is "
                                 "missing or empty: it shows as written",
                             m_view.Language());
        }
    }

    // Only references that look like text keys and name an existing node become edges; missing
    // ones are left to checkReferences.
    std::vector<std::string> targets(const Node& node) const {
        std::vector<std::string> found;
        for (const CStdStr& name : TextReferences(node.value)) {
            const std::string target = canonical(name);
            if (LooksLikeTextKey(name) && m_texts.count(target))
                found.push_back(target);
        }
        return found;
    }

    // A reference to a Grey node closes a circle through the current path, while a Black node
    // returns at once. The recursion depth grows with the longest chain of references.
    void visit(const std::string& id, std::vector<std::string>& path) {
        Node& node = m_texts.at(id);
        if (node.colour != Colour::White)
            return;
        node.colour = Colour::Grey;
        path.push_back(id);
        for (const std::string& target : targets(node)) {
            if (m_texts.at(target).colour == Colour::Grey)
                reportCircle(path, target);
            else
                visit(target, path);
        }
        path.pop_back();
        node.colour = Colour::Black;
    }

    // The circle is the part of path from start on, joined with " -> " and closed by the key of
    // start. Example: A uses %B% and B uses %A%; walking from A, the path is A, B when B meets
    // Grey A, giving "A -> B -> A". A path holding only start means the text names itself.
    void reportCircle(const std::vector<std::string>& path, const std::string& start) {
        std::string circle;
        bool inCircle = false;
        for (const std::string& id : path) {
            inCircle = inCircle || id == start;
            if (inCircle)
                circle += m_texts.at(id).key + " -> ";
        }
        const Node& first = m_texts.at(start);
        const std::string text =
            circle == first.key + " -> "
                ? "the text " + first.key + " refers to itself"
                : "the text " + first.key + " refers to itself through " + circle + first.key;
        m_report.Add(Severity::Warning, origin(first.key),
                     text + ": the program leaves that reference as written; break the circle",
                     m_view.Language());
    }

    const LanguageView& m_view;
    Report& m_report;
    std::map<std::string, Node> m_texts;
};

// The file a request ends with, as the program chooses it.
CStdStr chosenFile(const Package& package, const CStdStr& converted) {
    // The package's languages go into a sorted list without duplicates for ChooseLanguageOrDefault
    // to pick from; ".nls" is added for the message.
    CStdStringList available(SORTED_UNIQUE);
    for (const CStdStr& language : package.Languages())
        available.add(language);
    return ChooseLanguageOrDefault(available, converted) + ".nls";
}

bool hasFileFor(const Package& package, const CStdStr& converted) {
    CStdStringList available(SORTED_UNIQUE);
    for (const CStdStr& language : package.Languages())
        available.add(language);
    // An empty conversion never has a file, whatever ChooseLanguage would pick.
    return !converted.empty() && !ChooseLanguage(available, converted).empty();
}

void checkSetupLanguage(const Package& package, Report& report) {
    const CStdStr requested = package.Value(SetupIni::KEY_LANGUAGE);
    // There is nothing to check without a request, and with no language files CheckLanguages
    // already warns.
    if (requested.empty() || package.Languages().empty())
        return;
    const CStdStr converted = NlsFile::ConvertLanguage(package.LanguageFolder(), requested);
    // The request goes through the conversion of the language folder first, and the message names
    // the converted language only when it differs.
    if (!hasFileFor(package, converted))
        report.Add(
            Severity::Warning, package.KeyPlace(SetupIni::KEY_LANGUAGE),
            "Language=" + requested + " has no language file" +
                (converted != requested ? " (LangConv.ini makes it " + converted + ")" : "") +
                ", so every run uses " + chosenFile(package, converted) +
                "; add the file or name a language the package has");
}

void checkConversionEntry(const Package& package, const Package::LanguageFile& file,
                          const ListedEntry& entry, bool announce, Report& report) {
    const Place place = package.PlaceOf(file.path, entry.line);
    CStdStr used;
    // The entry is read again with QuickReadIniString under the exact section name. No result
    // means that reader does not reach the entry; a different value means another entry of the
    // same name is the one it returns.
    if (!QuickReadIniString(file.path, kConversionSection, entry.name, used)) {
        report.Add(Severity::Warning, place,
                   "the program does not find this entry: it reads the header only when written "
                   "exactly [Conversion], without blanks inside the brackets");
        return;
    }
    if (used != entry.value) {
        report.Add(Severity::Warning, place,
                   entry.name +
                       " is given more than once; the program takes the first entry, "
                       "which says " +
                       used + ", and ignores this one");
        return;
    }
    // The entry's own name is then converted as a request would be: a target without a file is
    // warned of, and one with a file is noted only when announce holds.
    const CStdStr converted = NlsFile::ConvertLanguage(package.LanguageFolder(), entry.name);
    if (!hasFileFor(package, converted))
        report.Add(Severity::Warning, place,
                   entry.name + " is sent to " + (converted.empty() ? "no language" : converted) +
                       ", which has no language file, so it ends up with " +
                       chosenFile(package, converted));
    else if (announce)
        report.Add(Severity::Note, place,
                   "a user whose language is " + entry.name + " gets " +
                       chosenFile(package, converted));
}

void checkConversions(const Package& package, Report& report) {
    const Package::LanguageFile* file = package.FindLanguageFile(LANGUAGE_CONVERSION_FILE);
    if (!file)
        return;
    // With a language named in Setup.ini only that request is ever converted.
    const bool announce = package.Value(SetupIni::KEY_LANGUAGE).empty();
    for (const ListedEntry& entry : file->listing.Entries()) {
        // Sections match here ignoring case, so an entry under [conversion] goes on to
        // checkConversionEntry, where QuickReadIniString decides whether it is reached.
        if (LoweredName(entry.section) != LoweredName(kConversionSection))
            report.Add(Severity::Warning, package.PlaceOf(file->path, entry.line),
                       "this entry is in [" + entry.section +
                           "]; the program reads only "
                           "[Conversion]");
        else
            checkConversionEntry(package, *file, entry, announce, report);
    }
}

} // namespace

// The file checks run before the per-language checks, and the conversion checks run before them
// too.
void CheckLanguages(const Package& package, Report& report) {
    checkFiles(package, report);
    if (package.Languages().empty())
        report.Add(Severity::Warning, package.PlaceOf(package.LanguageFolder().getDirectory()),
                   "there is no language file (such as en.nls) here, so the program runs in "
                   "English with only the texts of Common.nls and OEM.nls");
    checkSetupLanguage(package, report);
    checkConversions(package, report);
    ForEachLanguage(package, [&](const LanguageView& view) {
        checkProgramTexts(view, report);
        checkSetupReferences(package, view, report);
        TextGraph(view, report).Check();
    });
}
