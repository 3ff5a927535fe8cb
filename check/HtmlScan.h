#pragma once
// The markup of a page text as the page's HTML view takes it: tags it does not know, tags left
// open or closed out of turn, and "<" that starts no tag. A scan of tags, not a parser: the
// page texts are fragments of a few tags each.

#include <string>
#include <vector>

#include "platform/CStdStr.h"

// What the page would show wrongly, one sentence each; empty when the markup is sound.
std::vector<std::string> HtmlProblems(const CStdStr& text);
// Whether the text holds anything that looks like a tag.
bool HasMarkup(const CStdStr& text);
