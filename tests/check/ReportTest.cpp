/*
 * Tests the collected findings of a check. Add stores each finding with a severity, a place and an
 * optional language. AsText and AsJson render the same set, and ExitStatus turns it into the
 * program's exit status.
 */
#include "Report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

TEST(ReportTest, WritesFindingsInPlaceOrderAsCompilersDo) {
    Report report;
    report.Add(Severity::Warning, Place{"b.ini", 0}, "whole file");
    report.Add(Severity::Error, Place{"a.ini", 12}, "later line");
    report.Add(Severity::Note, Place{"a.ini", 3}, "earlier line");
    report.Add(Severity::Warning, Place{"", 0}, "the folder");
    EXPECT_EQ(report.AsText(), ".: warning: the folder\n"
                               "a.ini:3: note: earlier line\n"
                               "a.ini:12: error: later line\n"
                               "b.ini: warning: whole file\n"
                               "1 error, 2 warnings, 1 note\n");
    // One error among the findings is enough for status 1.
    EXPECT_EQ(report.ExitStatus(), 1);
}

// The same severity, place and text under another language joins the first finding, and the
// languages are listed sorted. The repeated "de" and the repeated language-less "once" each
// collapse to one line and are counted once in the summary.
TEST(ReportTest, ASecondLanguageJoinsTheSameFinding) {
    Report report;
    report.Add(Severity::Error, Place{"Setup.ini", 5}, "a text is missing", "de");
    report.Add(Severity::Error, Place{"Setup.ini", 5}, "a text is missing", "ja");
    report.Add(Severity::Error, Place{"Setup.ini", 5}, "a text is missing", "de");
    report.Add(Severity::Warning, Place{"Setup.ini", 5}, "once");
    report.Add(Severity::Warning, Place{"Setup.ini", 5}, "once");
    EXPECT_EQ(report.AsText(), "Setup.ini:5: error: a text is missing [languages de, ja]\n"
                               "Setup.ini:5: warning: once\n"
                               "1 error, 1 warning, 0 notes\n");
}

// Status is 0 before any finding and stays 0 with a warning alone.
TEST(ReportTest, JsonHoldsTheSameFindingsAndStaysValidForAnyBytes) {
    Report report;
    EXPECT_EQ(report.ExitStatus(), 0);
    report.Add(Severity::Warning, Place{"en.nls", 2}, "text with \"quotes\" and \xE9", "en");
    const nlohmann::json json = nlohmann::json::parse(report.AsJson());
    EXPECT_EQ(json["warnings"], 1);
    EXPECT_EQ(json["errors"], 0);
    ASSERT_EQ(json["findings"].size(), 1u);
    const nlohmann::json& finding = json["findings"][0];
    EXPECT_EQ(finding["path"], "en.nls");
    EXPECT_EQ(finding["line"], 2);
    EXPECT_EQ(finding["severity"], "warning");
    // The byte \xE9 is not valid UTF-8 on its own, so it comes out as U+FFFD (EF BF BD), which
    // keeps the output parseable.
    EXPECT_EQ(finding["text"], "text with \"quotes\" and \xEF\xBF\xBD");
    EXPECT_EQ(finding["languages"], nlohmann::json::array({"en"}));
    EXPECT_EQ(report.ExitStatus(), 0);
}

} // namespace
