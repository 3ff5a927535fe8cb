#include "Uncompress.h"

#include <cstdint>

#include "CabinetName.h"
#include "DebugLog.h"
#include "FileOp.h"
#include "OSInfo.h"
#include "SystemPath.h"
#include "platform/FileSystem.h"
#include "platform/SetupApi.h"

namespace Uncompress {
namespace {

// These operations have always logged as part of the file operations.
const char* const kSource = ".\\FileOp.cpp";
const char* const kLoadSetupApi = "Uncompress::LoadSetupApi";
const char* const kGetCompressionType = "Uncompress::GetCompressionType";
const char* const kGetUncompressedName = "Uncompress::GetUncompressedName";
const char* const kUncompressFile = "Uncompress::UncompressFile";

const int kNotExpandable = platform::kLzErrorBadValue;
const size_t kShortPathBuffer = 260;

bool& setupApiLoaded() {
    static bool loaded = false;
    return loaded;
}

bool isLowerLetter(char ch) {
    return ch >= 'a' && ch <= 'z';
}

// The name of the one file of an MSZIP cabinet, read from its header.
int storedCabinetName(const CStdStr& source, CStdStr& expanded) {
    CStdStr name;
    switch (CabinetName::read(source, name)) {
    case CabinetName::Found::NoFile:
        KENDRY_LOG(kSource, kGetUncompressedName, LOG_ERROR,
                   "Cannot open file %s to retrieve file information.", source.c_str());
        return kNotExpandable;
    case CabinetName::Found::NoUsableName:
        KENDRY_LOG(kSource, kGetUncompressedName, LOG_ERROR,
                   "No usable file name in the first %u bytes of %s.",
                   static_cast<unsigned>(CabinetName::kHeadSize), source.c_str());
        return kNotExpandable;
    case CabinetName::Found::Name:
        break;
    }
    KENDRY_LOG(kSource, kGetUncompressedName, LOG_INFO, "DEBUG FILENAME IN ZIP %s", name.c_str());
    const CStdStr folder = PathObject(source).getDirectory();
    expanded = folder.empty() ? name : CStdStr(folder + "\\" + name);
    return 1;
}

// The name source expands to, for a file of the given compression type.
int uncompressedName(const CStdStr& source, int type, CStdStr& expanded) {
    switch (type) {
    case platform::kCompressionNone:
    case platform::kCompressionLz: {
        const int result = platform::getExpandedName(source, expanded);
        if (result == 1 || result == 0)
            return 1;
        KENDRY_LOG(kSource, kGetUncompressedName, LOG_ERROR,
                   "Function GetExpandedName returned error %d while retrieving uncompressed "
                   "filename from file.",
                   result);
        return result;
    }
    case platform::kCompressionMszip:
        return storedCabinetName(source, expanded);
    default:
        return kNotExpandable;
    }
}

// The 9x family reports the stored name in its short form (LONGNA~1.SYS): the
// long base name comes from the source and only the extension from the
// stored name. Without a period on either side there is nothing to combine,
// and the stored name is used as it is.
CStdStr nineXName(const CStdStr& sourceName, const CStdStr& stored) {
    const int sourcePeriod = sourceName.ReverseFind('.');
    const int storedPeriod = stored.ReverseFind('.');
    if (sourcePeriod < 0 || storedPeriod < 0)
        return stored;
    return sourceName.Left(sourcePeriod) + stored.Mid(storedPeriod);
}

// The name source is installed under; false when it cannot be worked out.
bool installNameOf(const PathObject& source, int type, CStdStr& name) {
    const bool nineX = OSInfo().is9xFamily();
    CStdStr expanded;
    if (uncompressedName(source.getFullPath(), type, expanded) != 1) {
        if (nineX)
            KENDRY_LOG(kSource, kUncompressFile, LOG_ERROR, "Could not get %s uncompressed.",
                       source.getName().c_str());
        else
            KENDRY_LOG(kSource, kUncompressFile, LOG_ERROR, "Could not get %s uncompressed ",
                       source.getName().c_str());
        return false;
    }
    const CStdStr stored = PathObject(expanded).getName();
    name = nineX ? nineXName(source.getName(), stored) : stored;
    return true;
}

// The compress tool stores the replaced character as it was typed, so a
// lower-case name often comes back as setup.exE.
CStdStr withLastLetterLowered(CStdStr name) {
    if (name.size() > 1 && isLowerLetter(name[name.size() - 2]))
        name.back() = toCLower(name.back());
    return name;
}

// The source opened through the LZ library, closed when no longer needed.
class LzSource {
public:
    explicit LzSource(PathObject path) {
        platform::LzOpenInfo info;
        m_handle = openLzFile(path, info, platform::kLzRead);
    }
    ~LzSource() { close(); }
    LzSource(const LzSource&) = delete;
    LzSource& operator=(const LzSource&) = delete;

