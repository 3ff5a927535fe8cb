// Whole runs of the built program from a package folder, driven on the X display as a person
// drives them: keys, clicks and the close box. Each run has a temporary folder of its own,
// where its log goes. The same runs drive the Windows program under Wine.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ProgramTestSupport.h"

namespace {

using namespace program_test;

// The set-up program's path starts with %ExtrPath%, and the test expects it to run in the package
// folder and the installer to wait for it before exiting.
TEST(EndToEndTest, AcceptAndInstallCopyThePayloadAndWaitForTheProgramInThePackageFolder) {
    Package package("%ExtrPath%\\" + setupProgramName("setup-program"));
    package.writeSetupProgram(setupProgramName("setup-program"));
    writeFile(package.file("Payload/readme.txt"), "read me");
    writeFile(package.file("Payload/Drivers/x86/printer.inf"), "driver");
    // An empty payload folder; the destination must not get one, as checked further down.
    fs::create_directories(package.file("Payload/Empty"));
    // A well-formed package yields only the finding that there is no Windows program.
    EXPECT_EQ(checkFindings(package), std::vector<std::string>{kNoWindowsProgram});

    Installer run(package);
    run.keys(run.window("Licence page"), "Return");
    run.keys(run.window("Folder page"), "Return");
    // The program holds until letProgramGo, so once it has started, a run still going 300 ms later
    // shows that the installer is waiting on it.
    ASSERT_TRUE(waitUntil([&] { return package.programStarted(); }));
    // The installer waits for the program.
    EXPECT_TRUE(run.runsOn(300));
    package.letProgramGo();
    EXPECT_EQ(run.exitStatus(), 0);
    EXPECT_TRUE(package.programDone());
    // The program's folder is the package folder itself, as file("") gives it.
    EXPECT_EQ(package.programFolder(), package.file(""));

    EXPECT_EQ(readFile(package.target("readme.txt")), "read me");
    EXPECT_EQ(readFile(package.target("Drivers/x86/printer.inf")), "driver");
    // The payload's contents land at the destination, not a Payload folder holding them.
    EXPECT_FALSE(fileExists(package.target("Payload")));
    EXPECT_FALSE(fileExists(package.target("Empty")));
    const std::string log = package.log();
    // The log writes each copied file's destination with backslashes under Target Folder.
    EXPECT_NE(log.find("| Kendry: to Launch Application.\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Target Folder\\Drivers\\x86\\printer.inf\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Target Folder\\readme.txt\n"), std::string::npos) << log;
}

// HideEULA=true skips the licence page, so the folder page comes first; the program is copied from
// Payload/Tools to the destination's Tools and started there.
TEST(EndToEndTest, OverwriteQuestionsAreAnsweredAndTheProgramInTheDestinationIsNotWaitedFor) {
    Package package("%DestPath%\\Tools\\" + setupProgramName("setup"), "Payload",
                    "HideEULA=true\n");
    package.writeSetupProgram("Payload/Tools/" + setupProgramName("setup"));
    // Old files are set an hour back, older than the payload's, so each one raises the overwrite
    // question instead of being kept; f has no old file and is copied without one.
    const auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const std::string name : {"a", "b", "c", "d", "e", "f"}) {
        writeFile(package.file("Payload/" + name + ".txt"), "new " + name);
        if (name != "f") {
            writeFile(package.target(name + ".txt"), "old " + name);
            fs::last_write_time(package.target(name + ".txt"), earlier);
        }
    }
    EXPECT_EQ(checkFindings(package), std::vector<std::string>{kNoWindowsProgram});

    Installer run(package);
    run.keys(run.window("Folder page"), "Return");
    clickFirstButton(run.window("Replace file"));          // a: yes
    run.keys(run.window("Replace file"), "Tab Tab space"); // b: no
    clickCloseBox(run.window("Replace file"));             // c: the decision so far, no
    run.keys(run.window("Replace file"), "Tab space");     // d: yes to all, e without asking
    // Out before the program it started has ended.
    EXPECT_EQ(run.exitStatus(), 0);
    // exitStatus has already returned while the test still holds the program, which must
    // nonetheless have started.
    ASSERT_TRUE(waitUntil([&] { return package.programStarted(); }));
    EXPECT_FALSE(package.programEnded());
    package.letProgramGo();
    EXPECT_TRUE(package.programDone());
    EXPECT_EQ(package.programFolder(), package.target("Tools"));

    // Only the files answered no keep their old content; f had nothing to replace.
    const struct {
        const char* name;
        const char* content;
    } expected[] = {{"a.txt", "new a"}, {"b.txt", "old b"}, {"c.txt", "old c"},
                    {"d.txt", "new d"}, {"e.txt", "new e"}, {"f.txt", "new f"}};
    for (const auto& file : expected)
        EXPECT_EQ(readFile(package.target(file.name)), file.content) << file.name;
}

