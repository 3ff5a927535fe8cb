/*
 * Tests text expansion: %name% references resolved through a Resolver, $NAME$ system variables,
 * and language texts loaded by the Texts fixture and read through NlsFile::GetText. MapResolver
 * supplies a fixed, case-insensitive table. The cases pin down what stays as written: unknown
 * references, lone markers, texts that refer back to themselves, and chains past the nesting
 * limit. Timing checks require deep, wide, exponential and very long inputs to finish within five
 * seconds. Environment overrides of TMPDIR and a windows-folder variable steer the system values.
 */
#include "Resolver.h"
#include "SystemVariables.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <pwd.h>
#include <string>
#include <unistd.h>

#include "NlsFile.h"
#include "TestSupport.h"
#include "TextsFixture.h"

using testing_support::ScopedEnvironment;
using testing_support::TempDir;
using testing_support::TempRegistry;
using testing_support::writeFile;
using texts_fixture::Texts;

namespace {

// Texts by name, case ignored as the language texts ignore it.
class MapResolver : public Resolver {
public:
    // Copies the entries into a map ordered by NoCaseLess, so lookups ignore case. A missing name
    // resolves to an empty string.
    explicit MapResolver(std::map<std::string, std::string> texts) {
        for (const auto& text : texts)
            m_texts[text.first] = text.second;
    }
    CStdStr Resolve(const CStdStr& name) override {
        ++calls;
        const auto found = m_texts.find(name);
        return found == m_texts.end() ? CStdStr() : found->second;
    }
    int calls = 0;

private:
    std::map<CStdStr, CStdStr, NoCaseLess> m_texts;
};

// Looks up the login name of the effective user, which $USERNAME$ is expected to expand to. It is
// empty if there is no passwd entry.
std::string userName() {
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? entry->pw_name : "";
}

// The bound only catches runaway expansion; it doesn't measure speed.
template <typename Duration> bool quick(Duration elapsed) {
    return elapsed < std::chrono::seconds(5);
}

} // namespace

