#pragma once
// Expansion of the references in a text: each %Name% becomes the language
// text of that name, itself expanded, and then the system variables are
// expanded.

#include "platform/CStdStr.h"

// Looks up the texts that %Name% references stand for.
class Resolver {
public:
    virtual ~Resolver() = default;
    // The language text of the name; empty when there is none.
    virtual CStdStr Resolve(const CStdStr& name);
};

// Replaces each %Name% the resolver knows by its (expanded) text, then
// expands the system variables. A reference back to a text that is being
// expanded stays as written. Once the nesting gets deeper than
// MAX_TEXT_NESTING, or the texts would grow beyond reason, the reference
// that led there and every one after it stay as written.
CStdStr ExpandVariables(const CStdStr& text, Resolver& resolver);
CStdStr ExpandTextVariables(const CStdStr& text);
// Marks a text as being expanded for as long as it lives, so that references
// back to it stay as written.
class TextExpansionGuard {
public:
    explicit TextExpansionGuard(const CStdStr& name);
    ~TextExpansionGuard();
    TextExpansionGuard(const TextExpansionGuard&) = delete;
    TextExpansionGuard& operator=(const TextExpansionGuard&) = delete;
};

constexpr int MAX_TEXT_NESTING = 32;
