// Runs of the built program killed with SIGKILL at random instants while they replace an
// installed tree. After each kill every file holds its old or its new content in full; one
// complete run afterwards leaves the payload's files and nothing of what the killed runs left,
// and removes nothing of the user's.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "ProgramTestSupport.h"

namespace {

using namespace program_test;

const int kFolders = 4;
const int kFilesPerFolder = 500;
const int kKills = 50;
// Runs that end before their kill instant do not count; this bounds how many may.
const int kMostRuns = 75;

const auto kEarlier = fs::file_time_type::clock::now() - std::chrono::hours(1);

struct InstalledFile {
    std::string oldContent;
    std::string newContent;
};
// By path relative to the payload and the destination.
using Tree = std::map<std::string, InstalledFile>;
using Files = std::map<std::string, std::string>;

Tree makeTree(std::mt19937& random) {
    Tree tree;
    for (int folder = 0; folder < kFolders; ++folder) {
        for (int i = 0; i < kFilesPerFolder; ++i) {
            const std::string relative =
                "Folder" + std::to_string(folder) + "/file" + std::to_string(1000 + i) + ".dat";
            std::string fresh(256 + random() % 4096, '\0');
            for (char& byte : fresh)
                byte = static_cast<char>(random());
            tree[relative] = {"old " + relative, fresh};
        }
    }
    return tree;
}

// What the user keeps in the destination beside the installed files, none of them a leftover
// of a copy: names near the temporary files' pattern, a folder of that pattern, and the exact
// pattern in a folder no run copies into.
const Files kUsersOwn = {
    {"Folder0/notes.txt", "mine"},
    {"Folder0/.kendry-copy-abc12", "five characters"},
    {"Folder0/.kendry-copy-abc1234", "seven characters"},
    {"Folder0/.kendry-copy-ab_123", "not a letter or digit"},
    {"Folder1/kendry-copy-abc123", "no dot"},
    {"Folder1/.kendry-copy-Zz9Yy8/kept.txt", "in a folder"},
    {"Other/.kendry-copy-abc123", "where nothing is copied"},
};

const std::regex kTemporaryName(R"(\.kendry-copy-[A-Za-z0-9]{6})");

bool isTemporary(const std::string& relative) {
    return std::regex_match(fs::path(relative).filename().string(), kTemporaryName);
}

bool copiedInto(const Tree& tree, const fs::path& folder) {
    for (const auto& file : tree)
        if (fs::path(file.first).parent_path() == folder)
            return true;
    return false;
}

// The files below a folder with their contents; a link shows where it points instead.
Files contents(const std::string& root) {
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = entry.path().lexically_relative(root).string();
        if (entry.is_symlink())
            files[relative] = "-> " + fs::read_symlink(entry.path()).string();
        else if (!entry.is_directory())
            files[relative] = readFile(entry.path());
    }
    return files;
}

std::string listed(const std::vector<std::string>& faults) {
    std::string text;
    for (const std::string& fault : faults)
        text += "\n  " + fault;
    return text;
}

// After a kill: every installed file whole, old or new; beside them only the user's own files,
// unchanged, and, in the folders copied into, temporary files.
std::vector<std::string> faultsAfterAKill(const Tree& tree, const Files& destination) {
    std::vector<std::string> faults;
    for (const auto& [relative, file] : tree) {
        const auto found = destination.find(relative);
        if (found == destination.end())
            faults.push_back(relative + " is missing");
        else if (found->second != file.oldContent && found->second != file.newContent)
            faults.push_back(relative + " holds " + std::to_string(found->second.size()) +
                             " bytes, neither its old nor its new content");
    }
    for (const auto& [relative, content] : destination) {
        if (!tree.count(relative) && !kUsersOwn.count(relative) &&
            !(isTemporary(relative) && copiedInto(tree, fs::path(relative).parent_path())))
            faults.push_back(relative + " is neither installed, the user's, nor a temporary file");
    }
    for (const auto& [relative, content] : kUsersOwn) {
        const auto found = destination.find(relative);
        if (found == destination.end() || found->second != content)
            faults.push_back(relative + " of the user's was changed or removed");
    }
    return faults;
}

// Where the destination differs from what it should hold.
std::vector<std::string> differences(const Files& expected, const Files& destination) {
    std::vector<std::string> faults;
    for (const auto& file : destination)
        if (!expected.count(file.first))
            faults.push_back(file.first + " is left in the destination");
    for (const auto& [relative, content] : expected) {
        const auto found = destination.find(relative);
        if (found == destination.end())
            faults.push_back(relative + " is missing");
        else if (found->second != content)
            faults.push_back(relative + " does not hold what it should");
    }
    return faults;
}

