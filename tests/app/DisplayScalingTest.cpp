// The Windows program's pages at 100, 150 and 200 % display scaling: Wine at 96, 144 and 192 DPI
// (LogPixels). The pages' test program reports how every page button draws at each scaling,
// which is compared with 96 DPI; whole runs of setup.exe show every page at each scaling, and
// their pictures are saved with the other runs' pictures.
#include <array>
#include <chrono>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "ProgramTestSupport.h"

namespace {

using namespace program_test;

// The build's prefix is at Wine's default, 96 DPI; another scaling has a prefix of its own, as the
// build's serves the other tests.
std::string winePrefixAt(int dpi) {
    if (dpi == 96)
        return KENDRY_WINE_PREFIX;
    const std::string prefix = std::string(KENDRY_WINE_PREFIX) + "-" + std::to_string(dpi) + "dpi";
    static std::set<int> prepared;
    if (prepared.insert(dpi).second) {
        const std::string run = std::string(KENDRY_WINE_RUN) + " --prefix '" + prefix + "' ";
        EXPECT_EQ(std::system((run + "--prepare").c_str()), 0);
        const std::string scaling = run +
                                    "reg add 'HKCU\\Control Panel\\Desktop' /v LogPixels "
                                    "/t REG_DWORD /d " +
                                    std::to_string(dpi) + " /f >/dev/null 2>&1";
        EXPECT_EQ(std::system(scaling.c_str()), 0) << scaling;
    }
    return prefix;
}

// How one button draws, in its own pixels, as the pages' test program reports it: its size, the
// extent of its label, and its focus rectangle's distances from the left, top, right and bottom
// edges.
struct ButtonDrawing {
    int width = 0;
    int height = 0;
    int labelWidth = 0;
    int labelHeight = 0;
    std::array<int, 4> focusInsets{};
};

ButtonDrawing readDrawing(std::istream& line) {
    ButtonDrawing d;
    int labelX = 0, labelY = 0, focusX = 0, focusY = 0, focusWidth = 0, focusHeight = 0;
    line >> d.width >> d.height >> labelX >> labelY >> d.labelWidth >> d.labelHeight >> focusX >>
        focusY >> focusWidth >> focusHeight;
    d.focusInsets = {focusX, focusY, d.width - focusX - focusWidth,
                     d.height - focusY - focusHeight};
    return d;
}

// Every page button at the scaling, by page and number.
std::map<std::string, ButtonDrawing> pageButtonsAt(int dpi) {
    TempDir folder;
    const std::string report = folder.file("report.txt");
    const std::string command = "KENDRY_SCALING_REPORT='Z:" + report + "' " + KENDRY_WINE_RUN +
                                " --prefix '" + winePrefixAt(dpi) + "' '" + KENDRY_WINDOWS_BUILD +
                                "/tests/app/app_PageScalingTest.exe' 2>&1; echo status $?";
    const std::string run = output(command);
    EXPECT_NE(run.find("status 0"), std::string::npos) << run;
    std::map<std::string, ButtonDrawing> buttons;
    std::istringstream lines(readFile(report));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string page, number;
        fields >> page >> number;
        buttons[page + " " + number] = readDrawing(fields);
    }
    return buttons;
}

// Within a few pixels at the scaling of the 96-DPI length scaled, and a twentieth more: the fonts'
// pixel sizes are rounded differently at each scaling.
void expectScaled(int length, int at96, double scale, const char* what) {
    const double expected = at96 * scale;
    EXPECT_NEAR(length, expected, 2 * scale + expected / 20) << what;
}

TEST(DisplayScalingTest, EveryPageButtonGrowsWithTheScalingItsLabelAndFocusRectangleAlike) {
    const std::map<std::string, ButtonDrawing> at96 = pageButtonsAt(96);
    // Accept and Decline; Browse, Install and Cancel; the overwrite question's five.
    ASSERT_EQ(at96.size(), 10u);
    for (int dpi : {144, 192}) {
        const double scale = dpi / 96.0;
        const std::map<std::string, ButtonDrawing> scaled = pageButtonsAt(dpi);
        ASSERT_EQ(scaled.size(), at96.size()) << dpi;
        for (const auto& [button, reference] : at96) {
            SCOPED_TRACE(button + " at " + std::to_string(dpi) + " DPI");
            const ButtonDrawing& drawn = scaled.at(button);
            expectScaled(drawn.width, reference.width, scale, "button width");
            expectScaled(drawn.height, reference.height, scale, "button height");
            expectScaled(drawn.labelWidth, reference.labelWidth, scale, "label width");
            expectScaled(drawn.labelHeight, reference.labelHeight, scale, "label height");
            for (size_t edge = 0; edge < drawn.focusInsets.size(); ++edge)
                expectScaled(drawn.focusInsets[edge], reference.focusInsets[edge], scale,
                             "focus rectangle inset");
        }
    }
}

TEST(DisplayScalingTest, WholeRunsShowEveryPageAtEachScaling) {
    for (int dpi : {96, 144, 192}) {
        // The pages' titles name the scaling, and so do their pictures.
        const std::string scaling = " at " + std::to_string(dpi) + " DPI";
        SCOPED_TRACE(scaling);
        Package package("%ExtrPath%\\" + setupProgramName("setup-program"));
        package.writeSetupProgram(setupProgramName("setup-program"));
        package.letProgramGo();
        writeFile(package.file("Payload/readme.txt"), "new");
        writeFile(package.target("readme.txt"), "old");
        // Older than the package's, or it would be kept whatever the answer.
        fs::last_write_time(package.target("readme.txt"),
                            fs::file_time_type::clock::now() - std::chrono::hours(1));
        for (const std::string title : {"Licence page", "Folder page"})
            replaceInFile(package.file("Setup.ini"), "_Title=" + title + "\n",
                          "_Title=" + title + scaling + "\n");
        replaceInFile(package.file("Install/Config/NLS/en.nls"), "=Replace file\n",
                      "=Replace file" + scaling + "\n");

        RunOptions options;
        options.winePrefix = winePrefixAt(dpi);
        Installer run(package, options);
        run.keys(run.window("Licence page" + scaling), "Return");
        run.keys(run.window("Folder page" + scaling), "Return");
        run.keys(run.window("Replace file" + scaling), "Return");
        EXPECT_EQ(run.exitStatus(), 0);
        EXPECT_TRUE(package.programDone());
        EXPECT_EQ(readFile(package.target("readme.txt")), "new");
    }
}

} // namespace
