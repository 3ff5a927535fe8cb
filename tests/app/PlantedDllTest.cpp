// setup.exe runs with administrator rights from a package folder that others may write: a DLL
// planted there, or in the folder it is started in, must never be loaded. Whole runs under Wine,
// told to prefer a DLL found beside the program as Windows does (WINEDLLOVERRIDES=...=n,b), with
// stand-ins that leave a mark when any process loads them; Wine's loader traces where each DLL
// came from (WINEDEBUG=+loaddll).
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramTestSupport.h"

namespace {

using namespace program_test;

// DLLs a program loads at run time on Windows or under Wine, besides those the clean run shows.
const char* const kRunTimeDlls[] = {
    "apphelp.dll",  "bcrypt.dll",   "cryptbase.dll", "cryptsp.dll",      "d2d1.dll",
    "dbghelp.dll",  "dwmapi.dll",   "dwrite.dll",    "gdiplus.dll",      "iphlpapi.dll",
    "msftedit.dll", "msimg32.dll",  "mpr.dll",       "ntmarta.dll",      "profapi.dll",
    "propsys.dll",  "riched20.dll", "secur32.dll",   "sspicli.dll",      "textshaping.dll",
    "usp10.dll",    "wtsapi32.dll", "wbemprox.dll",  "windowscodecs.dll"};

// What is loaded into the process before the program's first instruction: the two DLLs it
// imports statically and what they need. Windows takes them from its system folder (they are
// known DLLs); Wine has no known DLLs, so a stand-in preferred for them would be loaded (and keep
// the process from starting). Wine is not told to prefer these, and names its own implementation
// by the file it found first.
const std::set<std::string> kLoadedBeforeTheProgram = {"ntdll.dll", "kernel32.dll",
                                                       "kernelbase.dll", "msvcrt.dll"};

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A DLL as Wine's loader traced it: its Windows path, and whether it was the file found there
// (native) or Wine's own implementation (builtin), which Wine names by the file it found.
struct LoadedDll {
    std::string path;
    bool native = false;

    std::string folder() const { return lowerCase(path.substr(0, path.rfind('\\'))); }
    std::string name() const { return lowerCase(path.substr(path.rfind('\\') + 1)); }
};

// Lines such as: 0024:trace:loaddll:build_module Loaded L"C:\\windows\\system32\\user32.dll"
// at 000000007B600000: builtin
std::vector<LoadedDll> loadedDlls(const std::string& trace) {
    std::vector<LoadedDll> loaded;
    const std::string marker = ":trace:loaddll:build_module Loaded L\"";
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const size_t start = line.find(marker);
        if (start == std::string::npos)
            continue;
        const size_t from = start + marker.size();
        const size_t end = line.find('"', from);
        LoadedDll dll;
        dll.path = line.substr(from, end - from);
        replaceAll(dll.path, "\\\\", "\\");
        dll.native = line.size() >= 7 && line.compare(line.size() - 7, 7, ": native") == 0;
        loaded.push_back(dll);
    }
    return loaded;
}

// A package whose set-up program lies in a folder of its own, so that its loads are not taken
// for the installer's.
struct TracedPackage {
    TracedPackage() : package("%ExtrPath%\\Tools\\" + setupProgramName("setup-program")) {
        package.writeSetupProgram("Tools/" + setupProgramName("setup-program"));
        writeFile(package.file("Payload/readme.txt"), "read me");
    }
    Package package;
    TempDir current;
};

// A whole run: licence accepted, folder confirmed, the payload copied, the set-up program started
// and let go. Returns Wine's trace of the DLLs loaded.
std::string installTraced(const TracedPackage& traced, const std::string& overrides) {
    const Package& package = traced.package;
    RunOptions options;
    options.environment = {"WINEDEBUG=+loaddll", "WINEDLLOVERRIDES=" + overrides};
    options.workingDirectory = traced.current.path();
    options.errorFile = traced.current.file("trace.txt");
    {
        Installer run(package, options);
        run.keys(run.window("Licence page"), "Return");
        run.keys(run.window("Folder page"), "Return");
        EXPECT_TRUE(waitUntil([&] { return package.programStarted(); })) << package.log();
        package.letProgramGo();
        EXPECT_EQ(run.exitStatus(), 0);
    }
    EXPECT_TRUE(package.programDone());
    EXPECT_EQ(readFile(package.target("readme.txt")), "read me");
    return readFile(options.errorFile);
}

