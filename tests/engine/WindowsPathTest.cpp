/*
 * Checks how platform::pathStart sorts a Windows-style path by its first characters: relative,
 * drive, network share or leading separator. Only the start of the path is read, so a later "C:"
 * does not change the answer, and forward and back slashes are treated alike.
 */
#include "platform/common/WindowsPath.h"

#include <gtest/gtest.h>

namespace {

using platform::PathStart;

TEST(WindowsPathTest, ReadsHowAPathBegins) {
    struct Case {
        const char* path;
        PathStart start;
    };
    const Case cases[] = {
        {"", PathStart::Relative},
        {"dir\\file", PathStart::Relative},
        {"C:", PathStart::Drive},
        {"c:\\dir", PathStart::Drive},
        {"C:dir", PathStart::Drive},
        {"1:", PathStart::Drive},
        {"\\\\srv\\share", PathStart::Network},
        {"//srv/share", PathStart::Network},
        {"\\", PathStart::Separator},
        {"/opt", PathStart::Separator},
        {"\\dir\\C:", PathStart::Separator},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::pathStart(c.path), c.start) << c.path;
}

} // namespace
