#pragma once
// What IniFile::Read made of each line of one file: the entries it stored, with their lines,
// and the lines it dropped. The checker reads every INI file of a package through it.

#include <map>
#include <string>
#include <vector>

#include "IniFile.h"
#include "platform/CStdStr.h"

struct ListedEntry {
    CStdStr section; // as the section is named in the model (its first spelling)
    CStdStr name;
    CStdStr value;
    int line;
};

struct DroppedLine {
    int line;
    CStdStr text;
    IniLineFault fault;
};

class IniListing : public IniReadObserver {
public:
    // Listens while ini reads the file at path; false when the file cannot be opened.
    bool Read(IniFile& ini, const CStdStr& path, bool append);

    const std::vector<ListedEntry>& Entries() const { return m_entries; }
    const std::vector<DroppedLine>& Dropped() const { return m_dropped; }
    // The entries of a section, in reading order (names and sections compared ignoring case).
    std::vector<const ListedEntry*> InSection(const CStdStr& section) const;
    // The entry whose value the model keeps (the last one); null when there is none.
    const ListedEntry* Find(const CStdStr& section, const CStdStr& name) const;

    void OnDroppedLine(const CStdStr& path, int lineNumber, const CStdStr& line,
                       IniLineFault fault) override;
    void OnEntry(const CStdStr& path, int lineNumber, const IniSection& section,
                 const CStdStr& name, const CStdStr& value) override;

private:
    std::vector<ListedEntry> m_entries;
    std::vector<DroppedLine> m_dropped;
    // Lowered "section\nname" to the index of its last entry.
    std::map<std::string, size_t> m_last;
};

// The name lowered as the INI model compares names (ASCII letters only).
std::string LoweredName(const CStdStr& name);