// Each way is a name, the Copydir folder the package names, and how the pages are driven to their
// end.
TEST(EndToEndTest, DecliningCancellingAndTheCloseBoxEndWith0AndStartNothing) {
    const struct {
        const char* name;
        const char* copydir;
        std::function<void(Installer&)> drive;
    } ways[] = {
        {"decline", "Payload", [](Installer& run) { clickLastButton(run.window("Licence page")); }},
        {"licence close box", "Payload",
         [](Installer& run) { clickCloseBox(run.window("Licence page")); }},
        {"cancel", "Payload",
         [](Installer& run) {
             run.keys(run.window("Licence page"), "Return");
             clickLastButton(run.window("Folder page"));
         }},
        {"folder close box", "Payload",
         [](Installer& run) {
             run.keys(run.window("Licence page"), "Return");
             clickCloseBox(run.window("Folder page"));
         }},
        {"install from a missing payload", "Missing",
         [](Installer& run) {
             run.keys(run.window("Licence page"), "Return");
             run.keys(run.window("Folder page"), "Return");
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        Package package("%ExtrPath%\\" + setupProgramName("setup-program"), way.copydir);
        package.writeSetupProgram(setupProgramName("setup-program"));
        package.letProgramGo();
        writeFile(package.file("Payload/readme.txt"), "read me");
        std::vector<std::string> findings{kNoWindowsProgram};
        // Only a Copydir naming an absent folder adds the Setup.ini error on its third line to the
        // findings.
        if (std::string(way.copydir) == "Missing")
            findings.push_back("Setup.ini:3: error: Copydir names the folder Missing, which the "
                               "package does not have: the run copies nothing and starts "
                               "nothing; create it or correct the name");
        EXPECT_EQ(checkFindings(package), findings);
        Installer run(package);
        way.drive(run);
        EXPECT_EQ(run.exitStatus(), 0);
        // The program would have been waited for: it never ran.
        EXPECT_FALSE(package.programStarted());
        // target() with no name is the destination folder itself, and not even it may be created.
        EXPECT_FALSE(fileExists(package.target()));
        if (std::string(way.copydir) == "Missing") {
            // The missing payload is reported twice, once by GetDirFiles and once by
            // recursivelyCopyAllFiles.
            const std::string log = package.log();
            EXPECT_NE(log.find("FileAction::GetDirFiles: Source path is invalid: "),
                      std::string::npos)
                << log;
            EXPECT_NE(log.find("FileAction::recursivelyCopyAllFiles: Source path is invalid: "),
                      std::string::npos)
                << log;
        }
    }
}

// With no folder to propose the field is empty, and an empty field would make the destination
// the root. The run goes without privileges, so that such a copy could not go through.
TEST(EndToEndTest, WithoutADefaultFolderInstallCopiesNothingAndThePageWaitsForOne) {
    if (underWine())
        GTEST_SKIP() << "a Wine prefix belongs to one account; the guard is the same code";
    const struct {
        const char* name;
        const char* defaultDir;
    } packages[] = {{"empty", ""}, {"blanks in quotes", "\"   \""}};
    const std::string noFolder =
        "DirDialog::OnFinish: The folder field is empty or blank, so there is no destination; "
        "nothing is copied and the page waits for a folder.\n";
    for (const auto& kind : packages) {
        SCOPED_TRACE(kind.name);
        Package package("%ExtrPath%\\" + setupProgramName("setup-program"));
        package.writeSetupProgram(setupProgramName("setup-program"));
        package.letProgramGo();
        writeFile(package.file("Payload/readme.txt"), "read me");
        // The default folder the package was written with is swapped for this kind's value.
        replaceInFile(package.file("Setup.ini"),
                      "Nav_DefaultDir=" + package.enginePath("Target Folder"),
                      std::string("Nav_DefaultDir=") + kind.defaultDir);
        // The package is shared with the unprivileged account, since the options below run the
        // installer under it.
        Installer::shareWithUnprivileged(package);
        RunOptions options;
        options.unprivileged = true;

        Installer run(package, options);
        run.keys(run.window("Licence page"), "Return");
        const std::string page = run.window("Folder page");
        // Once on the finish button, once more with the focus in the field.
        for (int press = 0; press < 2; ++press) {
            run.keys(page, "Return");
            run.waitUntilIdle();
            EXPECT_TRUE(run.runsOn(300));
        }
        // Escape leaves the page, ending the run with status 0 and nothing copied.
        run.keys(page, "Escape");
        EXPECT_EQ(run.exitStatus(), 0);
        EXPECT_FALSE(package.programStarted());
        EXPECT_FALSE(fileExists(package.target()));
        const std::string log = package.log();
        EXPECT_EQ(testing_support::occurrences(log, noFolder), 2u) << log;
        // No FileAction line at all: no copy was tried, not even one that failed.
        EXPECT_EQ(log.find("FileAction::"), std::string::npos) << log;
    }
}

} // namespace
