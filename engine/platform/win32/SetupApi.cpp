#include "../SetupApi.h"

#include <windows.h>

#include <setupapi.h>

#include "../WinError.h"
#include "../common/Native.h"
#include "CompressedHead.h"
#include "PendingFile.h"
#include "SystemLibrary.h"

namespace platform {

static_assert(kCompressionNone == FILE_COMPRESSION_NONE);
static_assert(kCompressionLz == FILE_COMPRESSION_WINLZA);
static_assert(kCompressionMszip == FILE_COMPRESSION_MSZIP);
static_assert(kCompressionCabinet == FILE_COMPRESSION_NTCAB);

namespace {

using win32::CompressedHead;

using CompressionInfoExCall = BOOL(WINAPI*)(PCSTR, PSTR, DWORD, PDWORD, PDWORD, PDWORD, PUINT);
using CompressionInfoCall = DWORD(WINAPI*)(PCSTR, PSTR*, PDWORD, PDWORD, PUINT);
using DecompressOrCopyFileCall = DWORD(WINAPI*)(PCSTR, PCSTR, PUINT);

// The library is loaded once, when first wanted, and kept for the process.
struct SetupLibrary {
    HMODULE module = nullptr;
    CompressionInfoExCall compressionInfoEx = nullptr;
    CompressionInfoCall compressionInfo = nullptr;
    DecompressOrCopyFileCall decompressOrCopyFile = nullptr;
};

template <typename Call> Call entryPoint(HMODULE module, const char* name) {
    return reinterpret_cast<Call>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

const SetupLibrary& library() {
    static const SetupLibrary loaded = [] {
        SetupLibrary setup;
        setup.module = win32::loadSystemLibrary("setupapi.dll");
        if (!setup.module)
            return setup;
        setup.compressionInfoEx =
            entryPoint<CompressionInfoExCall>(setup.module, "SetupGetFileCompressionInfoExA");
        setup.compressionInfo =
            entryPoint<CompressionInfoCall>(setup.module, "SetupGetFileCompressionInfoA");
        setup.decompressOrCopyFile =
            entryPoint<DecompressOrCopyFileCall>(setup.module, "SetupDecompressOrCopyFileA");
        return setup;
    }();
    return loaded;
}

thread_local int lastError = winerr::SUCCESS;

// What the system found, and what the file's own header says; the type and
// the sizes are the header's, so that every platform reports them alike.
struct Facts {
    CStdStr actualSource;
    UINT systemType = FILE_COMPRESSION_NONE;
    CompressedHead head;
};

// A failed query that gives no reason still failed: Wine's does so for a
// cabinet cut short in its file entry.
int failureOfQuery(DWORD error) {
    return error != ERROR_SUCCESS ? static_cast<int>(error) : winerr::INVALID_DATA;
}

int queryEx(const CStdStr& source, Facts& facts) {
    const CompressionInfoExCall call = library().compressionInfoEx;
    if (!call)
        return ERROR_PROC_NOT_FOUND;
    std::string actual(MAX_PATH, '\0');
    for (;;) {
        DWORD needed = 0, sourceSize = 0, targetSize = 0;
        UINT type = FILE_COMPRESSION_NONE;
        if (call(source.c_str(), &actual[0], static_cast<DWORD>(actual.size()), &needed,
                 &sourceSize, &targetSize, &type)) {
            facts.actualSource = CStdStr(actual.c_str());
            facts.systemType = type;
            return winerr::SUCCESS;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_INSUFFICIENT_BUFFER || needed <= actual.size())
            return failureOfQuery(error);
        actual.assign(needed, '\0');
    }
}

int queryPlain(const CStdStr& source, Facts& facts) {
    const CompressionInfoCall call = library().compressionInfo;
    if (!call)
        return ERROR_PROC_NOT_FOUND;
    PSTR actual = nullptr;
    DWORD sourceSize = 0, targetSize = 0;
    UINT type = FILE_COMPRESSION_NONE;
    const DWORD error = call(source.c_str(), &actual, &sourceSize, &targetSize, &type);
    if (error != ERROR_SUCCESS)
        return static_cast<int>(error);
    facts.actualSource = actual ? CStdStr(actual) : source;
    ::LocalFree(actual);
    facts.systemType = type;
    return winerr::SUCCESS;
}

// The compressed form of a missing file is the same name with its last
// character replaced by "_"; some setup libraries do not look for it.
template <typename Query> int withCompressedName(Query query, const CStdStr& source, Facts& facts) {
    const int error = query(source, facts);
    if (error != winerr::FILE_NOT_FOUND || source.empty() || source.back() == '_' ||
        source.back() == '\\')
        return error;
    CStdStr compressed = source;
    compressed.back() = '_';
    return query(compressed, facts) == winerr::SUCCESS ? winerr::SUCCESS : error;
}

// The system's answer with the file's header read too, once the system has
// closed the file: its query shares the file with no other handle.
int withHead(int error, Facts& facts) {
    if (error != winerr::SUCCESS)
        return error;
    return win32::readCompressedHead(facts.actualSource, facts.head);
}

// The system's answer, unless the header shows damage it took for a plain
// file or passed over.
int checked(int error, Facts& facts) {
    error = withHead(error, facts);
    return error != winerr::SUCCESS ? error : facts.head.damage;
}

// By whichever query the library offers, as the engine would choose.
int query(const CStdStr& source, Facts& facts) {
    if (setupApiOffers(SetupApiCall::CompressionInfoEx))
        return withHead(withCompressedName(queryEx, source, facts), facts);
    if (setupApiOffers(SetupApiCall::CompressionInfo))
        return withHead(withCompressedName(queryPlain, source, facts), facts);
    return winerr::NOT_SUPPORTED;
}

void report(const Facts& facts, std::uint64_t& sourceSize, std::uint64_t& targetSize, int& type) {
    sourceSize = facts.head.fileSize;
    targetSize = facts.head.expandedSize;
    type = facts.head.type;
}

int fileSize(const CStdStr& path, std::uint64_t& size) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return static_cast<int>(::GetLastError());
    size = std::uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    return winerr::SUCCESS;
}

// Expands into the pending file. The system's expanders report success for
// data cut short or damaged, and Wine's for a cabinet it wrote nothing of:
// only a result of the size the file's own header states counts.
int expandInto(const Facts& facts, bool copy, win32::PendingFile& pending) {
    const DecompressOrCopyFileCall call = library().decompressOrCopyFile;
    if (!call)
        return ERROR_PROC_NOT_FOUND;
    UINT type = copy ? FILE_COMPRESSION_NONE : facts.systemType;
    const DWORD error = call(facts.actualSource.c_str(), pending.temporary().c_str(), &type);
    if (error != ERROR_SUCCESS)
        return static_cast<int>(error);
    std::uint64_t written = 0;
    if (const int sizeError = fileSize(pending.temporary(), written))
        return sizeError;
    const std::uint64_t expected = copy ? facts.head.fileSize : facts.head.expandedSize;
    return written == expected ? winerr::SUCCESS : winerr::INVALID_DATA;
}

} // namespace

namespace native {

bool loadSetupApi() {
    return library().module != nullptr;
}

bool setupApiOffers(SetupApiCall call) {
    const SetupLibrary& setup = library();
    switch (call) {
    case SetupApiCall::CompressionInfoEx:
        return setup.compressionInfoEx != nullptr;
    case SetupApiCall::CompressionInfo:
        return setup.compressionInfo != nullptr;
    case SetupApiCall::DecompressOrCopyFile:
        return setup.decompressOrCopyFile != nullptr;
    }
    return false;
}

} // namespace native

int setupApiLastError() {
    return lastError;
}

int getFileCompressionInfo(const CStdStr& source, CStdStr& actualSource, std::uint64_t& sourceSize,
                           std::uint64_t& targetSize, int& type) {
    Facts facts;
    if (const int error = checked(withCompressedName(queryPlain, source, facts), facts))
        return error;
    actualSource = facts.actualSource;
    report(facts, sourceSize, targetSize, type);
    return winerr::SUCCESS;
}

bool getFileCompressionInfoEx(const CStdStr& source, std::uint64_t& sourceSize,
                              std::uint64_t& targetSize, int& type, CStdStr* actualSource) {
    Facts facts;
    lastError = checked(withCompressedName(queryEx, source, facts), facts);
    if (lastError != winerr::SUCCESS)
        return false;
    report(facts, sourceSize, targetSize, type);
    if (actualSource)
        *actualSource = facts.actualSource;
    return true;
}

int decompressOrCopyFile(const CStdStr& source, const CStdStr& target, int& type) {
    Facts facts;
    if (const int error = query(source, facts))
        return error;
    // Told to copy, it copies whatever the file holds.
    const bool copy = type == kCompressionNone;
    if (!copy) {
        type = facts.head.type;
        if (facts.head.damage)
            return facts.head.damage;
        // The system's expander would write the first file of many.
        if (facts.head.kind == CompressedHead::Kind::Cabinet && facts.head.files > 1)
            return winerr::NOT_SUPPORTED;
    }
    win32::PendingFile pending;
    int error = pending.create(target);
    if (error == winerr::SUCCESS)
        error = expandInto(facts, copy, pending);
    if (error == winerr::SUCCESS)
        error = pending.commit();
    return error;
}

} // namespace platform
