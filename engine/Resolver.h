#pragma once
// Expansion of the references in a text: each %Name% becomes the language
// text of that name, itself expanded, and then the system variables are
// expanded.

#include <memory>

#include "platform/CStdStr.h"

struct TextExpansion;

// Looks up the texts that %Name% references stand for. Each resolver serves
// one outermost expansion and carries its bookkeeping along to the nested ones.
class Resolver {
public:
    Resolver();
    virtual ~Resolver();
    Resolver(const Resolver&) = delete;
    Resolver& operator=(const Resolver&) = delete;

    // The language text of the name, expanded within this expansion; empty
    // when there is none.
    virtual CStdStr Resolve(const CStdStr& name);

    TextExpansion& expansion() { return *m_expansion; }

private:
    std::unique_ptr<TextExpansion> m_expansion;
};

// Replaces each %Name% the resolver knows by its (expanded) text, then
// expands the system variables. A reference back to a text that is being
// expanded stays as written. Once the nesting gets deeper than
// MAX_TEXT_NESTING, or the texts would grow beyond reason, the reference
// that led there and every one after it stay as written.
CStdStr ExpandVariables(const CStdStr& text, Resolver& resolver);
CStdStr ExpandTextVariables(const CStdStr& text);
// Marks a text as being expanded within the resolver's expansion for as long
// as it lives, so that references back to it stay as written.
class TextExpansionGuard {
public:
    TextExpansionGuard(Resolver& resolver, const CStdStr& name);
    ~TextExpansionGuard();
    TextExpansionGuard(const TextExpansionGuard&) = delete;
    TextExpansionGuard& operator=(const TextExpansionGuard&) = delete;

private:
    TextExpansion& m_expansion;
};

constexpr int MAX_TEXT_NESTING = 32;
