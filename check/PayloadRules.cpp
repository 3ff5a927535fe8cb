/*
 * Checks the payload tree that Copydir names, as the copy would install it. CheckPayload returns
 * when the source is not an existing folder, and warns and stops when it leads outside the package
 * folder. Otherwise PayloadWalk lists each folder, sorts the entries and reports names that
 * collide ignoring case. For each entry it checks the name against Windows' rules and the
 * installed length against the longest default destination any language proposes. It checks
 * whether the entry is a link, a folder, a file or something else, and recurses into folders. Only
 * the outermost entry that is too long gets a length warning.
 */
#include "PayloadRules.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "LanguageView.h"
#include "SetupIni.h"
#include "platform/FileSystem.h"
#include "platform/Files.h"

namespace fs = std::filesystem;

namespace {

using namespace SetupIni;

// A full path must stay below this many characters (MAX_PATH with its terminator).
const size_t kLongestWindowsPath = 259;

// Reserved names, compared with a name's stem ignoring case.
const char* const kDeviceNames[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                    "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                    "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx), so "é", two bytes, counts as
// one.
size_t characters(const std::string& utf8) {
    return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
}

std::string withBackslashes(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

class PayloadWalk {
public:
    PayloadWalk(const Package& package, Report& report, const fs::path& root,
                const std::string& installBase)
        : m_package(package), m_report(report), m_root(root), m_installBase(installBase) {
        std::error_code error;
        // On failure the root stays empty, and inside() then accepts every target.
        m_canonicalRoot = fs::weakly_canonical(root, error);
    }

    void Run() { walk(m_root); }

private:
    void add(Severity severity, const fs::path& path, const std::string& text) {
        m_report.Add(severity, m_package.PlaceOfNative(path.string()), text);
    }

    void walk(const fs::path& folder) {
        std::error_code error;
        std::vector<fs::path> entries;
        // Listing stops at the first error. A folder that fails partway is reported once, and none
        // of its entries is checked.
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error))
            entries.push_back(it->path());
        if (error) {
            add(Severity::Error, folder,
                "the folder cannot be listed, so the copy skips everything in it; check its "
                "permissions");
            return;
        }
        // Sorting fixes the order of findings and decides which of two colliding names counts as
        // first.
        std::sort(entries.begin(), entries.end());
        checkCaseCollisions(entries);
        for (const fs::path& entry : entries)
            checkEntry(entry);
    }

    void checkCaseCollisions(const std::vector<fs::path>& entries) {
        std::map<std::string, fs::path> seen;
        for (const fs::path& entry : entries) {
            const std::string name = entry.filename().string();
            // emplace keeps the first name seen. A later name with the same lowered form is
            // reported against it.
            const auto first = seen.emplace(LoweredName(name), entry);
            if (!first.second)
                add(Severity::Error, entry,
                    "differs from " + first.first->second.filename().string() +
                        " only in letter case: on Windows, and for the program, which looks "
                        "names up ignoring case, both are one file and one is lost; rename one");
        }
    }

    void checkEntry(const fs::path& entry) {
        // The name rule runs for every kind of entry and does not stop the checks that follow.
        const std::string reason = RefusedNameReason(entry.filename().string());
        if (!reason.empty())
            add(Severity::Error, entry,
                "Windows refuses this name (" + reason + "), so the copy fails there; rename it");
        std::error_code error;
        // symlink_status sees a link itself, not its target. A failed query matches no branch
        // below and ends as "neither a file nor a folder".
        const fs::file_status status = fs::symlink_status(entry, error);
        // Length is measured before recursing, so that the flag set below covers the folder's
        // contents.
        const bool tooLong = checkLength(entry);
        if (fs::is_symlink(status)) {
            checkLink(entry);
        } else if (fs::is_directory(status)) {
            // Everything below a folder too long is too long as well: the folder is named alone.
            const bool insideLong = m_insideLongFolder;
            // The saved flag is restored after the walk, so siblings that follow a long folder are
            // measured again.
            m_insideLongFolder = m_insideLongFolder || tooLong;
            walk(entry);
            m_insideLongFolder = insideLong;
        } else if (fs::is_regular_file(status))
            checkReadable(entry);
        else
            add(Severity::Error, entry,
                "is neither a file nor a folder, so the copy cannot take it; remove it");
    }

    bool checkLength(const fs::path& entry) {
        // An empty base turns length checks off, and entries below a folder already reported are
        // skipped.
        if (m_installBase.empty() || m_insideLongFolder)
            return false;
        const std::string relative = fs::relative(entry, m_root).string();
        // A base of C:\Program Files\App and the entry sub/a.txt give C:\Program
        // Files\App\sub\a.txt, which is 30 characters.
        const std::string installed = m_installBase + "\\" + withBackslashes(relative);
        const size_t length = characters(installed);
        // 259 characters pass; 260 or more are reported.
        if (length <= kLongestWindowsPath)
            return false;
        add(Severity::Warning, entry,
            "is " + std::to_string(length) + " characters long once installed as " + installed +
                "; Windows handles paths of at most " + std::to_string(kLongestWindowsPath) +
                ", so the copy fails there; shorten the names or Nav_DefaultDir");
        return true;
    }

