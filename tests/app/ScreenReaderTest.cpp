// Whole runs as a screen reader's user makes them on Linux: the program started with the
// desktop's accessibility bridge on a D-Bus session of the test's own, every page read through
// AT-SPI as a reader reads it (helpers/read_screen.py), its buttons pressed through their
// actions and its keyboard order gone through with Tab on the X display.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProgramTestSupport.h"

namespace {

using namespace program_test;
using nlohmann::json;

// A screen reader's view: run's page title, read with the helper.
class Reader {
public:
    // Holds the run by reference, so a Reader must not outlive the Installer it reads; every
    // helper call names that run's process id.
    explicit Reader(Installer& run) : m_run(run) {}

    // The "page" command takes nothing beyond the title, so an empty rest ends the command line
    // after the quoted title.
    json Page(const std::string& title) const { return Ask("page", title, ""); }
    // "pressed", or why not.
    std::string Press(const std::string& title, const std::string& button) const {
        // The button name is quoted like the title so that names with spaces, such as "Yes to
        // All", reach the helper as one argument.
        std::string answer = Call("press", title, Quoted(button));
        // Keeps only the first line of the helper's output; with no newline, find gives npos and
        // substr returns the whole answer.
        return answer.substr(0, answer.find('\n'));
    }
    // The role and name of the focused object, then of each one Tab moves the focus to.
    std::vector<std::string> Tabs(const std::string& title, const std::string& window,
                                  int count) const {
        // Asking for count Tab presses yields count + 1 entries, the starting focus first, so 5
        // gives six names.
        std::vector<std::string> visited;
        // The helper's window argument is the X window id from run.window, given with the count in
        // one rest string.
        for (const json& entry : Ask("tabs", title, window + " " + std::to_string(count)))
            visited.push_back(entry.is_null() ? "nothing"
                                              : entry["role"].get<std::string>() + ": " +
                                                    entry["name"].get<std::string>());
        // A null entry, where nothing holds the focus, becomes "nothing" so the list compares as
        // plain strings.
        return visited;
    }

private:
    static std::string Quoted(const std::string& word) { return "'" + word + "'"; }

    std::string Call(const std::string& command, const std::string& title,
                     const std::string& rest) const {
        // The shell command is the interpreter, the helper path, the command, the pid, the quoted
        // title and the rest; 2>&1 puts the helper's error text into the answer that Ask and Press
        // report.
        return output("/usr/bin/python3 " KENDRY_READ_SCREEN " " + command + " " +
                      std::to_string(m_run.pid()) + " " + Quoted(title) + " " + rest + " 2>&1");
    }

    json Ask(const std::string& command, const std::string& title, const std::string& rest) const {
        const std::string answer = Call(command, title, rest);
        // Parsing with exceptions off marks bad output as discarded instead of throwing, so one
        // unreadable answer fails one expectation, not the whole test.
        json parsed = json::parse(answer, nullptr, false);
        EXPECT_FALSE(parsed.is_discarded()) << command << " " << title << ": " << answer;
        // After the failure is recorded, an empty array is returned so callers iterating objects
        // or entries simply find nothing.
        return parsed.is_discarded() ? json::array() : parsed;
    }

