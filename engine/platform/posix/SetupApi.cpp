/*
 * Answers the setup library's compression queries and expands or copies files through the posix
 * expand helpers. Each call opens the source, trying its compressed name when the file is missing,
 * reads the header, and for expansion writes into a pending target that is committed only after
 * the whole expansion succeeds. Only getFileCompressionInfoEx records its result for
 * setupApiLastError.
 */
#include "../SetupApi.h"

#include "../WinError.h"
#include "../common/Native.h"
#include "ExpandIo.h"

namespace platform {
namespace {

using posix::expand::Header;
using posix::expand::Outcome;
using posix::expand::PendingTarget;
using posix::expand::SourceFile;

// Per thread, so concurrent callers never read each other's result.
thread_local int lastError = winerr::SUCCESS;

// The setup library looks for the compressed form of a missing file: the same
// name with its last character replaced by "_".
Outcome openSource(const CStdStr& source, SourceFile& file, CStdStr& opened) {
    // Example: a missing "setup.exe" is retried as "setup.ex_". The retry is skipped for names
    // ending in '_' or '\\' and for errors other than not found; when it also fails, the first
    // outcome is returned and opened stays the given name.
    opened = source;
    Outcome outcome = file.open(source);
    const bool tryCompressedName = !outcome.ok() && outcome.winError == winerr::FILE_NOT_FOUND &&
                                   !source.empty() && source.back() != '_' && source.back() != '\\';
    if (!tryCompressedName)
        return outcome;
    CStdStr compressed = source;
    compressed.back() = '_';
    if (file.open(compressed).ok()) {
        opened = compressed;
        return Outcome{};
    }
    return outcome;
}

} // namespace

// The expanders here are our own, over libmspack, and offer every call.
namespace native {

bool loadSetupApi() {
    return posix::expand::libraryUsable();
}

// Every call is reported as offered.
bool setupApiOffers(SetupApiCall) {
    return true;
}

} // namespace native

int setupApiLastError() {
    return lastError;
}

int getFileCompressionInfo(const CStdStr& source, CStdStr& actualSource, std::uint64_t& sourceSize,
                           std::uint64_t& targetSize, int& type) {
    SourceFile file;
    CStdStr opened;
    Outcome outcome = openSource(source, file, opened);
    Header header;
    if (outcome.ok())
        outcome = posix::expand::readHeader(file, true, header);
    if (!outcome.ok())
        return outcome.winError;
    actualSource = opened;
    sourceSize = header.sourceSize;
    targetSize = header.targetSize;
    type = header.compressionType;
    return winerr::SUCCESS;
}

bool getFileCompressionInfoEx(const CStdStr& source, std::uint64_t& sourceSize,
                              std::uint64_t& targetSize, int& type, CStdStr* actualSource) {
    CStdStr opened;
    lastError = getFileCompressionInfo(source, opened, sourceSize, targetSize, type);
    if (lastError != winerr::SUCCESS)
        return false;
    if (actualSource)
        *actualSource = opened;
    return true;
}

int decompressOrCopyFile(const CStdStr& source, const CStdStr& target, int& type) {
    SourceFile file;
    CStdStr opened;
    Outcome outcome = openSource(source, file, opened);
    Header header;
    // When the caller passes kCompressionNone the header is not read, and the expansion works from
    // these sizes, both equal to the file's size.
    header.sourceSize = header.targetSize = file.size();
    if (outcome.ok() && type != kCompressionNone) {
        outcome = posix::expand::readHeader(file, true, header);
        // type is in and out: otherwise it is replaced by the type the header names.
        if (outcome.ok())
            type = header.compressionType;
    }
    // Each step runs only after the previous one succeeded; commit is reached only when the whole
    // expansion succeeded.
    PendingTarget pending;
    if (outcome.ok())
        outcome = pending.create(target);
    std::uint64_t written = 0;
    if (outcome.ok())
        outcome = posix::expand::expand(file, header, pending, written);
    if (outcome.ok())
        outcome = pending.commit();
    return outcome.ok() ? winerr::SUCCESS : outcome.winError;
}

} // namespace platform
