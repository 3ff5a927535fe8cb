/*
 * Tells an LZ (SZDD) file, a cabinet and a plain file apart by their first bytes, fills a Header
 * with format, compression type and expanded size, then writes the expanded content into a
 * PendingTarget. readHeader supplies the Header that expand dispatches on: SZDD and cabinets go
 * through libmspack decompressors, and plain files are copied chunk by chunk. Each path reports
 * the bytes written and an Outcome carrying a Windows error code, and the RAII wrappers release
 * decoders and close cabinets on every return.
 */
#include "ExpandIo.h"

#include <vector>

#include "../SetupApi.h"
#include "../WinError.h"
#include "../common/CabinetHead.h"
#include "../common/CompressedStart.h"
#include "MspackSystem.h"

namespace posix::expand {
namespace {

// A damaged LZ header fails with the code in lz.damage, as UnknownMethod when lz.unknownMethod
// flags it; sourceSize stays as readHeader set it.
Outcome readSzddHeader(const unsigned char* bytes, size_t size, Header& header) {
    const platform::LzHeader lz = platform::readLzHeader(bytes, size);
    if (lz.damage)
        return failed(lz.unknownMethod ? Failure::UnknownMethod : Failure::Damaged, lz.damage);
    header.format = Format::Szdd;
    header.compressionType = platform::kCompressionLz;
    header.missingChar = lz.missingChar;
    header.targetSize = lz.expandedSize;
    return Outcome{};
}

// Decoder objects of libmspack, released with the matching call.
template <typename T, void (*Destroy)(T*)> struct Owned {
    // Null when creation failed, so the early returns after a failed create destroy nothing.
    T* object;
    ~Owned() {
        if (object)
            Destroy(object);
    }
};
using CabDecompressor = Owned<mscab_decompressor, mspack_destroy_cab_decompressor>;
using SzddDecompressor = Owned<msszdd_decompressor, mspack_destroy_szdd_decompressor>;

// An opened cabinet, closed with its decompressor.
struct OpenCabinet {
    mscab_decompressor* decompressor;
    mscabd_cabinet* cabinet;
    // Null when open failed; close is then skipped.
    ~OpenCabinet() {
        if (cabinet)
            decompressor->close(decompressor, cabinet);
    }
};

int countFiles(const mscabd_cabinet* cabinet) {
    int files = 0;
    for (const mscabd_file* file = cabinet->files; file; file = file->next)
        ++files;
    return files;
}

// What the cabinet is and what it expands to, by the rule every platform
// shares; libmspack reads the cabinet only when it is expanded.
Outcome readCabinetHeader(const SourceFile& source, Header& header) {
    platform::CabinetHead cabinet;
    // The reader lambda lets readCabinetHead fetch bytes at any offset of the source; a nonzero
    // result is a read failure, kept apart from cabinet.damage.
    const int error = platform::readCabinetHead(
        [&source](std::uint64_t offset, unsigned char* buffer, size_t size, int& failure) {
            return readAt(source.descriptor(), buffer, size, offset, failure);
        },
        cabinet);
    if (error)
        return failed(Failure::Read, error);
    if (cabinet.damage)
        return failed(Failure::Damaged, cabinet.damage);
    header.format = Format::Cabinet;
    header.compressionType = platform::cabinetCompressionType(cabinet);
    header.targetSize = cabinet.expandedSize;
    return Outcome{};
}

Outcome expandSzdd(const SourceFile& source, const Header& header, PendingTarget& target,
                   std::uint64_t& written) {
    // MspackSystem counts the bytes libmspack writes in system.written and turns libmspack error
    // codes into Outcomes.
    MspackSystem system;
    SzddDecompressor decompressor{mspack_create_szdd_decompressor(&system)};
    if (!decompressor.object)
        return failed(Failure::Memory, winerr::NOT_ENOUGH_MEMORY);
    msszdd_decompressor* d = decompressor.object;
    // The flag marks the output endpoint; nameOf gives libmspack a name it opens through the
    // system above, so the descriptors already held are used.
    const Endpoint input{source.descriptor(), false};
    const Endpoint output{target.descriptor(), true};
    const int error = d->decompress(d, nameOf(input), nameOf(output));
    Outcome outcome = system.outcomeOf(error);
    written = system.written;
    // libmspack ends quietly where a truncated file ends; only the length in
    // the header tells that something is missing.
    if (outcome.ok() && written != header.targetSize)
        outcome = failed(Failure::Damaged, winerr::INVALID_DATA);
    return outcome;
}

Outcome expandCabinet(const SourceFile& source, PendingTarget& target, std::uint64_t& written) {
    MspackSystem system;
    CabDecompressor decompressor{mspack_create_cab_decompressor(&system)};
    if (!decompressor.object)
        return failed(Failure::Memory, winerr::NOT_ENOUGH_MEMORY);
    mscab_decompressor* d = decompressor.object;
    const Endpoint input{source.descriptor(), false};
    // Declared after decompressor, so it is destroyed first and the cabinet is closed while its
    // decompressor still exists.
    OpenCabinet open{d, d->open(d, nameOf(input))};
    if (!open.cabinet)
        return system.outcomeOf(d->last_error(d));
    // Which of several files the caller meant is not known here.
    if (countFiles(open.cabinet) != 1)
        return failed(Failure::NotSupported, winerr::NOT_SUPPORTED);
    const Endpoint output{target.descriptor(), true};
    const int error = d->extract(d, open.cabinet->files, nameOf(output));
    Outcome outcome = system.outcomeOf(error);
    written = system.written;
    // The length recorded in the cabinet for its only file; a shorter result means the data ended
    // early.
    if (outcome.ok() && written != open.cabinet->files->length)
        outcome = failed(Failure::Damaged, winerr::INVALID_DATA);
    return outcome;
}

// The shared offset is written, so reads and writes stay aligned. For example, 614400 bytes read
// in 262144-byte chunks at 0, 262144 and 524288 (the last returns 90112), then a read at 614400
// returns 0 and the copy succeeds.
Outcome copyPlain(const SourceFile& source, PendingTarget& target, std::uint64_t& written) {
    std::vector<unsigned char> buffer(IO_CHUNK);
    written = 0;
    for (;;) {
        int error = 0;
        const std::int64_t got =
            readAt(source.descriptor(), buffer.data(), buffer.size(), written, error);
        if (got < 0)
            return failed(Failure::Read, error);
        if (got == 0)
            return Outcome{};
        if (!writeAllAt(target.descriptor(), buffer.data(), static_cast<size_t>(got), written,
                        error))
            return failed(Failure::Write, error);
        written += static_cast<std::uint64_t>(got);
    }
}

} // namespace

bool libraryUsable() {
    // The self-test runs once, on first call; the static local is initialised thread-safely.
    static const bool usable = [] {
        int result = MSPACK_ERR_OK;
        MSPACK_SYS_SELFTEST(result);
        return result == MSPACK_ERR_OK;
    }();
    return usable;
}

Outcome readHeader(const SourceFile& source, bool withCabinets, Header& header) {
    // Reset first so no field of an earlier header survives; a plain file expands to its own size.
    header = Header{};
    header.sourceSize = source.size();
    header.targetSize = source.size();
    // Files shorter than an LZ header pass only the bytes actually read to compressedStart.
    unsigned char bytes[platform::kLzHeaderSize] = {};
    int error = 0;
    const std::int64_t got = readAt(source.descriptor(), bytes, sizeof bytes, 0, error);
    if (got < 0)
        return failed(Failure::Read, error);
    const auto size = static_cast<size_t>(got);
    switch (platform::compressedStart(bytes, size)) {
    case platform::CompressedStart::Lz:
        return readSzddHeader(bytes, size, header);
    case platform::CompressedStart::Cabinet:
        // Without withCabinets a cabinet keeps the defaults set above.
        return withCabinets ? readCabinetHeader(source, header) : Outcome{};
    case platform::CompressedStart::Plain:
        break;
    }
    return Outcome{};
}

Outcome expand(const SourceFile& source, const Header& header, PendingTarget& target,
               std::uint64_t& written) {
    // Zeroed before any check, so an early failure reports nothing written.
    written = 0;
    if (!target.isOpen())
        return failed(Failure::Write, winerr::INVALID_HANDLE);
    switch (header.format) {
    case Format::Szdd:
        return expandSzdd(source, header, target, written);
    case Format::Cabinet:
        return expandCabinet(source, target, written);
    case Format::Plain:
        break;
    }
    // Plain, and any format the switch does not name, is copied byte for byte.
    return copyPlain(source, target, written);
}

} // namespace posix::expand
