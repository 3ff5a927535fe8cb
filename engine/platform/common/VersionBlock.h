#pragma once
// Each platform's own reading of a program file's version block, and what the
// platforms share around it.

#include <vector>

#include "../CStdStr.h"

namespace platform {

// The file's version block, trimmed to the length its root gives; false, with
// the block empty, when the file has none. function names the caller in the log.
bool readVersionBlock(const CStdStr& path, std::vector<unsigned char>& block, const char* function);

// The log line of a program file whose version resource does not hold together.
void reportDamagedProgram(const CStdStr& path, const char* defect, const char* function);

} // namespace platform
