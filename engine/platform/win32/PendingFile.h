#pragma once
// A file written under a temporary name beside its target and put in the
// target's place only when complete, so the target appears whole or not at
// all. Creating and renaming count as file calls of an expansion (see
// ExpandFaults.h).

#include "../CStdStr.h"

namespace platform::win32 {

class PendingFile {
public:
    PendingFile() = default;
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Creates the empty temporary file; 0 or a Windows error.
    int create(const CStdStr& target);
    const CStdStr& temporary() const { return m_temporary; }
    // Renames the temporary file over the target (replacing a link there,
    // never following it); 0 or a Windows error, and then it is gone.
    int commit();
    // Removes the temporary file, when there still is one.
    void discard();

private:
    CStdStr m_target;
    CStdStr m_temporary;
};

} // namespace platform::win32
