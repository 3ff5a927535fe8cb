/*
 * Builds the checker's view of a package folder at construction. The folder is made absolute in
 * host form and converted to engine form. Setup.ini is read, keeping the line of each entry, but
 * only if it exists. The language folder is scanned for every *.nls file plus LangConv.ini, while
 * the language list comes from NlsFile's own choice. [Setup] lookups go through the Setup.ini
 * listing. PlaceOf and PlaceOfNative turn paths into places relative to the package folder for
 * findings.
 */
#include "Package.h"

#include <filesystem>

#include "FileFind.h"
#include "FileOp.h"
#include "NlsFile.h"
#include "SetupIni.h"
#include "platform/Files.h"

const char* const LANGUAGE_CONVERSION_FILE = "LangConv.ini";

namespace {

// Errors from absolute are ignored. lexically_normal can leave a trailing slash (a folder given as
// "pkg/." ends in "/"), which the loop strips while keeping a lone "/" intact.
std::string absoluteFolder(const std::string& nativeFolder) {
    std::error_code ignored;
    std::filesystem::path path =
        std::filesystem::absolute(nativeFolder, ignored).lexically_normal();
    std::string text = path.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// Only the prefix's length is compared, ignoring case. Text shorter than the prefix never matches.
bool startsWithNoCase(const CStdStr& text, const CStdStr& prefix) {
    return text.size() >= prefix.size() &&
           CStdStr(text.substr(0, prefix.size())).EqualsNoCase(prefix.c_str());
}

} // namespace

// m_folder is built from m_nativeFolder. This works only because m_nativeFolder is declared first
// in the class, so reordering the fields would read it before it is set.
Package::Package(const std::string& nativeFolder)
    : m_nativeFolder(absoluteFolder(nativeFolder)),
      m_folder(platform::enginePath(m_nativeFolder.c_str())) {
    const PathObject setupIni = SetupIniPath();
    // Without Setup.ini, m_readable stays false, yet the language files are still read below.
    if (FileOp::fileExists(setupIni)) {
        IniFile ini(false);
        m_readable = m_setupListing.Read(ini, setupIni.getFullPath(), false);
    }
    readLanguageFiles();
}

PathObject Package::SetupIniPath() const {
    PathObject path;
    path.setDirectory(m_folder);
    path.setName("Setup.ini");
    return path;
}

CStdStr Package::Value(const char* key) const {
    const ListedEntry* entry = m_setupListing.Find(SetupIni::kSection, key);
    return entry ? entry->value : CStdStr();
}

bool Package::HasKey(const char* key) const {
    return m_setupListing.Find(SetupIni::kSection, key) != nullptr;
}

Place Package::KeyPlace(const char* key) const {
    const ListedEntry* entry = m_setupListing.Find(SetupIni::kSection, key);
    return Place{"Setup.ini", entry ? entry->line : 0};
}

Place Package::PlaceOf(const CStdStr& enginePath, int line) const {
    std::string relative = platform::displayPath(enginePath);
    // The folder must end the path or be followed by a backslash, so C:\Pkg does not match
    // C:\Pkg2\a. C:\Pkg\Sub\a.txt gives Sub/a.txt. The folder itself gives an empty path through
    // the min. Paths outside keep their display form.
    if (startsWithNoCase(enginePath, m_folder) &&
        (enginePath.size() == m_folder.size() || enginePath[m_folder.size()] == '\\')) {
        relative = enginePath.substr(std::min(enginePath.size(), m_folder.size() + 1));
        for (char& ch : relative)
            ch = ch == '\\' ? '/' : ch;
    }
    return Place{relative, line};
}

Place Package::PlaceOfNative(const std::string& nativePath, int line) const {
    const std::string prefix = m_nativeFolder + "/";
    // The native prefix is compared case-sensitively. The folder itself maps to an empty path, and
    // any other path is kept whole.
    if (nativePath.compare(0, prefix.size(), prefix) == 0)
        return Place{nativePath.substr(prefix.size()), line};
    return Place{nativePath == m_nativeFolder ? std::string() : nativePath, line};
}

PathObject Package::LanguageFolder() const {
    return SetupIni::LanguageFolder(SetupIniPath());
}

const Package::LanguageFile* Package::FindLanguageFile(const CStdStr& fileName) const {
    for (const auto& file : m_languageFiles) {
        if (file.first.EqualsNoCase(fileName.c_str()))
            return &file.second;
    }
    return nullptr;
}

void Package::readLanguageFiles() {
    PathObject folder = LanguageFolder();
    // The program's own choice of files: the languages it offers, in its order.
    NlsFile::InitializeFromFiles(folder, "en");
    for (const CStdStr& language : NlsFile::GetAvailableLanguages())
        m_languages.push_back(language);
    folder.setName("*.nls");
    // Every match, readable or not, gets an entry. Dot entries are skipped.
    for (FileFind find(folder); find.hasEntry(); find.next()) {
        if (!find.isDots())
            readLanguageFile(find.current().getFullPath(), find.name());
    }
    folder.setName(LANGUAGE_CONVERSION_FILE);
    // The conversion table has no .nls extension, so the pattern above misses it; it is read only
    // when it exists.
    if (FileOp::fileExists(folder))
        readLanguageFile(folder.getFullPath(), LANGUAGE_CONVERSION_FILE);
}

void Package::readLanguageFile(const CStdStr& path, const CStdStr& name) {
    // operator[] creates the entry or reuses one of the same name. readable records whether the
    // INI reader took the file.
    LanguageFile& file = m_languageFiles[name];
    file.path = path;
    IniFile ini(false);
    file.readable = file.listing.Read(ini, path, false);
}