    Installer& m_run;
};

RunOptions WithReader() {
    RunOptions options;
    // Only this variable is added to the run's environment; all other options keep their defaults.
    options.environment.push_back("GNOME_ACCESSIBILITY=1");
    return options;
}

// True when the state string appears in the object's "states" list.
bool Has(const json& object, const char* state) {
    for (const json& entry : object["states"])
        if (entry == state)
            return true;
    return false;
}

std::vector<std::string> Strings(const json& list) {
    // Anything but an array, such as null, becomes an empty list, so a comparison fails with a
    // printable message rather than a conversion error.
    return list.is_array() ? list.get<std::vector<std::string>>() : std::vector<std::string>();
}

// What a reader must find on every page: each object it can stop at has a name and a role, and
// each push button has its click.
void ExpectEveryStopNamed(const json& page) {
    // Every object on the page is checked, not just the ones Tab reaches.
    for (const json& object : page["objects"]) {
        // Only objects with the "focusable" state must be named; labels and the like may stay
        // nameless.
        if (Has(object, "focusable")) {
            EXPECT_NE(object["name"], "") << object.dump();
            EXPECT_NE(object["role"], "unknown") << object.dump();
        }
        // Push buttons must offer exactly one action, "click", since Press drives them through it.
        if (object["role"] == "push button") {
            EXPECT_EQ(Strings(object["actions"]), std::vector<std::string>{"click"})
                << object.dump();
        }
    }
}

// The page's objects of that role, as "name" or, with their text, "name: text".
std::vector<std::string> Objects(const json& page, const std::string& role) {
    std::vector<std::string> found;
    for (const json& object : page["objects"]) {
        if (object["role"] != role)
            continue;
        // Copies the name; text is appended only when present and different, so a label named
        // "Please read" whose text is the same stays "Please read", while the text control named
        // "Please read" with text "The terms.\n" becomes "Please read: The terms.\n".
        std::string entry = object["name"];
        if (object.contains("text") && object["text"] != object["name"])
            entry += ": " + object["text"].get<std::string>();
        found.push_back(entry);
    }
    return found;
}

// The control named after the page's header and labelled by it.
void ExpectLabelledByHeader(const json& page, const std::string& role, const std::string& header) {
    // Counts controls of the role so the end can demand exactly one.
    int labelled = 0;
    for (const json& object : page["objects"]) {
        if (object["role"] == role) {
            // The control's accessible name must be the header text itself.
            EXPECT_EQ(object["name"], header);
            // The relation must run both ways: the control lists the header as labelled_by, and
            // below the header label lists it as label_for.
            EXPECT_EQ(Strings(object["labelled_by"]), std::vector<std::string>{header});
            ++labelled;
        }
        if (object["role"] == "label" && object["name"] == header) {
            EXPECT_EQ(Strings(object["label_for"]), std::vector<std::string>{header});
        }
    }
    // Zero or two controls of the role fail here, even when each one checked above passed.
    EXPECT_EQ(labelled, 1);
}

TEST(ScreenReaderTest, EveryPageReadsAndAReaderInstallsThroughTheButtonsActions) {
    Package package("%ExtrPath%\\" + setupProgramName("setup-program"));
    package.writeSetupProgram(setupProgramName("setup-program"));
    // Older than the payload's, so that they are replaced when the answer says so.
    const auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // Five files, a to e, each with a new payload copy and an older one already in the target, so
    // every one raises the replace question.
    for (const std::string name : {"a", "b", "c", "d", "e"}) {
        writeFile(package.file("Payload/" + name + ".txt"), "new " + name);
        writeFile(package.target(name + ".txt"), "old " + name);
        fs::last_write_time(package.target(name + ".txt"), earlier);
    }
    // The run gets the accessibility environment that lets the helper read its windows.
    Installer run(package, WithReader());
    const Reader reader(run);

    // The window id is needed for Tabs, which presses Tab on that X window.
    const std::string licence = run.window("Licence page");
    const json licencePage = reader.Page("Licence page");
    ExpectEveryStopNamed(licencePage);
    EXPECT_EQ(Objects(licencePage, "label"), (std::vector<std::string>{"Please read", "Accept?"}));
    EXPECT_EQ(Objects(licencePage, "text"), std::vector<std::string>{"Please read: The terms.\n"});
    ExpectLabelledByHeader(licencePage, "text", "Please read");
    EXPECT_EQ(Objects(licencePage, "push button"), (std::vector<std::string>{"Accept", "Decline"}));
    // After the five presses the focus is back on Accept, so the page's keyboard order has exactly
    // five stops and wraps.
    EXPECT_EQ(reader.Tabs("Licence page", licence, 5),
              (std::vector<std::string>{"push button: Accept", "push button: Decline",
                                        "label: Please read", "text: Please read", "label: Accept?",
                                        "push button: Accept"}));
    // Pressing Accept through its action must lead to the folder page.
    EXPECT_EQ(reader.Press("Licence page", "Accept"), "pressed");

    const std::string folder = run.window("Folder page");
    const json folderPage = reader.Page("Folder page");
    ExpectEveryStopNamed(folderPage);
    // The footer is empty until the copy: no text to read, no stop.
    EXPECT_EQ(Objects(folderPage, "label"), (std::vector<std::string>{"Where to?", ""}));
    ExpectLabelledByHeader(folderPage, "text", "Where to?");
    EXPECT_EQ(Objects(folderPage, "push button"),
              (std::vector<std::string>{"Browse", "Install", "Cancel"}));
    // Browse sits after the text field in Tab order although it comes first among the buttons.
    EXPECT_EQ(reader.Tabs("Folder page", folder, 5),
              (std::vector<std::string>{"push button: Install", "push button: Cancel",
                                        "label: Where to?", "text: Where to?",
                                        "push button: Browse", "push button: Install"}));
    EXPECT_EQ(reader.Press("Folder page", "Install"), "pressed");

    const std::string question = run.window("Replace file");
    const json questionPage = reader.Page("Replace file");
    ExpectEveryStopNamed(questionPage);
    // The question and the file name share one label, separated by a newline.
    EXPECT_EQ(Objects(questionPage, "label"),
              std::vector<std::string>{"It exists. Replace it?\na.txt"});
    // Six presses cover five buttons and the label and wrap back to Yes.
    EXPECT_EQ(
        reader.Tabs("Replace file", question, 6),
        (std::vector<std::string>{"push button: Yes", "push button: Yes to All", "push button: No",
                                  "push button: No to All", "push button: Cancel",
                                  "label: It exists. Replace it?\na.txt", "push button: Yes"}));
    // a: yes; b: no; c: the decision so far, no; d: yes to all, e without asking.
    EXPECT_EQ(reader.Press("Replace file", "Yes"), "pressed");
    for (const char* answer : {"No", "Cancel", "Yes to All"}) {
        // Each answer needs a fresh question window; the assert stops the test if the program
        // moved on earlier than expected.
        ASSERT_NE(run.window("Replace file"), "") << answer;
        EXPECT_EQ(reader.Press("Replace file", answer), "pressed");
    }
    // The exit status is awaited only after programStarted reports true and letProgramGo has been
    // called.
    ASSERT_TRUE(waitUntil([&] { return package.programStarted(); }));
    package.letProgramGo();
    EXPECT_EQ(run.exitStatus(), 0);

    // a and d are replaced by answers, e by the earlier Yes to All; b and c keep their old
    // content.
    const struct {
        const char* name;
        const char* content;
    } expected[] = {{"a.txt", "new a"},
                    {"b.txt", "old b"},
                    {"c.txt", "old c"},
                    {"d.txt", "new d"},
                    {"e.txt", "new e"}};
    for (const auto& file : expected)
        EXPECT_EQ(readFile(package.target(file.name)), file.content) << file.name;
}

TEST(ScreenReaderTest, EveryOtherButtonDoesThroughItsActionWhatAClickDoes) {
    // existingFile decides both whether targets exist before the run and whether the installed
    // program is expected to start.
    const struct {
        const char* name;
        bool existingFile;
        std::function<void(Installer&, const Reader&)> drive;
    } ways[] = {
        {"decline", false,
         [](Installer&, const Reader& reader) {
             EXPECT_EQ(reader.Press("Licence page", "Decline"), "pressed");
         }},
        {"cancel", false,
         [](Installer&, const Reader& reader) {
             EXPECT_EQ(reader.Press("Licence page", "Accept"), "pressed");
             EXPECT_EQ(reader.Press("Folder page", "Cancel"), "pressed");
         }},
        {"browse, then cancel", false,
         [](Installer& run, const Reader& reader) {
             EXPECT_EQ(reader.Press("Licence page", "Accept"), "pressed");
             EXPECT_EQ(reader.Press("Folder page", "Browse"), "pressed");
             // Browse opens a window titled "Choose", closed with Escape before cancelling from
             // the folder page.
             run.keys(run.window("Choose"), "Escape");
             EXPECT_EQ(reader.Press("Folder page", "Cancel"), "pressed");
         }},
        {"no to all", true,
         [](Installer&, const Reader& reader) {
             EXPECT_EQ(reader.Press("Licence page", "Accept"), "pressed");
             EXPECT_EQ(reader.Press("Folder page", "Install"), "pressed");
             // No to All must keep both existing files and still let the run finish.
             EXPECT_EQ(reader.Press("Replace file", "No to All"), "pressed");
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // A fresh package per way, so no run sees another's files.
        Package package("%ExtrPath%\\" + setupProgramName("setup-program"));
        package.writeSetupProgram(setupProgramName("setup-program"));
        package.letProgramGo();
        // Only a and b are used; targets are written only for the way that answers the replace
        // question.
        for (const std::string name : {"a", "b"}) {
            writeFile(package.file("Payload/" + name + ".txt"), "new " + name);
            if (way.existingFile)
                writeFile(package.target(name + ".txt"), "old " + name);
        }
        Installer run(package, WithReader());
        // The temporary Reader lives until the lambda returns, which is all it needs.
        way.drive(run, Reader(run));
        EXPECT_EQ(run.exitStatus(), 0);
        // Only the way that reached installation should have started the program.
        EXPECT_EQ(package.programStarted(), way.existingFile);
        if (way.existingFile) {
            EXPECT_EQ(readFile(package.target("a.txt")), "old a");
            EXPECT_EQ(readFile(package.target("b.txt")), "old b");
        } else {
            // Declining or cancelling leaves no target folder at all.
            EXPECT_FALSE(fileExists(package.target()));
        }
    }
}

} // namespace
