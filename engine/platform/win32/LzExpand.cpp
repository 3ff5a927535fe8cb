#include "../LzExpand.h"

#include <windows.h>

#include <lzexpand.h>

#include <map>
#include <memory>

#include "../WinError.h"
#include "../common/LzHandles.h"
#include "CompressedHead.h"
#include "PendingFile.h"

namespace platform {

static_assert(kLzRead == OF_READ);
static_assert(kLzCreate == OF_CREATE);
static_assert(kLzErrorBadInHandle == LZERROR_BADINHANDLE);
static_assert(kLzErrorBadOutHandle == LZERROR_BADOUTHANDLE);
static_assert(kLzErrorRead == LZERROR_READ);
static_assert(kLzErrorWrite == LZERROR_WRITE);
static_assert(kLzErrorGlobalAlloc == LZERROR_GLOBALLOC);
static_assert(kLzErrorBadValue == LZERROR_BADVALUE);
static_assert(kLzErrorUnknownAlg == LZERROR_UNKNOWNALG);
static_assert(kLzMaxPath + 1 == OFS_MAXPATHNAME);

namespace {

// What the library's handles do not tell: what a source should expand to,
// and for a target, the file it stands in for until it is complete. The
// engine runs on one thread, so the table needs no lock.
struct OpenFile : lz::HandleUse {
    bool open = true;
    std::uint64_t expectedSize = 0;
    win32::PendingFile pending;
};

std::map<int, std::unique_ptr<OpenFile>>& table() {
    static std::map<int, std::unique_ptr<OpenFile>> files;
    return files;
}

OpenFile* find(int handle) {
    const auto found = table().find(handle);
    return found == table().end() ? nullptr : found->second.get();
}

int openSystem(const CStdStr& path, LzOpenInfo& info, WORD style) {
    OFSTRUCT record = {};
    record.cBytes = sizeof record;
    const INT handle = ::LZOpenFileA(const_cast<char*>(path.c_str()), &record, style);
    info.errorCode = handle < 0 ? record.nErrCode : 0;
    if (handle >= 0)
        info.pathName = record.szPathName;
    return handle;
}

// The library knows LZ files only; every other file is plain to it.
bool isLz(const win32::CompressedHead& head) {
    return head.kind == win32::CompressedHead::Kind::Lz;
}

// The library reads a damaged LZ header as a plain file, which would install
// the compressed bytes: that is refused here.
int lzDamage(const win32::CompressedHead& head) {
    if (!isLz(head) || !head.damage)
        return 0;
    return head.unknownMethod ? kLzErrorUnknownAlg : kLzErrorRead;
}

int openSource(const CStdStr& path, LzOpenInfo& info, OpenFile& file) {
    win32::CompressedHead head;
    if (const int error = win32::readCompressedHead(path, head)) {
        info.errorCode = error;
        return kLzErrorBadInHandle;
    }
    if (const int damage = lzDamage(head)) {
        info.errorCode = head.damage;
        return damage;
    }
    file.expectedSize = isLz(head) ? head.expandedSize : head.fileSize;
    return openSystem(path, info, OF_READ);
}

int openTarget(const CStdStr& path, LzOpenInfo& info, OpenFile& file) {
    file.writable = true;
    if (const int error = file.pending.create(path)) {
        info.errorCode = error;
        return kLzErrorBadOutHandle;
    }
    const int handle = openSystem(file.pending.temporary(), info, OF_CREATE);
    if (handle < 0)
        return kLzErrorBadOutHandle;
    info.pathName = path;
    return handle;
}

void closeSystem(OpenFile& file, int handle) {
    if (file.open)
        ::LZClose(handle);
    file.open = false;
}

} // namespace

int lzOpenFile(const CStdStr& path, LzOpenInfo& info, int style) {
    if (const int refused = lz::beginOpen(style, info))
        return refused;
    const bool create = (style & kLzCreate) != 0;
    // The library's record holds no longer path; it would be cut short.
    if (path.size() > kLzMaxPath) {
        info.errorCode = winerr::FILENAME_EXCED_RANGE;
        return create ? kLzErrorBadOutHandle : kLzErrorBadInHandle;
    }
    auto file = std::make_unique<OpenFile>();
    const int handle = create ? openTarget(path, info, *file) : openSource(path, info, *file);
    if (handle < 0)
        return handle;
    table()[handle] = std::move(file);
    return handle;
}

// The library reports success for data cut short: a count other than the
// header promised is damage too.
std::int64_t lzCopy(int source, int target) {
    OpenFile* in = find(source);
    OpenFile* out = find(target);
    if (const int refused = lz::refuseCopy(in, out))
        return refused;
    out->used = true;
    LONG copied = ::LZCopy(source, target);
    if (copied >= 0 && static_cast<std::uint64_t>(copied) != in->expectedSize)
        copied = kLzErrorRead;
    closeSystem(*out, target);
    if (copied >= 0 && out->pending.commit() != winerr::SUCCESS)
        copied = kLzErrorWrite;
    out->pending.discard();
    return copied;
}

void lzClose(int handle) {
    OpenFile* file = find(handle);
    if (!file)
        return;
    closeSystem(*file, handle);
    table().erase(handle);
}

int getExpandedName(const CStdStr& path, CStdStr& expanded) {
    win32::CompressedHead head;
    if (win32::readCompressedHead(path, head) != 0)
        return kLzErrorBadInHandle;
    if (const int damage = lzDamage(head))
        return damage;
    std::string buffer(path.size() + MAX_PATH, '\0');
    const INT result = ::GetExpandedNameA(const_cast<char*>(path.c_str()), &buffer[0]);
    if (result < 0)
        return result;
    CStdStr name(buffer.c_str());
    const bool compressedName = isLz(head) && path.back() == '_';
    // A stored separator or wildcard would turn the name into another path.
    if (compressedName && name.size() == path.size() && !lz::isNameCharacter(name.back()))
        return kLzErrorBadValue;
    // "readme._" stands for "readme", as Windows drops a trailing period.
    const size_t nameStart = name.find_last_of("\\/:") + 1; // npos + 1 is 0
    if (compressedName && name.size() > nameStart + 1 && name.back() == '.')
        name.pop_back();
    expanded = name;
    return 1;
}

} // namespace platform