TEST(ResolverTest, ExpandsTextReferences) {
    const ScopedEnvironment tmp("TMPDIR", nullptr);
    MapResolver resolver({{"AppName", "Printer"},
                          {"A", "1"},
                          {"B", "2"},
                          {"C", "3"},
                          {"Nested", "x%AppName%y"},
                          {"WithUser", "Name is $USERNAME$"},
                          {"Percent", "100%"}});
    struct Case {
        const char* text;
        std::string expanded;
    };
    // Unknown references and lone percent signs stay as written. After a resolved reference the
    // scan resumes past its closing %, so in %A%B%C% the B is plain text and the result is 1B3.
    // Resolved values are expanded again, including $-references inside them.
    const Case cases[] = {
        {"Install %AppName% now", "Install Printer now"},
        {"Install %appname% now", "Install Printer now"},
        {"Install %Missing% now", "Install %Missing% now"},
        {"5 % off", "5 % off"},
        {"%A%B%C%", "1B3"},
        {"%A% and %A% and %a%", "1 and 1 and 1"},
        {"%Nested%", "xPrintery"},
        {"%WithUser%", "Name is " + userName()},
        {"%%", "%%"},
        {"%", "%"},
        {"%Percent%%", "100%%"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandVariables(c.text, resolver), c.expanded) << c.text;
}

TEST(ResolverTest, ExpandsSystemReferences) {
    TempDir dir;
    const ScopedEnvironment tmp("TMPDIR", dir.path().c_str());
    const std::string temp = dir.enginePath();
    struct Case {
        const char* text;
        std::string expanded;
    };
    // Unknown $-names are removed, $$ vanishes, and a lone $ with no partner stays. In $A$B$C$
    // both unknown names drop out, leaving B. TEMP_DIR is the engine-style path of the folder
    // given by TMPDIR.
    const Case cases[] = {
        {"$TEMP_DIR$\\setup.log", temp + "\\setup.log"},
        {"$temp_dir$\\setup.log", temp + "\\setup.log"},
        {"a$NOSUCH$b", "ab"},
        {"a$$b", "ab"},
        {"cost $5", "cost $5"},
        {"$A$B$C$", "B"},
        {"$USERNAME$ in $TEMP_DIR$", userName() + " in " + temp},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandSystemVariables(c.text), c.expanded) << c.text;
    EXPECT_TRUE(IsSystemVariable("temp_dir"));
    EXPECT_TRUE(IsSystemVariable("GUESSED_ROOT_DIR"));
    EXPECT_FALSE(IsSystemVariable("NOSUCH"));
    EXPECT_FALSE(IsSystemVariable(""));
}

TEST(ResolverTest, SelfReferringTextsStayUnexpanded) {
    Texts texts("[Global]\nSelf=x %Self% y\nA=a%B%\nB=b%A%\nC=%A%\nD=%C%\n"
                "E=%A% and %F%\nF=%A%\nAlias=<%global.alias%>\n");
    struct Case {
        const char* key;
        const char* text;
    };
    // A text that reaches itself keeps that reference unexpanded. For example, A expands B once
    // and then leaves %A%, so C, D and both halves of E show A's result.
    const Case cases[] = {
        {"Self", "x %Self% y"}, {"A", "ab%A%"},           {"B", "ba%B%"}, {"C", "ab%A%"},
        {"D", "ab%A%"},         {"E", "ab%A% and ab%A%"}, {"F", "ab%A%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NlsFile::GetText(c.key), c.text) << c.key;
    // Under a second name the text is expanded once more before its
    // reference back to itself stays.
    EXPECT_EQ(NlsFile::GetText("Alias"), "<<%global.alias%>>");
    // ExpandTextVariables resolves against the same loaded texts.
    EXPECT_EQ(ExpandTextVariables("[%Self%]"), "[x %Self% y]");
}

TEST(ResolverTest, DeepWideAndExplodingReferencesEndQuickly) {
    // Builds a 1000-link chain T0..T1000, a chain X0..X25 in which each text names the next one
    // twice, and a text with 1000 references to R.
    std::string content = "[Global]\n";
    for (int i = 0; i < 1000; ++i)
        content += "T" + std::to_string(i) + "=%T" + std::to_string(i + 1) + "%\n";
    content += "T1000=end\n";
    // Within the nesting limit, but 2^25 copies of the last text.
    for (int i = 0; i < 25; ++i)
        content += "X" + std::to_string(i) + "=%X" + std::to_string(i + 1) + "%%X" +
                   std::to_string(i + 1) + "%\n";
    content += "X25=0123456789\nWide=" + [] {
        std::string wide;
        for (int i = 0; i < 1000; ++i)
            wide += "%R%";
        return wide;
    }() + "\nR=r\n";
    Texts texts(content);

    auto start = std::chrono::steady_clock::now();
    // T980 is 20 links from the end, well within the nesting limit.
    EXPECT_EQ(NlsFile::GetText("T980"), "end");
    const CStdStr deep = NlsFile::GetText("T0");
    EXPECT_TRUE(quick(std::chrono::steady_clock::now() - start));
    // Past the nesting limit the reference stays as written.
    EXPECT_EQ(deep, "%T1%");

    start = std::chrono::steady_clock::now();
    const CStdStr exploded = NlsFile::GetText("X0");
    EXPECT_TRUE(quick(std::chrono::steady_clock::now() - start));
    // The doubling chain is cut off, so X0 keeps both of its references as written.
    EXPECT_EQ(exploded, "%X1%%X1%");

    // Each %R% expands on its own, so width alone does not hit a limit.
    EXPECT_EQ(NlsFile::GetText("Wide"), std::string(1000, 'r'));
    // Nothing is left over for the next expansion.
    EXPECT_EQ(NlsFile::GetText("T995"), "end");
}

TEST(ResolverTest, ManyReferencesInAHugeTextEndQuickly) {
    MapResolver resolver(std::map<std::string, std::string>{{"A", "a"}});
    std::string text;
    // Each group holds a resolvable %A%, an empty $$ and an unknown numbered reference. The
    // expected prefix shows that $$ vanishes and that %0% stays as written.
    for (int i = 0; i < 200000; ++i)
        text += "%A%$$%" + std::to_string(i) + "%";
    const auto start = std::chrono::steady_clock::now();
    const CStdStr expanded = ExpandVariables(text, resolver);
    EXPECT_TRUE(quick(std::chrono::steady_clock::now() - start));
    EXPECT_EQ(expanded.substr(0, 8), "a%0%a%1%");
}

TEST(ResolverTest, SelfReferringSystemValuesStayUnexpanded) {
    TempDir dir;
    struct Case {
        const char* tempFolder;
        const char* windowsFolder;
        const char* text;
        const char* expanded; // {} stands for the test's folder
    };
    // Folder names here contain $-references, so the value of TEMP_DIR brings $TEMP_DIR$ back;
    // that inner reference stays as written. The second case loops through the windows-folder
    // variable, showing the guard also covers indirect loops.
    const Case cases[] = {
        {"t$TEMP_DIR$", nullptr, "[$TEMP_DIR$]", "[{}t$TEMP_DIR$]"},
        {"w$WINDOWS_DIR$", "t$TEMP_DIR$", "$TEMP_DIR$", "{}w{}t$TEMP_DIR$"},
        {"t$TEMP_DIR$", nullptr, "$TEMP_DIR$ and $TEMP_DIR$", "{}t$TEMP_DIR$ and {}t$TEMP_DIR$"},
        // A value is scanned again: its lone "$" pairs with the next one.
        {"a$b", nullptr, "$TEMP_DIR$ costs $5", "{}a5"},
    };
    for (const Case& c : cases) {
        const std::string temp = dir.file(c.tempFolder);
        std::filesystem::create_directories(temp);
        const ScopedEnvironment tmp("TMPDIR", temp.c_str());
        const std::string windows = c.windowsFolder ? dir.file(c.windowsFolder) : "";
        const ScopedEnvironment win("KENDRY_WINDOWS_DIR",
                                    c.windowsFolder ? windows.c_str() : nullptr);
        std::string expected = c.expanded;
        const std::string prefix = dir.enginePath() + "\\";
        // Replaces every {} with the test folder's engine path plus a backslash.
        for (size_t at; (at = expected.find("{}")) != std::string::npos;)
            expected.replace(at, 2, prefix);
        EXPECT_EQ(ExpandSystemVariables(c.text), expected) << c.text;
    }
}

TEST(ResolverTest, AValueThatReachesTheTextsAgainDoesNotRecurse) {
    // The guessed source reads product.ini, whose string tables ask for the
    // text IS_LANG, which asks for the guessed source again.
    TempDir dir;
    writeFile(dir.file("src/install/config/product.ini"), "[CoinstallerData]\nPrefix=\n");
    TempRegistry registry;
    CStdStr source = dir.enginePath("src");
    // Backslashes are doubled because quoted strings in the store text escape them.
    source.Replace("\\", "\\\\");
    registry.writeAnsi("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\"
                       "CurrentVersion\\Setup]\n\"Installation Sources\"=\"" +
                       source + "\"\n");
    Texts texts("[Global]\nIS_LANG=$GUESSED_ROOT_DIR$\n");
    // The guessed root comes back as the src folder even though reading it asks for IS_LANG again.
    EXPECT_EQ(NlsFile::GetText("IS_LANG"), dir.enginePath("src"));
}
