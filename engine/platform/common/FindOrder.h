#pragma once
// The order NTFS lists a folder in, which every platform's search keeps.

#include <string>

namespace platform {

// "." and ".." first, then by upper-cased name.
bool listsBefore(const std::string& a, const std::string& b);

} // namespace platform
