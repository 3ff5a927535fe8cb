#pragma once
// The folders a copy made itself and the names it put into them. Such a folder held nothing
// before, so a name in it is new unless the copy put a name there that the system may take for
// the same one; the copy need not look for it first.

#include <map>
#include <set>

#include "PathObject.h"
#include "platform/CStdStr.h"

class CreatedFolders {
public:
    void noteMade(const CStdStr& folder);
    // A name the copy is about to write.
    void noteName(const PathObject& file);
    // True only when nothing can be at file's path but what another program put there meanwhile.
    bool surelyNew(const PathObject& file) const;

private:
    struct Contents {
        // Upper-cased: the system compares names ignoring case.
        std::set<CStdStr> names;
        // Set once a name beyond ASCII went in: how the system folds its case is not ours to
        // know, so every later name is looked for.
        bool foldsUnknown = false;
    };

    // Keyed by the folder as the copy spells it; another spelling is not known to be new.
    std::map<CStdStr, Contents> m_made;
};
