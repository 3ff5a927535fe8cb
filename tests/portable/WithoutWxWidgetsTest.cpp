// The portable program on a machine without wxWidgets: every wxWidgets library of this machine
// is hidden behind an empty file, in a mount namespace of this test's own that the programs it
// starts inherit, and the demo package shows its licence and installs.
#include <dlfcn.h>
#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "ProgramTestSupport.h"

namespace {

using namespace program_test;

// The files behind every wxWidgets library the dynamic loader knows of.
std::set<std::string> wxLibraryFiles() {
    std::istringstream cache(output("ldconfig -p"));
    std::set<std::string> files;
    for (std::string line; std::getline(cache, line);) {
        const size_t arrow = line.find(" => ");
        if (line.find("libwx_") != std::string::npos && arrow != std::string::npos)
            files.insert(fs::canonical(line.substr(arrow + 4)).string());
    }
    return files;
}

// Made private first, the namespace's mounts stay out of the machine's own view.
void hideWxLibraries() {
    ASSERT_EQ(::unshare(CLONE_NEWNS), 0) << std::strerror(errno);
    ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0)
        << std::strerror(errno);
    for (const std::string& file : wxLibraryFiles())
        ASSERT_EQ(::mount("/dev/null", file.c_str(), nullptr, MS_BIND, nullptr), 0)
            << file << ": " << std::strerror(errno);
}

TEST(WithoutWxWidgetsTest, TheDemoPackageShowsItsLicenceAndInstalls) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "hiding the wxWidgets libraries takes root (a mount namespace)";
    hideWxLibraries();
    ASSERT_EQ(::dlopen("libwx_baseu-3.2.so.0", RTLD_NOW), nullptr) << "wxWidgets still loads";

    // A package folder with the program in it, its Setup.ini and texts replaced by the demo's.
    Package package("unused");
    fs::copy(KENDRY_DEMO_PACKAGE, package.file(""),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    Installer run(package);
    const std::string licencePage = run.window("Kendry Works DP-500 - Licence Agreement");
    ASSERT_FALSE(licencePage.empty()) << package.log();
    run.keys(licencePage, "Return");
    const std::string folderPage = run.window("Kendry Works DP-500 - Destination Folder");
    ASSERT_FALSE(folderPage.empty()) << package.log();
    run.keys(folderPage, "Return");
    EXPECT_EQ(run.exitStatus(), 0);

    // The demo's default folder lies below the run's temporary folder.
    const std::string destination = package.file("tmp/Kendry Demo/Kendry Works DP-500");
    EXPECT_EQ(readFile(destination + "/Docs/en/readme.txt"),
              readFile(KENDRY_DEMO_PACKAGE "/Payload/Docs/en/readme.txt"));
    EXPECT_TRUE(fileExists(destination + "/Drivers/x64/kdemo500.gpd"));
    // The package's set-up program, started from the destination, notes that it ran.
    EXPECT_TRUE(waitUntil([&] { return fileExists(destination + "/Tools/setup-ran.log"); }))
        << package.log();
}

} // namespace
