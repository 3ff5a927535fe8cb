#pragma once
// The references a text makes, found as the resolver finds them: each "%" pairs with the next
// one, and each "$" with the next one.

#include <vector>

#include "platform/CStdStr.h"

// The names between the pairs of "%", in order, as ExpandVariables examines them.
std::vector<CStdStr> TextReferences(const CStdStr& text);
// The names between the pairs of "$", in order.
std::vector<CStdStr> SystemReferences(const CStdStr& text);
// Whether a name between two "%" is meant as a text's key and not a stray percent sign: not
// empty and without blanks.
bool LooksLikeTextKey(const CStdStr& name);
