/*
 * Classifies a Windows-form path's start from its first two characters: a colon in second place
 * means a drive, even "a:", and "/" alone is Separator.
 */
#include "WindowsPath.h"

namespace platform {
namespace {

bool isSeparator(char ch) {
    return ch == '\\' || ch == '/';
}

} // namespace

PathStart pathStart(const CStdStr& path) {
    if (path.size() >= 2 && path[1] == ':')
        return PathStart::Drive;
    if (path.empty() || !isSeparator(path[0]))
        return PathStart::Relative;
    return path.size() >= 2 && isSeparator(path[1]) ? PathStart::Network : PathStart::Separator;
}

} // namespace platform
