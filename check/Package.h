#pragma once
// A package folder as the checker reads it: Setup.ini and every language file, each read by
// the program's INI reader with the line of every entry kept, and the places of its files.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "IniFile.h"
#include "IniListing.h"
#include "PathObject.h"
#include "Report.h"
#include "platform/CStdStr.h"

class Package {
public:
    // nativeFolder as the user names it; relative names are taken from the current folder.
    explicit Package(const std::string& nativeFolder);
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    // Setup.ini exists and could be read: without it the program ends at start-up.
    bool Readable() const { return m_readable; }

    // The package folder in engine form (no trailing backslash) and as the system writes it.
    const CStdStr& Folder() const { return m_folder; }
    const std::string& NativeFolder() const { return m_nativeFolder; }
    PathObject SetupIniPath() const;

    const IniListing& SetupListing() const { return m_setupListing; }
    // The value of a [Setup] key as the program reads it, before any cut; empty when absent.
    CStdStr Value(const char* key) const;
    bool HasKey(const char* key) const;
    // The line of the entry whose value the program takes, or Setup.ini alone when it is absent.
    Place KeyPlace(const char* key) const;

    // An engine path, or a path as the system writes it, at a line of that file.
    Place PlaceOf(const CStdStr& enginePath, int line = 0) const;
    Place PlaceOfNative(const std::string& nativePath, int line = 0) const;

    PathObject LanguageFolder() const;
    // The languages the program finds files for, in its order.
    const std::vector<CStdStr>& Languages() const { return m_languages; }
    struct LanguageFile {
        CStdStr path;
        IniListing listing;
        bool readable;
    };
    // Every *.nls file and LangConv.ini, by file name as it is on disk.
    const std::map<CStdStr, LanguageFile>& LanguageFiles() const { return m_languageFiles; }
    // The file of that name, compared ignoring case; null when there is none.
    const LanguageFile* FindLanguageFile(const CStdStr& fileName) const;

private:
    void readLanguageFiles();
    void readLanguageFile(const CStdStr& path, const CStdStr& name);

    std::string m_nativeFolder;
    CStdStr m_folder;
    bool m_readable = false;
    IniListing m_setupListing;
    std::vector<CStdStr> m_languages;
    std::map<CStdStr, LanguageFile> m_languageFiles;
};

// The name of the conversion table beside the language files.
extern const char* const LANGUAGE_CONVERSION_FILE;