    // A component-wise prefix test: the target is inside when the canonical root's components all
    // start it.
    bool inside(const fs::path& target) const {
        const auto mismatch = std::mismatch(m_canonicalRoot.begin(), m_canonicalRoot.end(),
                                            target.begin(), target.end());
        return mismatch.first == m_canonicalRoot.end();
    }

    void checkLink(const fs::path& entry) {
        std::error_code error;
        // canonical follows the whole chain of links, so a dangling or looping link fails here.
        const fs::path target = fs::canonical(entry, error);
        if (error) {
            add(Severity::Error, entry,
                "is a link to nothing, so the copy fails there; remove it or put the file in "
                "its place");
            return;
        }
        // Folder links are warned about and never walked.
        if (fs::is_directory(target)) {
            add(Severity::Warning, entry,
                "is a link to a folder; the copy does not follow folder links, so nothing below "
                "it is installed; put the folder itself in its place");
            return;
        }
        // A link outside the payload is still checked for reading, through the link.
        if (!inside(target))
            add(Severity::Error, entry,
                "is a link to " + target.string() +
                    ", outside the payload: the package does "
                    "not carry that file, and the copy installs whatever is there; put the file "
                    "itself in its place");
        checkReadable(entry);
    }

    void checkReadable(const fs::path& entry) {
        std::ifstream file(entry, std::ios::binary);
        char byte = 0;
        // One byte is read. An empty file stops at end-of-file and passes; failing to open or read
        // is an error.
        if (!file || (!file.read(&byte, 1) && !file.eof()))
            add(Severity::Error, entry,
                "cannot be read, so the copy fails there; check its permissions");
    }

    const Package& m_package;
    Report& m_report;
    fs::path m_root;
    fs::path m_canonicalRoot;
    std::string m_installBase;
    bool m_insideLongFolder = false;
};

// The longest destination any language proposes: the one that reaches the limit first.
std::string installBase(const Package& package) {
    // Stays empty when no language proposes a destination, which turns length checks off.
    std::string longest;
    ForEachLanguage(package, [&](const LanguageView& view) {
        std::string proposed = view.Resolve(package.Value(KEY_NAV_DEFAULT_DIR));
        // Trailing separators are stripped so that the join in checkLength adds exactly one.
        while (!proposed.empty() && (proposed.back() == '\\' || proposed.back() == '/'))
            proposed.pop_back();
        // Compared in characters, not bytes. A tie keeps the earlier language.
        if (characters(proposed) > characters(longest))
            longest = proposed;
    });
    return withBackslashes(longest);
}

} // namespace

// Checks in order: control and reserved characters, then a trailing dot or blank, then device
// names. "con.txt" has the stem "con" and gives "CON names a device". "aux .log" is trimmed to
// "aux" and also matches.
std::string RefusedNameReason(const std::string& name) {
    for (const char ch : name) {
        if (static_cast<unsigned char>(ch) < 0x20)
            return "a control character";
        if (std::string("<>:\"|?*\\").find(ch) != std::string::npos)
            return std::string("the character ") + ch;
    }
    if (!name.empty() && (name.back() == '.' || name.back() == ' '))
        return name.back() == '.' ? "a dot at the end" : "a blank at the end";
    // The stem is everything before the first dot, or the whole name when there is no dot.
    CStdStr stem = name.substr(0, name.find('.'));
    stem.TrimRight();
    for (const char* device : kDeviceNames) {
        if (stem.EqualsNoCase(device))
            return std::string(device) + " names a device";
    }
    return std::string();
}

void CheckPayload(const Package& package, Report& report) {
    const CStdStr source = SourceFolder(package.Folder(), package.Value(KEY_COPYDIR));
    const std::uint32_t attributes = platform::getFileAttributes(source);
    // A missing Copydir is an error of its own.
    if (attributes == platform::kInvalidAttributes || !(attributes & platform::kAttributeDirectory))
        return;
    // The program would copy from there, but a check of the package stops at its folder.
    std::error_code error;
    // Errors are ignored. weakly_canonical resolves ".." and links, so a Copydir that leaves the
    // folder either way is caught.
    const fs::path root = fs::weakly_canonical(platform::hostPath(source), error);
    const fs::path folder = fs::weakly_canonical(package.NativeFolder(), error);
    // The root is inside when the package folder's components all start it. The package folder
    // itself counts as inside.
    if (std::mismatch(folder.begin(), folder.end(), root.begin(), root.end()).first !=
        folder.end()) {
        report.Add(Severity::Warning, package.KeyPlace(KEY_COPYDIR),
                   "Copydir leads out of the package folder, to " + root.string() +
                       ", so the run copies what is there and not what the package carries; "
                       "name a folder inside the package");
        return;
    }
    // The walk starts from the host path, not the canonical one, so the places it reports stay
    // relative to the native folder.
    PayloadWalk(package, report, platform::hostPath(source), installBase(package)).Run();
}
