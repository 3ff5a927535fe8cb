#pragma once
// The texts a run in one language sees: that language's file with Common.nls and OEM.nls merged
// over it, loaded into the program's text store as the program loads them, and the place in
// the files where each text stands. One view at a time: the store is the process's own.

#include <functional>
#include <vector>

#include "Package.h"
#include "Report.h"
#include "platform/CStdStr.h"

class LanguageView {
public:
    LanguageView(const Package& package, const CStdStr& language);
    LanguageView(const LanguageView&) = delete;
    LanguageView& operator=(const LanguageView&) = delete;

    const CStdStr& Language() const { return m_language; }
    // The language's own file, which need not exist.
    Place FilePlace() const;

    // The text of a key ("Name" or "Section.Name") as the store holds it; false when absent.
    bool FindText(const CStdStr& key, CStdStr& text) const;
    // Where the entry the store keeps for key stands; false when no file defines it.
    bool Origin(const CStdStr& key, Place& place) const;

    // A Setup.ini value as the program resolves it in this language.
    CStdStr Resolve(const CStdStr& value) const;
    // Where a finding about a resolved Setup.ini value belongs: the text it consists of when it
    // is one reference and nothing else, otherwise the key's line.
    Place PlaceOfValue(const char* key) const;

    // Every text of the store with its key: "Name" for [Global], otherwise "Section.Name".
    struct Text {
        CStdStr key;
        CStdStr value;
    };
    std::vector<Text> Texts() const;

private:
    const Package& m_package;
    CStdStr m_language;
    // The files merged, in the order of loading (the last one wins).
    std::vector<const Package::LanguageFile*> m_files;
};

// Runs check once for every language the package offers (English when it offers none, as the
// program falls back to it).
void ForEachLanguage(const Package& package, const std::function<void(const LanguageView&)>& check);

// The section and name a text key names: before and after its first dot, or [Global] when the
// key has no dot after its first character.
void SplitTextKey(const CStdStr& key, CStdStr& section, CStdStr& name);
