/*
 * Keeps a table of open LZ files under integer handles, so callers can open a compressed source,
 * create a target, expand one into the other, close them, and work out a file's expanded name.
 * lzOpenFile builds an LzFile and hands back its handle; an opened source has its header read at
 * once, while a created target reads nothing. lzCopy expands the source into the target, then
 * commits the target only on success and discards it otherwise. lzClose erases the entry, and the
 * unique_ptr destroys the file. lzErrorOf turns each Outcome into an LZ error code.
 */
#include "../LzExpand.h"

#include <climits>
#include <map>
#include <memory>

#include "../WinError.h"
#include "../common/LzHandles.h"
#include "ExpandIo.h"

namespace platform {
namespace {

using posix::expand::Failure;
using posix::expand::Format;
using posix::expand::Header;
using posix::expand::Outcome;
using posix::expand::PendingTarget;
using posix::expand::SourceFile;

// The library's own table of open files is small too. The engine runs on one
// thread, so the table needs no lock.
constexpr size_t MAX_OPEN_FILES = 64;

// The source and header are used only when opened for reading; the target only when created.
struct LzFile : lz::HandleUse {
    SourceFile source;
    Header header;
    PendingTarget target;
};

struct HandleTable {
    std::map<int, std::unique_ptr<LzFile>> files;
    int next = 0;
};

HandleTable& table() {
    static HandleTable handles;
    return handles;
}

LzFile* find(int handle) {
    const auto found = table().files.find(handle);
    return found == table().files.end() ? nullptr : found->second.get();
}

int addHandle(std::unique_ptr<LzFile> file) {
    HandleTable& handles = table();
    // Skips handles still open and wraps from INT_MAX to 0. For example, with 0 and 1 open and
    // next at 2, it returns 2; after 0 closes, the next open gets 3. The table holds fewer than
    // MAX_OPEN_FILES entries here, so a free number exists.
    while (handles.files.count(handles.next))
        handles.next = handles.next == INT_MAX ? 0 : handles.next + 1;
    const int handle = handles.next;
    handles.files[handle] = std::move(file);
    handles.next = handle == INT_MAX ? 0 : handle + 1;
    return handle;
}

int lzErrorOf(const Outcome& outcome) {
    switch (outcome.failure) {
    case Failure::None:
        return 0;
    case Failure::Open:
        return kLzErrorBadInHandle;
    case Failure::Create:
        return kLzErrorBadOutHandle;
    case Failure::Write:
        return kLzErrorWrite;
    case Failure::UnknownMethod:
        return kLzErrorUnknownAlg;
    case Failure::Memory:
        return kLzErrorGlobalAlloc;
    case Failure::NotSupported:
        return kLzErrorBadValue;
    case Failure::Read:
    case Failure::Damaged:
        break;
    }
    // Read, Damaged and any value not listed all report a read error.
    return kLzErrorRead;
}

} // namespace

// File names have no short form here, so paths of any length are taken.
int lzOpenFile(const CStdStr& path, LzOpenInfo& info, int style) {
    if (const int refused = lz::beginOpen(style, info))
        return refused;
    const bool create = (style & kLzCreate) != 0;
    // The 64-entry limit counts sources and targets together.
    if (table().files.size() >= MAX_OPEN_FILES) {
        info.errorCode = winerr::TOO_MANY_OPEN_FILES;
        return kLzErrorGlobalAlloc;
    }
    auto file = std::make_unique<LzFile>();
    file->writable = create;
    Outcome outcome = create ? file->target.create(path) : file->source.open(path);
    if (outcome.ok() && !create)
        outcome = posix::expand::readHeader(file->source, false, file->header);
    if (!outcome.ok()) {
        info.errorCode = outcome.winError;
        return lzErrorOf(outcome);
    }
    info.pathName = path;
    return addHandle(std::move(file));
}

std::int64_t lzCopy(int source, int target) {
    LzFile* in = find(source);
    LzFile* out = find(target);
    if (const int refused = lz::refuseCopy(in, out))
        return refused;
    // Marks the target as written, whatever the outcome of the expansion.
    out->used = true;
    std::uint64_t written = 0;
    Outcome outcome = posix::expand::expand(in->source, in->header, out->target, written);
    if (outcome.ok())
        outcome = out->target.commit();
    else
        out->target.discard();
    if (!outcome.ok())
        return lzErrorOf(outcome);
    return static_cast<std::int64_t>(written);
}

void lzClose(int handle) {
    table().files.erase(handle);
}

int getExpandedName(const CStdStr& path, CStdStr& expanded) {
    SourceFile file;
    Header header;
    Outcome outcome = file.open(path);
    if (outcome.ok())
        outcome = posix::expand::readHeader(file, false, header);
    if (!outcome.ok())
        return lzErrorOf(outcome);
    CStdStr name = path;
    // For "dir/readme.tx_", nameStart is 4. With no separator, it is 0.
    const size_t nameStart = name.find_last_of("\\/") + 1; // npos + 1 is 0
    // Requires at least two characters after the separator, so a name of just "_" is kept as it
    // is.
    const bool compressedName =
        header.format == Format::Szdd && name.size() > nameStart + 1 && name.back() == '_';
    // A zero missingChar just drops the underscore: "readme.tx_" becomes "readme.tx".
    if (compressedName && header.missingChar == 0) {
        name.pop_back();
        // "readme._" stands for "readme", as Windows drops a trailing period.
        if (name.size() > nameStart + 1 && name.back() == '.')
            name.pop_back();
    } else if (compressedName) {
        // A stored separator or wildcard would turn the name into another path.
        if (!lz::isNameCharacter(header.missingChar))
            return kLzErrorBadValue;
        // Replaces the underscore: with 't' stored, "readme.tx_" becomes "readme.txt".
        name.back() = header.missingChar;
    }
    expanded = name;
    return 1;
}

} // namespace platform
