/*
 * Runs a whole check. The package is read once. If Setup.ini cannot be read, the check stops with
 * CHECK_UNREADABLE. Otherwise each rule group runs into the report in table order.
 */
#include "PackageCheck.h"

#include "LanguageRules.h"
#include "LicenceRules.h"
#include "Package.h"
#include "PageTextRules.h"
#include "PayloadRules.h"
#include "ProgramRules.h"
#include "SetupIniRules.h"

namespace {

const struct {
    void (*check)(const Package&, Report&);
} kRuleGroups[] = {
    {CheckSetupIni}, {CheckLanguages}, {CheckPageTexts},
    {CheckLicence},  {CheckPayload},   {CheckPrograms},
};

} // namespace

int CheckPackage(const std::string& folder, Report& report) {
    const Package package(folder);
    if (!package.Readable()) {
        report.Add(Severity::Error, Place{"Setup.ini", 0},
                   "there is no Setup.ini that can be read, so the program ends at start-up "
                   "without a window; put Setup.ini in the package folder");
        return CHECK_UNREADABLE;
    }
    // The table's order is the order in which findings are added.
    for (const auto& group : kRuleGroups)
        group.check(package, report);
    // Any nonzero status from the report becomes CHECK_ERRORS.
    return report.ExitStatus() == 0 ? CHECK_CLEAN : CHECK_ERRORS;
}
