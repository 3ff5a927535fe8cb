/*
 * Gives the checks one language as the program loads it: its own file, then Common.nls, then
 * OEM.nls, each passed to NlsFile::LoadFile. FindText and Texts ask NlsFile and theTextStore
 * rather than the view's members, so their answers follow whatever was loaded last.
 * ForEachLanguage builds one view at a time and runs its check before building the next.
 */
#include "LanguageView.h"

#include "NlsFile.h"
#include "Resolver.h"
#include "TextReferences.h"

namespace {

// The null entry stands for the language's own file, named after the language.
const char* const kLanguageFiles[] = {nullptr, "Common.nls", "OEM.nls"};

} // namespace

// Example: "Menu.Title" gives Menu and Title; "Title" and ".Title" have no section, so each gives
// Global with the whole key, dot included, as name.
void SplitTextKey(const CStdStr& key, CStdStr& section, CStdStr& name) {
    const size_t dot = key.find('.');
    const bool hasSection = dot != std::string::npos && dot >= 1;
    section = hasSection ? key.Left(int(dot)) : CStdStr("Global");
    name = hasSection ? key.Mid(int(dot) + 1) : key;
}

LanguageView::LanguageView(const Package& package, const CStdStr& language)
    : m_package(package), m_language(language) {
    PathObject file = package.LanguageFolder();
    for (const char* name : kLanguageFiles) {
        const CStdStr fileName = name ? CStdStr(name) : language + ".nls";
        file.setName(fileName);
        NlsFile::LoadFile(file.getFullPath(), name ? CStdStr() : language);
        // A file the package does not list is not kept, so Origin finds no places in it.
        if (const Package::LanguageFile* listed = package.FindLanguageFile(fileName))
            m_files.push_back(listed);
    }
}

Place LanguageView::FilePlace() const {
    PathObject file = m_package.LanguageFolder();
    file.setName(m_language + ".nls");
    return m_package.PlaceOf(file.getFullPath());
}

bool LanguageView::FindText(const CStdStr& key, CStdStr& text) const {
    return NlsFile::FindText(key, text);
}

bool LanguageView::Origin(const CStdStr& key, Place& place) const {
    CStdStr section;
    CStdStr name;
    SplitTextKey(key, section, name);
    // Searching from OEM.nls back to the language's own file takes the entry from the last file
    // loaded.
    for (auto file = m_files.rbegin(); file != m_files.rend(); ++file) {
        if (const ListedEntry* entry = (*file)->listing.Find(section, name)) {
            place = m_package.PlaceOf((*file)->path, entry->line);
            return true;
        }
    }
    return false;
}

CStdStr LanguageView::Resolve(const CStdStr& value) const {
    return ExpandTextVariables(value);
}

Place LanguageView::PlaceOfValue(const char* key) const {
    const CStdStr value = m_package.Value(key);
    const std::vector<CStdStr> references = TextReferences(value);
    Place place;
    // Only a value that is exactly one reference, such as "%Title%", points to the text's own
    // line; anything else points to the key in Setup.ini.
    if (references.size() == 1 && value == "%" + references.front() + "%" &&
        Origin(references.front(), place))
        return place;
    return m_package.KeyPlace(key);
}

std::vector<LanguageView::Text> LanguageView::Texts() const {
    std::vector<Text> texts;
    for (int i = 0; i < theTextStore.GetSectionCount(); ++i) {
        IniSection* section = theTextStore.GetSection(i);
        CStdStr name;
        CStdStr value;
        const bool global = section->GetName().EqualsNoCase("Global");
        for (section->Rewind(); section->GetCurrentValue(name, value); section->Next()) {
            // A Global name holding a dot keeps its section, so "a.b" in [Global] becomes
            // "Global.a.b" and is not read as name b of section a.
            const bool plain = global && name.find('.') == std::string::npos;
            texts.push_back(Text{plain ? name : section->GetName() + "." + name, value});
        }
    }
    return texts;
}

void ForEachLanguage(const Package& package,
                     const std::function<void(const LanguageView&)>& check) {
    std::vector<CStdStr> languages = package.Languages();
    // With no language file, the checks still run once, for "en".
    if (languages.empty())
        languages.push_back("en");
    for (const CStdStr& language : languages) {
        const LanguageView view(package, language);
        check(view);
    }
}
