#include "Resolver.h"

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "NameList.h"
#include "NlsFile.h"
#include "SystemVariables.h"

namespace {

// Bytes an expansion may scan and build before it stops: far beyond any real
// text, small enough that a text built to explode ends in a blink.
constexpr size_t kTextWorkBudget = size_t(64) << 20;

} // namespace

// The bookkeeping of one outermost expansion, which every nested one shares:
// they nest through the resolver, which the language texts pass along.
struct TextExpansion {
    int depth = 0;
    // Nesting or work ran out: every further reference stays as written
    // until the outermost expansion ends.
    bool exhausted = false;
    size_t work = 0;
    // Texts being expanded: a reference back to one of them stays.
    std::vector<CStdStr> active;
    // What the expansion that finished last left as written because it was
    // active. The caller expands the value once more (its text came back
    // expanded already), and those references must survive that pass too.
    std::vector<CStdStr> reported;
};

namespace {

std::vector<CStdStr> takeReported(TextExpansion& state) {
    std::vector<CStdStr> names;
    names.swap(state.reported);
    return names;
}

class ExpansionFrame {
public:
    explicit ExpansionFrame(TextExpansion& state) : m_state(state) {
        if (++m_state.depth > MAX_TEXT_NESTING)
            m_state.exhausted = true;
    }
    ~ExpansionFrame() {
        m_state.reported = std::move(m_left);
        if (--m_state.depth == 0) {
            m_state.exhausted = false;
            m_state.work = 0;
            m_state.reported.clear();
        }
    }
    ExpansionFrame(const ExpansionFrame&) = delete;
    ExpansionFrame& operator=(const ExpansionFrame&) = delete;

    bool exhausted() const { return m_state.exhausted; }
    bool isActive(const CStdStr& name) const { return containsName(m_state.active, name); }

    void leave(const CStdStr& name) {
        if (!containsName(m_left, name))
            m_left.push_back(name);
    }
    void leave(const std::vector<CStdStr>& names) {
        for (const CStdStr& name : names)
            leave(name);
    }

    // The resolver's text for name, expanded once more as the resolver's
    // contract asks, with name and what its text left marked as active.
    CStdStr resolve(const CStdStr& name, Resolver& resolver) {
        TextExpansionGuard resolving(resolver, name);
        m_state.reported.clear();
        CStdStr value = resolver.Resolve(name);
        if (value.empty())
            return value;
        const std::vector<CStdStr> inner = takeReported(m_state);
        leave(inner);
        for (const CStdStr& left : inner)
            m_state.active.push_back(left);
        value = ExpandVariables(value, resolver);
        m_state.active.resize(m_state.active.size() - inner.size());
        leave(takeReported(m_state));
        return value;
    }

    // Every "%name%" in result becomes value, the search resuming after each
    // inserted value; false, leaving result alone, when that costs too much.
    bool replaceAll(CStdStr& result, const CStdStr& name, const CStdStr& value) {
        const CStdStr pattern = "%" + name + "%";
        if (!spend(result.size()))
            return false;
        size_t count = 0;
        for (size_t at = result.find(pattern); at != std::string::npos;
             at = result.find(pattern, at + pattern.size()))
            ++count;
        if (count == 0)
            return true;
        const size_t built = result.size() - count * pattern.size() + count * value.size();
        if (!spend(built))
            return false;
        CStdStr replaced;
        replaced.reserve(built);
        size_t from = 0;
        for (size_t at = result.find(pattern); at != std::string::npos;
             at = result.find(pattern, from)) {
            replaced.append(result, from, at - from);
            replaced += value;
            from = at + pattern.size();
        }
        replaced.append(result, from, std::string::npos);
        result.swap(replaced);
        return true;
    }

    // A name whose references this expansion has replaced already: they are
    // gone from the result, so looking again would only cost.
    bool isReplaced(const CStdStr& name) const { return m_replaced.count(name) != 0; }
    void markReplaced(const CStdStr& name) { m_replaced.insert(name); }

    // Counts bytes copied or scanned; false, and every further reference
    // stays as written, once the budget is spent.
    bool spend(size_t bytes) {
        if (bytes > kTextWorkBudget - m_state.work) {
            m_state.exhausted = true;
            return false;
        }
        m_state.work += bytes;
        return true;
    }

private:
    TextExpansion& m_state;
    std::vector<CStdStr> m_left;
    std::set<std::string> m_replaced;
};

} // namespace

Resolver::Resolver() : m_expansion(std::make_unique<TextExpansion>()) {}

Resolver::~Resolver() = default;

CStdStr Resolver::Resolve(const CStdStr& name) {
    return NlsFile::GetText(name, *this);
}

TextExpansionGuard::TextExpansionGuard(Resolver& resolver, const CStdStr& name)
    : m_expansion(resolver.expansion()) {
    m_expansion.active.push_back(name);
}

TextExpansionGuard::~TextExpansionGuard() {
    m_expansion.active.pop_back();
}

CStdStr ExpandVariables(const CStdStr& text, Resolver& resolver) {
    ExpansionFrame frame(resolver.expansion());
    if (frame.exhausted() || !frame.spend(text.size()))
        return text;
    CStdStr result = text;
    size_t position = 0;
    while (!frame.exhausted()) {
        const size_t open = text.find('%', position);
        if (open == std::string::npos)
            break;
        const size_t close = text.find('%', open + 1);
        if (close == std::string::npos)
            break;
        position = close + 1;
        const CStdStr name = text.substr(open + 1, close - open - 1);
        if (frame.isReplaced(name))
            continue;
        if (frame.isActive(name)) {
            frame.leave(name);
            continue;
        }
        const CStdStr value = frame.resolve(name, resolver);
        if (frame.exhausted())
            break;
        if (!value.empty() && frame.replaceAll(result, name, value))
            frame.markReplaced(name);
    }
    if (frame.exhausted() || !frame.spend(result.size()))
        return result;
    return ExpandSystemVariables(result);
}

CStdStr ExpandTextVariables(const CStdStr& text) {
    Resolver resolver;
    return ExpandVariables(text, resolver);
}
