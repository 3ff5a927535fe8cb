// DLLs the Windows layer loads itself come from the system folder, whatever folder the program
// started from; a program that did not start at the restricting entry point says so.
#include "platform/win32/SystemLibrary.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/LibrarySearch.h"

namespace {

std::string lowerCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string modulePath(HMODULE module) {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(module, path, MAX_PATH);
    return lowerCase(path);
}

std::string systemFolder() {
    char path[MAX_PATH] = {};
    ::GetSystemDirectoryA(path, MAX_PATH);
    return lowerCase(path);
}

TEST(SystemLibraryTest, ADllIsLoadedFromTheSystemFolderByItsFullPath) {
    for (const char* dll : {"version.dll", "lz32.dll", "setupapi.dll", "WINSPOOL.DRV"}) {
        SCOPED_TRACE(dll);
        const HMODULE module = platform::win32::loadSystemLibrary(dll);
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(modulePath(module), systemFolder() + "\\" + lowerCase(dll));
    }
    EXPECT_EQ(platform::win32::loadSystemLibrary("no-such-library.dll"), nullptr);
    EXPECT_EQ(platform::win32::loadSystemLibrary(std::string(300, 'x').c_str()), nullptr);
}

TEST(SystemLibraryTest, ATestProgramDidNotStartAtTheRestrictingEntryPoint) {
    EXPECT_EQ(platform::libraryLoadSearch(), platform::LibrarySearch::Unrestricted);
    EXPECT_STRNE(platform::describeLibrarySearch(platform::libraryLoadSearch()), "");
}

} // namespace
