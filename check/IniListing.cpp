/*
 * Records each stored entry and each dropped line through the observer callbacks while
 * IniFile::Read runs. Find answers from an index of the last entry for each lowered section and
 * name; InSection scans all entries.
 */
#include "IniListing.h"

namespace {

std::string entryKey(const CStdStr& section, const CStdStr& name) {
    return LoweredName(section) + "\n" + LoweredName(name);
}

} // namespace

std::string LoweredName(const CStdStr& name) {
    std::string lowered = name;
    for (char& ch : lowered)
        ch = static_cast<char>(NoCaseLess::lower(ch));
    return lowered;
}

bool IniListing::Read(IniFile& ini, const CStdStr& path, bool append) {
    // The observer is unset after the read, so later reads of the same IniFile are not recorded
    // here; repeated Read calls add to the same lists.
    ini.SetReadObserver(this);
    const bool read = ini.Read(path, append);
    ini.SetReadObserver(nullptr);
    return read;
}

std::vector<const ListedEntry*> IniListing::InSection(const CStdStr& section) const {
    std::vector<const ListedEntry*> found;
    for (const ListedEntry& entry : m_entries) {
        if (LoweredName(entry.section) == LoweredName(section))
            found.push_back(&entry);
    }
    return found;
}

const ListedEntry* IniListing::Find(const CStdStr& section, const CStdStr& name) const {
    const auto found = m_last.find(entryKey(section, name));
    return found == m_last.end() ? nullptr : &m_entries[found->second];
}

void IniListing::OnDroppedLine(const CStdStr&, int lineNumber, const CStdStr& line,
                               IniLineFault fault) {
    m_dropped.push_back(DroppedLine{lineNumber, line, fault});
}

void IniListing::OnEntry(const CStdStr&, int lineNumber, const IniSection& section,
                         const CStdStr& name, const CStdStr& value) {
    // A repeated section and name overwrites the index, leaving it at the newest entry, which is
    // the one Find returns.
    m_last[entryKey(section.GetName(), name)] = m_entries.size();
    m_entries.push_back(ListedEntry{section.GetName(), name, value, lineNumber});
}