// A package whose payload replaces an older tree installed in its destination; its set-up
// program is let go at once.
class ReplacingPackage : public Package {
public:
    explicit ReplacingPackage(const Tree& tree)
        : Package("%ExtrPath%\\setup-program.sh", "Payload", "HideEULA=true\n") {
        writeSetupProgram("setup-program.sh");
        letProgramGo();
        for (const auto& [relative, file] : tree) {
            writeFile(this->file("Payload/" + relative), file.newContent);
            writeFile(target(relative), file.oldContent);
            fs::last_write_time(target(relative), kEarlier);
            m_copyLog += enginePath("Target Folder/" + relative).size() + 1;
        }
        for (const auto& [relative, content] : kUsersOwn)
            writeFile(target(relative), content);
    }

    std::uintmax_t logSize() const {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(file("tmp/RuZidiv.log"), error);
        return error ? 0 : size;
    }
    // How much a complete copy adds to the log: a line for each file copied.
    std::uintmax_t copyLogSize() const { return m_copyLog; }
    void forgetProgramStart() const { fs::remove(file("marks/started")); }

private:
    std::uintmax_t m_copyLog = 0;
};

// A seed of its own each time unless --gtest_random_seed gives one, and said either way.
unsigned seed() {
    const int chosen = GTEST_FLAG_GET(random_seed);
    const unsigned seed =
        chosen > 0 ? static_cast<unsigned>(chosen) : std::random_device()() % 99999 + 1;
    std::printf("[ SEED     ] %u (again with --gtest_random_seed=%u)\n", seed, seed);
    return seed;
}

// Starts a run, answers its first overwrite question with yes to all and kills it at a random
// point of the copy: once the log shows a random share of the files copied, and a random few
// hundred microseconds later, so that the instant may fall anywhere in the copy of a file.
// True when the kill came before the copy had ended.
bool killDuringTheCopy(const ReplacingPackage& package, std::mt19937& random) {
    package.forgetProgramStart();
    Installer run(package);
    run.keys(run.window("Folder page"), "Return");
    const std::string question = run.window("Replace file");
    if (question.empty()) {
        ADD_FAILURE() << "no overwrite question";
        return false;
    }
    const std::uintmax_t killAt = package.logSize() + std::uniform_int_distribution<std::uintmax_t>(
                                                          0, package.copyLogSize() - 1)(random);
    const auto extra =
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 300)(random));
    run.keys(question, "Tab space");
    // The deadline only guards against a run that hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (package.logSize() < killAt && run.running() && !package.programStarted() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    std::this_thread::sleep_for(extra);
    return run.kill() && !package.programStarted();
}

TEST(CopyKillTest, KilledRunsLeaveNoPartialFileAndTheNextRunLeavesNothingOfThem) {
    std::mt19937 random(seed());
    const Tree tree = makeTree(random);
    ReplacingPackage package(tree);

    const auto start = std::chrono::steady_clock::now();
    int kills = 0;
    int runs = 0;
    for (; kills < kKills && runs < kMostRuns && !testing::Test::HasFailure(); ++runs) {
        SCOPED_TRACE("run " + std::to_string(runs));
        if (killDuringTheCopy(package, random))
            ++kills;
        const std::vector<std::string> faults = faultsAfterAKill(tree, contents(package.target()));
        EXPECT_TRUE(faults.empty()) << listed(faults);
    }
    ASSERT_FALSE(testing::Test::HasFailure());
    ASSERT_EQ(kills, kKills) << "of " << runs << " runs, only " << kills
                             << " were killed before their copy had ended";
    int leftovers = 0;
    for (const auto& [relative, content] : contents(package.target()))
        leftovers += isTemporary(relative) && !kUsersOwn.count(relative);

    package.forgetProgramStart();
    Installer run(package);
    run.keys(run.window("Folder page"), "Return");
    run.keys(run.window("Replace file"), "Tab space");
    EXPECT_EQ(run.exitStatus(), 0);
    EXPECT_TRUE(package.programStarted());
    Files expected = kUsersOwn;
    for (const auto& [relative, file] : tree)
        expected[relative] = file.newContent;
    const std::vector<std::string> faults = differences(expected, contents(package.target()));
    EXPECT_TRUE(faults.empty()) << "after a complete run:" << listed(faults);
    std::printf("[ NOTE     ] %d runs, %d killed during the copy, %d temporary files left by them; "
                "%lld s\n",
                runs, kills, leftovers,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(
                                           std::chrono::steady_clock::now() - start)
                                           .count()));
}

} // namespace
