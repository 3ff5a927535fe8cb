/*
 * Records each folder the copy created and the upper-cased ASCII names it wrote there, so that
 * surelyNew vouches for a path only in a folder noteMade saw, whose noted names were all ASCII and
 * none of which matches this one ignoring case. noteMade must come before noteName for a folder,
 * because names for folders not in m_made are dropped.
 */
#include "CreatedFolders.h"

namespace {

// The name upper-cased, or empty when it holds more than ASCII.
CStdStr asciiKey(const CStdStr& name) {
    CStdStr key = name;
    for (char& ch : key) {
        if (static_cast<unsigned char>(ch) >= 0x80)
            return CStdStr();
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    }
    return key;
}

} // namespace

void CreatedFolders::noteMade(const CStdStr& folder) {
    // operator[] inserts an empty Contents; calling it again for a known folder keeps the names
    // already noted.
    m_made[folder];
}

void CreatedFolders::noteName(const PathObject& file) {
    const auto found = m_made.find(file.getDirectory());
    if (found == m_made.end())
        return;
    const CStdStr key = asciiKey(file.getName());
    if (key.empty())
        found->second.foldsUnknown = true;
    else
        found->second.names.insert(key);
}

bool CreatedFolders::surelyNew(const PathObject& file) const {
    const auto found = m_made.find(file.getDirectory());
    if (found == m_made.end() || found->second.foldsUnknown)
        return false;
    const CStdStr key = asciiKey(file.getName());
    return !key.empty() && found->second.names.count(key) == 0;
}