// Stand-ins for every DLL setup.exe imports or delay-loads and for each of extra, built into
// folder; returns their names.
std::vector<std::string> makeStandIns(const std::string& folder,
                                      const std::set<std::string>& extra) {
    std::string command = std::string(KENDRY_MAKE_STAND_INS) + " '" + folder + "' '" +
                          KENDRY_SETUP_PROGRAM + "' '" + KENDRY_DELAY_IMPORTS + "'";
    for (const std::string& dll : extra)
        command += " '" + dll + "'";
    std::istringstream names(output(command));
    std::vector<std::string> made;
    for (std::string name; names >> name;)
        made.push_back(name);
    return made;
}

// A Linux folder as Wine names it (the Linux tree is drive Z:), in lower case.
std::string windowsFolder(const std::string& folder) {
    std::string path = lowerCase("Z:" + std::string(testing_support::engineForm(folder)));
    while (path.size() > 3 && path.back() == '\\')
        path.pop_back();
    return path;
}

// What tools/wine/check-imports says of a build folder, and its exit status.
std::string checkImports(const std::string& folder) {
    return output(std::string(KENDRY_CHECK_IMPORTS) + " x86_64-w64-mingw32-objdump '" + folder +
                  "' 2>&1; echo status $?");
}

std::vector<std::string> marksIn(const std::string& folder) {
    std::vector<std::string> marks;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".loaded")
            marks.push_back(entry.path().filename().string());
    return marks;
}

TEST(PlantedDllTest, AWholeRunLoadsNoDllPlantedInThePackageFolderOrTheCurrentFolder) {
    // Without stand-ins the run goes through, and shows what it loads.
    TracedPackage clean;
    std::set<std::string> extra(std::begin(kRunTimeDlls), std::end(kRunTimeDlls));
    for (const LoadedDll& dll : loadedDlls(installTraced(clean, "")))
        if (dll.folder() == "c:\\windows\\system32")
            extra.insert(dll.name());
    ASSERT_TRUE(extra.count("user32.dll")) << "the trace names no DLL of the system's";

    TracedPackage planted;
    const std::vector<std::string> standIns = makeStandIns(planted.package.file(""), extra);
    ASSERT_GT(standIns.size(), extra.size() / 2);
    std::string overrides;
    for (const std::string& dll : standIns) {
        fs::copy_file(planted.package.file(dll), planted.current.file(dll));
        if (!kLoadedBeforeTheProgram.count(dll))
            overrides += (overrides.empty() ? "" : ",") + dll;
    }
    const std::vector<LoadedDll> loaded = loadedDlls(installTraced(planted, overrides + "=n,b"));

    EXPECT_EQ(marksIn(planted.package.file("")), std::vector<std::string>{});
    EXPECT_EQ(marksIn(planted.current.path()), std::vector<std::string>{});
    const std::set<std::string> plantedFolders = {windowsFolder(planted.package.file("")),
                                                  windowsFolder(planted.current.path())};
    for (const LoadedDll& dll : loaded) {
        if (!plantedFolders.count(dll.folder()) || dll.name() == "setup.exe")
            continue;
        EXPECT_FALSE(dll.native) << dll.path;
        EXPECT_TRUE(kLoadedBeforeTheProgram.count(dll.name())) << dll.path;
    }
}

TEST(PlantedDllTest, TheImportCheckRefusesAStaticImportOfAnUnknownDll) {
    TempDir build;
    fs::create_directories(build.file("app"));
    writeFile(build.file("program.c"),
              "#include <windows.h>\nint main(void) { return !GetFileVersionInfoSizeA(\"x\", 0); "
              "}\n");
    const std::string compile = "x86_64-w64-mingw32-gcc -o '" + build.file("app/setup.exe") +
                                "' '" + build.file("program.c") + "' -lversion";
    ASSERT_EQ(std::system(compile.c_str()), 0) << compile;
    const std::string refusal = checkImports(build.path());
    EXPECT_NE(refusal.find("setup.exe imports version.dll statically, which is not a known DLL"),
              std::string::npos)
        << refusal;
    EXPECT_NE(refusal.find("status 1"), std::string::npos) << refusal;
    // The programs of the Windows build pass.
    const std::string passed = checkImports(KENDRY_WINDOWS_BUILD);
    EXPECT_NE(passed.find("status 0"), std::string::npos) << passed;
}

} // namespace
