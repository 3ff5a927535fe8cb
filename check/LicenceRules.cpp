/*
 * Checks that the licence file App_File names exists for each language the package offers, and
 * that its bytes decode cleanly in the encoding the licence page would read them in. CheckLicence
 * does nothing when HideEULA hides the page, and reports an empty App_File once. It then resolves
 * the file for each language through LicenceFile. A missing file is reported for every language
 * that lacks it. A file that exists is decoded once per pair of lowered path and code page, and
 * checkBytes turns the decoded result into warnings.
 */
#include "LicenceRules.h"

#include <set>
#include <utility>

#include "FileOp.h"
#include "LanguageView.h"
#include "LicenceText.h"
#include "PageLanguage.h"
#include "SetupIni.h"

namespace {

using namespace SetupIni;

// Gives the encoding's name for messages. CodePage breaks out of the switch so that the number is
// shown: code page 1252 gives "code page 1252".
std::string encodingName(const LicenceText& text) {
    switch (text.encoding) {
    case LicenceEncoding::Utf16LE:
        return "UTF-16LE";
    case LicenceEncoding::Utf16BE:
        return "UTF-16BE";
    case LicenceEncoding::Utf8:
        return "UTF-8";
    case LicenceEncoding::CodePage:
        break;
    }
    return "code page " + std::to_string(text.codePage);
}

// Reports findings for one language. An unreadable file is an error and ends the check. Otherwise
// an ignored UTF-8 mark is a warning, and so are undecodable bytes, which are counted and placed
// at the line of the first one.
void checkBytes(const Package& package, const CStdStr& path, const CStdStr& language,
                Report& report) {
    std::string bytes;
    if (!ReadLicenceFile(path, bytes)) {
        report.Add(Severity::Error, package.PlaceOf(path),
                   "the licence file cannot be read, so the licence page shows no text; check "
                   "its permissions",
                   language);
        return;
    }
    const LicenceText text = DecodeLicence(bytes, language);
    if (text.utf8MarkIgnored)
        report.Add(Severity::Warning, package.PlaceOf(path),
                   "the file starts with a UTF-8 mark, but what follows is not UTF-8, so the page "
                   "reads it in " +
                       encodingName(text) + "; save it as UTF-8 throughout",
                   language);
    if (text.badCount > 0)
        report.Add(Severity::Warning, package.PlaceOf(path, text.firstBadLine),
                   std::to_string(text.badCount) + " byte(s) are no character in " +
                       encodingName(text) +
                       ", the encoding the licence page reads this file "
                       "in, and show as a replacement mark (the first on this line); save the "
                       "file as UTF-8, or in " +
                       encodingName(text),
                   language);
}

} // namespace

void CheckLicence(const Package& package, Report& report) {
    // A hidden licence page shows no file, so none of these rules apply.
    if (HidesLicence(package.Value(KEY_HIDE_EULA)))
        return;
    const CStdStr appFile = package.Value(KEY_APP_FILE);
    if (appFile.empty()) {
        report.Add(Severity::Error, package.KeyPlace(KEY_APP_FILE),
                   "App_File names no licence file, so the licence page shows no text; write "
                   "App_File=.\\License\\%Language%\\license.txt or set HideEULA=true");
        return;
    }
    // Pairs of lowered path and code page already decoded. When two languages share a file and a
    // code page, the file is read once, and only the first language is named in its findings.
    std::set<std::pair<std::string, int>> decoded;
    ForEachLanguage(package, [&](const LanguageView& view) {
        const CStdStr path = LicenceFile(package.Folder(), appFile, view.Language());
        // A missing file is an error for each language that resolves to it, all placed at the
        // App_File line.
        if (!FileOp::fileExists(PathObject(path))) {
            report.Add(Severity::Error, package.KeyPlace(KEY_APP_FILE),
                       "the licence file " + package.PlaceOf(path).path +
                           " does not exist, so the licence page shows no text; add it or "
                           "correct App_File",
                       view.Language());
            return;
        }
        // One file read in one code page tells the same for every language.
        const int codePage = PageLanguageFor(view.Language()).codePage;
        // insert().second is true only for the first language with this pair.
        if (decoded.insert({LoweredName(path), codePage}).second)
            checkBytes(package, path, view.Language(), report);
    });
}
