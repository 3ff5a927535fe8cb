/*
 * Tests the markup scanner through its two functions. HtmlProblems returns one message per
 * problem, in the order the cases list them, and an empty list when the page would show the text
 * as written. HasMarkup tells only whether the text holds any tag at all.
 */
#include "HtmlScan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An empty list means the text passes. This covers upper-case tags, comments, entities, <br> and
// <p> without an end tag, and <li> items left open inside a closed <ul>.
TEST(HtmlScanTest, FindsWhatThePageWouldShowWrongly) {
    const struct {
        const char* text;
        std::vector<std::string> problems;
    } cases[] = {
        {"<b>Read</b> the <i>terms</i>.<br><p>Then <font color=red>click</font>", {}},
        {"<B>upper</b> <!-- a note --> &lt;", {}},
        {"<ul><li>one<li>two</ul>", {}},
        {"plain text", {}},
        {"<b>Read", {"<b> is never closed, so what it does runs to the end of the text; add </b>"}},
        {"<blink>now</blink>",
         {"<blink> is no tag the page knows: it is dropped and has no effect",
          "</blink> is no tag the page knows: it is dropped and has no effect"}},
        {"done</i>", {"</i> closes nothing: no <i> is open before it"}},
        {"<b><i>x</b></i>",
         {"</b> comes while <i> inside it is still open; close the inner tag first",
          "</i> closes nothing: no <i> is open before it"}},
        {"a < b", {"\"<\" starts no tag here; write &lt; for a less-than sign"}},
        {"<b text",
         {"<b has no closing \">\", so the rest of the text is taken as part of the tag"}},
        {"x <!-- open",
         {"a comment <!-- is never closed by -->, so the rest of the text is hidden"}},
    };
    // Streaming c.text names the failing case, since one test walks the whole table.
    for (const auto& c : cases)
        EXPECT_EQ(HtmlProblems(c.text), c.problems) << c.text;
}

// "<=" and a lone "<" followed by a space do not count as markup, and the empty text has none.
TEST(HtmlScanTest, MarkupIsALessThanSignBeforeALetterOrASlash) {
    EXPECT_TRUE(HasMarkup("a <b>c"));
    EXPECT_TRUE(HasMarkup("</x>"));
    EXPECT_FALSE(HasMarkup("1 < 2 and 3 <= 4"));
    EXPECT_FALSE(HasMarkup(""));
}

} // namespace
