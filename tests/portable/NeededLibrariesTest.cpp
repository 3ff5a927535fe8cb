// The portable program starts on any desktop that runs GTK 3 programs: the libraries it asks the
// dynamic loader for are glibc's and GTK 3's with what GTK 3 itself is built on. The package
// checker built beside it asks for glibc alone.
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramTestSupport.h"

namespace {

using program_test::output;

// Runs readelf -d on the program and collects the name inside each "Shared library: [...]" line,
// which lists the libraries the program asks the loader for.
std::vector<std::string> neededLibraries(const std::string& program) {
    std::istringstream dynamicSection(output("readelf -d '" + program + "'"));
    const std::string marker = "Shared library: [";
    std::vector<std::string> names;
    for (std::string line; std::getline(dynamicSection, line);) {
        const size_t at = line.find(marker);
        if (at == std::string::npos)
            continue;
        const size_t start = at + marker.size();
        // The name is the text from just after the marker up to the next ']'. If no ']' follows,
        // substr clamps the length and takes the rest of the line.
        names.push_back(line.substr(start, line.find(']', start) - start));
    }
    return names;
}

// The loader's name here is the x86-64 one, so the check only fits programs built for that
// architecture.
const std::set<std::string> kGlibc = {"libc.so.6", "libm.so.6", "ld-linux-x86-64.so.2"};

// GTK 3 and GDK, and the libraries they are built on
const std::set<std::string> kGtk3WithItsFoundations = {"libgtk-3.so.0",
                                                       "libgdk-3.so.0",
                                                       "libglib-2.0.so.0",
                                                       "libgobject-2.0.so.0",
                                                       "libgio-2.0.so.0",
                                                       "libpango-1.0.so.0",
                                                       "libpangocairo-1.0.so.0",
                                                       "libcairo.so.2",
                                                       "libgdk_pixbuf-2.0.so.0",
                                                       "libatk-1.0.so.0",
                                                       "libX11.so.6",
                                                       "libpng16.so.16",
                                                       "libz.so.1"};

void expectAskedOnlyFor(const std::string& program, const std::set<std::string>& allowed,
                        const char* where) {
    const std::vector<std::string> needed = neededLibraries(program);
    // An empty list fails the test outright, so a readelf failure or a program with no needed
    // libraries cannot pass by having nothing to check.
    ASSERT_FALSE(needed.empty()) << "readelf -d names no library of " << program;
    for (const std::string& name : needed)
        EXPECT_EQ(allowed.count(name), 1u)
            << program << " asks for " << name << ", which is not " << where;
}

// The allowed set is the union of glibc and the GTK 3 stack.
TEST(NeededLibrariesTest, OnlyGlibcAndGtk3WithItsFoundationsAreAskedFor) {
    std::set<std::string> onEveryGtk3Desktop = kGlibc;
    onEveryGtk3Desktop.insert(kGtk3WithItsFoundations.begin(), kGtk3WithItsFoundations.end());
    expectAskedOnlyFor(KENDRY_SETUP_PROGRAM, onEveryGtk3Desktop, "on every GTK 3 desktop");
}

TEST(NeededLibrariesTest, TheCheckerAsksForGlibcAlone) {
    // The checker is held to glibc alone, a narrower set than the setup program's.
    expectAskedOnlyFor(KENDRY_CHECK_PROGRAM, kGlibc, "part of glibc");
}

} // namespace