    bool isOpen() const { return m_handle >= 0; }
    int handle() const { return m_handle; }
    void close() {
        if (isOpen())
            platform::lzClose(m_handle);
        m_handle = -1;
    }

private:
    int m_handle = -1;
};

bool expandLz(const LzSource& source, PathObject temp) {
    platform::LzOpenInfo info;
    const int target = openLzFile(temp, info, platform::kLzCreate);
    if (target < 0)
        return false;
    const std::int64_t copied = platform::lzCopy(source.handle(), target);
    platform::lzClose(target);
    if (copied < 0)
        KENDRY_LOG(kSource, kUncompressFile, LOG_ERROR, "Function LZCopy returned error %d.",
                   static_cast<int>(copied));
    return copied >= 0;
}

bool expandMszip(const PathObject& source, const PathObject& temp) {
    if (!platform::setupApiOffers(platform::SetupApiCall::DecompressOrCopyFile))
        return false;
    int type = platform::kCompressionMszip;
    const int error =
        platform::decompressOrCopyFile(source.getFullPath(), temp.getFullPath(), type);
    if (error != 0)
        KENDRY_LOG(kSource, kUncompressFile, LOG_ERROR,
                   "Function in SetupApi.dll SetupDecompressOrCopyFile failed with error code %d",
                   error);
    return error == 0;
}

// Writes the expanded source to temp. A temp without folder or name would be
// written relative to the current folder or onto the folder itself: that
// counts as failure too.
bool expandToTemp(const PathObject& source, int type, LzSource& lzSource, const PathObject& temp) {
    if (!temp.hasDirectory() || !temp.hasName())
        return false;
    switch (type) {
    case platform::kCompressionNone:
    case platform::kCompressionLz:
        return expandLz(lzSource, temp);
    case platform::kCompressionMszip:
        // The setup library opens the file unshared: Wine's fails while any
        // other handle holds it.
        lzSource.close();
        return expandMszip(source, temp);
    default:
        return false;
    }
}

// A path the system cannot take is refused before anything is written:
// Wine would write a file there that nothing can remove afterwards.
bool fitsTheSystem(const PathObject& path) {
    if (platform::checkPathLength(path.getFullPath()) == 0)
        return true;
    KENDRY_LOG(kSource, kUncompressFile, LOG_ERROR, "Path %s is too long for the system.",
               path.getFullPath().c_str());
    return false;
}

void removeTemp(const PathObject& temp) {
    if (!FileOp::Remove(temp, 0))
        KENDRY_LOG(kSource, kUncompressFile, LOG_ERROR, "could not delete temp file %s.",
                   temp.getFullPath().c_str());
}

// After a failed expansion nothing of it may stay in the temporary folder. A
// folder of that name is not ours to remove.
void removeFailedTemp(const PathObject& temp) {
    if (!temp.hasName())
        return;
    const std::uint32_t attributes = platform::getFileAttributes(temp.getFullPath());
    if (attributes != platform::kInvalidAttributes && !(attributes & platform::kAttributeDirectory))
        removeTemp(temp);
}

// The installed file stays when its version is higher, or the same and it
// was written later.
bool installedIsNewer(const PathObject& temp, const PathObject& destination) {
    if (!FileOp::fileExists(destination))
        return false;
    const int version = FileOp::compareVersion(temp, destination);
    return version < 0 || (version == 0 && FileOp::IsNewerTime(temp, destination) < 0);
}

} // namespace

bool isCompressedName(const PathObject& path) {
    const CStdStr name = path.getName();
    return name.size() > 1 && name.back() == '_';
}

bool LoadSetupApi() {
    if (setupApiLoaded())
        return true;
    if (!platform::loadSetupApi()) {
        KENDRY_LOG(kSource, kLoadSetupApi, LOG_ERROR, "SetupAPI library was not loaded. Stop.");
        return false;
    }
    setupApiLoaded() = true;
    KENDRY_LOG(kSource, kLoadSetupApi, LOG_INFO, "Loaded SetupAPI Library.");
    return true;
}

int GetCompressionType(const CStdStr& source) {
    if (!LoadSetupApi())
        return -1;
    std::uint64_t sourceSize = 0;
    std::uint64_t targetSize = 0;
    int type = -1;
    if (platform::setupApiOffers(platform::SetupApiCall::CompressionInfoEx)) {
        if (platform::getFileCompressionInfoEx(source, sourceSize, targetSize, type))
            return type;
        KENDRY_LOG(kSource, kGetCompressionType, LOG_ERROR,
                   "Function in SetupApi.dll SetupGetFileCompressionInfoEx failed with error code "
                   "%d",
                   platform::setupApiLastError());
        return -1;
    }
    if (platform::setupApiOffers(platform::SetupApiCall::CompressionInfo)) {
        CStdStr actualSource;
        const int error =
            platform::getFileCompressionInfo(source, actualSource, sourceSize, targetSize, type);
        if (error == 0)
            return type;
        KENDRY_LOG(kSource, kGetCompressionType, LOG_ERROR,
                   "Function in SetupApi.dll SetupGetFileCompressionInfo failed with error code %d",
                   error);
        return -1;
    }
    KENDRY_LOG(kSource, kGetCompressionType, LOG_ERROR,
               "Function in SetupApi.dll SetupGetFileCompressionInfoEx or "
               "SetupGetFileCompressionInfo failed to load. ");
    return -1;
}

int GetUncompressedName(const CStdStr& source, CStdStr& expanded) {
    return uncompressedName(source, GetCompressionType(source), expanded);
}

bool shortenLongPath(PathObject& path) {
    const CStdStr full = path.getFullPath();
    if (full.size() < platform::kLzMaxPath)
        return true;
    if (full.Find('\\') < 0)
        return false;
    CStdStr shortFolder;
    if (platform::getShortPathName(path.getDirectory(), shortFolder) != 0 || shortFolder.empty() ||
        shortFolder.size() >= kShortPathBuffer)
        return false;
    path.setDirectory(shortFolder);
    return path.getFullPath().size() < platform::kLzMaxPath;
}

int openLzFile(PathObject& path, platform::LzOpenInfo& info, int style) {
    shortenLongPath(path); // a path it cannot shorten may still open
    return platform::lzOpenFile(path.getFullPath(), info, style);
}

bool UncompressFile(const PathObject& source, PathObject& destination, CStdStr& installed,
                    bool checkVersion) {
    if (!FileOp::fileExists(source)) {
        KENDRY_LOG(kSource, kUncompressFile, LOG_ERROR, "Could not open file %s.",
                   source.getFullPath().c_str());
        return false;
    }
    if (!LoadSetupApi())
        return false;

    // Asked once, while no other handle holds the file.
    const int type = GetCompressionType(source.getFullPath());
    PathObject temp;
    temp.setDirectory(SystemPath(PathCode::TempFolder).getDirectory());
    CStdStr name;
    if (installNameOf(source, type, name)) {
        temp.setName(name);
        destination.setName(name);
    }
    const CStdStr lowered = withLastLetterLowered(temp.getName());
    temp.setName(lowered);
    destination.setName(lowered);
    if (!fitsTheSystem(temp) || !fitsTheSystem(destination))
        return false;

    LzSource lzSource(source);
    if (!lzSource.isOpen()) {
        KENDRY_LOG(kSource, kUncompressFile, LOG_ERROR, "Could not open file %s.",
                   source.getFullPath().c_str());
        return false;
    }
    // The installed file is left alone until the expansion is complete:
    // FileOp::Copy replaces it only with a whole file.
    const bool expanded = expandToTemp(source, type, lzSource, temp);
    lzSource.close();
    if (!expanded) {
        KENDRY_LOG(kSource, kUncompressFile, LOG_ERROR, "could not uncompress file %s.",
                   source.getFullPath().c_str());
        removeFailedTemp(temp);
        return false;
    }

    if (checkVersion && installedIsNewer(temp, destination)) {
        removeTemp(temp);
        return true;
    }
    const bool copied = FileOp::Copy(temp, destination, FileOp::COPY_SHARING_AS_IN_USE);
    if (copied)
        installed = destination.getFullPath();
    else
        KENDRY_LOG(kSource, kUncompressFile, LOG_ERROR, "could not copy file %s.",
                   source.getFullPath().c_str());
    removeTemp(temp);
    return copied;
}

} // namespace Uncompress
