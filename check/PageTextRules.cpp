/*
 * Checks, for every language, what the pages would show from the Setup.ini texts once resolved in
 * that language. It looks for markup problems in the header, footer and button texts, for tags in
 * window titles, and for conversions in Nav_Foot's progress format. The view places each finding
 * where the resolved text comes from.
 */
#include "PageTextRules.h"

#include <algorithm>

#include "HtmlScan.h"
#include "LanguageView.h"
#include "SetupIni.h"

namespace {

using namespace SetupIni;

// Shown through the pages' HTML view.
const char* const kMarkupKeys[] = {KEY_APP_HEAD,    KEY_APP_FOOT,    KEY_APP_BUTTON1,
                                   KEY_APP_BUTTON2, KEY_NAV_HEAD,    KEY_NAV_FOOT,
                                   KEY_NAV_BUTTON1, KEY_NAV_BUTTON2, KEY_NAV_BUTTON3};
// Window titles: plain text.
const char* const kTitleKeys[] = {KEY_APP_TITLE, KEY_NAV_TITLE};

void checkMarkup(const Package& package, const LanguageView& view, Report& report) {
    for (const char* key : kMarkupKeys) {
        // Each problem that HtmlProblems returns becomes its own warning, prefixed with the key's
        // name.
        for (const std::string& problem : HtmlProblems(view.Resolve(package.Value(key))))
            report.Add(Severity::Warning, view.PlaceOfValue(key), std::string(key) + ": " + problem,
                       view.Language());
    }
    for (const char* key : kTitleKeys) {
        if (HasMarkup(view.Resolve(package.Value(key))))
            report.Add(Severity::Warning, view.PlaceOfValue(key),
                       std::string(key) + " is a window title, which shows tags as written; "
                                          "keep it plain text",
                       view.Language());
    }
}

void checkProgressLine(const Package& package, const LanguageView& view, Report& report) {
    // Without Nav_Foot, no format is checked. A present key is checked even when its value is
    // empty.
    if (!package.HasKey(KEY_NAV_FOOT))
        return;
    const CStdStr format = view.Resolve(package.Value(KEY_NAV_FOOT));
    const Place place = view.PlaceOfValue(KEY_NAV_FOOT);
    if (format.find("%s") == std::string::npos)
        report.Add(Severity::Warning, place,
                   "Nav_Foot has no %s, so the progress line does not name the file being "
                   "copied; put %s where the name goes",
                   view.Language());
    for (const std::string& stray : StrayConversions(format))
        report.Add(Severity::Warning, place,
                   "Nav_Foot has " + stray +
                       ", which the progress line shows as written: only "
                       "the first %s is filled in; write %% for a percent sign",
                   view.Language());
}

} // namespace

// Scans left to right. "%%" is a literal and is skipped, the first "%s" is the filled slot, and
// any other "%" pair is stray. "Copying %s (%d%%) %s" gives "%d" and then "%s", while "50%" gives
// the at-the-end text.
std::vector<std::string> StrayConversions(const CStdStr& format) {
    std::vector<std::string> stray;
    bool filled = false;
    for (size_t at = 0; at < format.size(); ++at) {
        if (format[at] != '%')
            continue;
        // A "%" in the last position sees '\0' here and is reported as one at the end.
        const char next = at + 1 < format.size() ? format[at + 1] : '\0';
        std::string found;
        if (next == '%') {
            ++at;
        } else if (next == 's' && !filled) {
            filled = true;
            ++at;
        } else {
            found = next ? std::string("%") + next : std::string("a \"%\" at the end");
            // Consumes the character after the "%", so "%d" is taken as one pair. At the end, this
            // steps past the size and ends the loop.
            ++at;
        }
        // Each stray form is listed once, in the order it first appears.
        if (!found.empty() && std::find(stray.begin(), stray.end(), found) == stray.end())
            stray.push_back(found);
    }
    return stray;
}

void CheckPageTexts(const Package& package, Report& report) {
    ForEachLanguage(package, [&](const LanguageView& view) {
        checkMarkup(package, view, report);
        checkProgressLine(package, view, report);
    });
}
