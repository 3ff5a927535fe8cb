/*
 * Provides the run's log. theDebugLog is an ostream whose DebugBufLog buffer collects characters
 * and appends each completed line to the log file. theDebugLogger filters messages by a bit mask
 * read from the registry and formats them onto theDebugLog. Lines written while no file name is
 * set are dropped. Platform faults are routed into the logger during static initialization.
 */
#include "DebugLog.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/Clock.h"
#include "platform/FaultReport.h"
#include "platform/Files.h"
#include "platform/RegistryApi.h"
#include "platform/common/LittleEndian.h"

DebugLog theDebugLog;
DebugLogger theDebugLogger;

std::ostream& getDebugLog() {
    return theDebugLog;
}

namespace {

CStdStr formatTime(const char* pattern, size_t bufferSize, bool refreshZone) {
    if (refreshZone)
        platform::refreshTimeZone();
    std::tm local{};
    if (!platform::toLocalTime(std::time(nullptr), local))
        return CStdStr();
    std::string buffer(bufferSize, '\0');
    // strftime returns 0 when the result does not fit the buffer, and that leaves an empty string.
    const size_t length = std::strftime(&buffer[0], buffer.size(), pattern, &local);
    buffer.resize(length);
    return CStdStr(std::move(buffer));
}

// The source path reduced to what follows its last separator or drive colon.
CStdStr sourceFileName(CStdStr path) {
    path.Trim();
    // "C:\src\Setup.cpp" gives "Setup.cpp"; a path with no separator comes back trimmed but whole.
    const size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? path : path.Mid(static_cast<int>(cut + 1));
}

const char* const kRule = "-----------------------------------------------------------------------";

// The mask under HKLM\Software\Pellam, value Log; 0 when it is not a DWORD.
std::uint32_t maskFromRegistry() {
    platform::RegKey key = nullptr;
    if (platform::regOpenKey(platform::kLocalMachineKey, "Software\\Pellam", platform::kKeyRead,
                             key) != 0)
        return 0;
    // The value's bytes are read as a little-endian 32-bit number. A failure to open or query the
    // key, or a value of another type, gives mask 0.
    unsigned char data[4] = {};
    unsigned type = platform::kRegNone;
    unsigned size = sizeof data;
    const int error = platform::regQueryValue(key, "Log", &type, data, &size);
    platform::regCloseKey(key);
    if (error != 0 || type != platform::kRegDword)
        return 0;
    // A shorter value leaves the rest of the buffer zero.
    return platform::le32(data);
}

// The platform's faults become error lines of the run's log, once the logger
// has its mask.
bool logPlatformFault(const char* source, const char* function, int line, const CStdStr& message) {
    theDebugLogger.setLocation(line, source, function);
    theDebugLogger.write(LOG_ERROR, "%s", message.c_str());
    // Tells the platform whether the line could reach a file, which is whether the log has a file
    // name.
    return !theDebugLog.fileName().empty();
}

// Registers the sink during static initialization of this file; the flag exists only so the call
// runs.
[[maybe_unused]] const bool platformFaultsLogged = (platform::setFaultSink(logPlatformFault), true);

} // namespace

CStdStr formatCurrentTime(const char* pattern) {
    return formatTime(pattern, 256, true);
}

DebugBufLog::~DebugBufLog() {
    std::free(m_fileName);
}

void DebugBufLog::setFileName(const CStdStr& path) {
    std::free(m_fileName);
    // Keeps its own copy of the path. If the allocation fails the name stays null and writeOut
    // writes nothing.
    m_fileName = static_cast<char*>(std::malloc(path.size() + 1));
    if (m_fileName)
        std::memcpy(m_fileName, path.c_str(), path.size() + 1);
}

DebugBufLog::int_type DebugBufLog::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::eof();
    const char c = traits_type::to_char_type(ch);
    // Characters collect until a newline, so each line is appended to the file in one call.
    m_pending += c;
    if (c == '\n')
        writeOut();
    return ch;
}

int DebugBufLog::sync() {
    writeOut();
    return 0;
}

void DebugBufLog::writeOut() {
    if (m_pending.empty())
        return;
    // With no file name, the pending text is cleared without being written.
    if (m_fileName && m_fileName[0] != '\0')
        platform::appendToLogFile(m_fileName, m_pending.data(), m_pending.size());
    m_pending.clear();
}

// The base gets no buffer at construction because m_buffer is a member and is built after the
// base; rdbuf attaches it afterwards.
DebugLog::DebugLog() : std::basic_ostream<char>(nullptr) {
    rdbuf(&m_buffer);
}

DebugLog::~DebugLog() {
    m_buffer.writeOut();
}

void DebugLog::setFileName(const CStdStr& path) {
    m_fileName = path;
    m_buffer.setFileName(path);
}

void DebugLog::writeHeader(const CStdStr& first, const CStdStr& version, const CStdStr& third,
                           const CStdStr& fourth) {
    *this << "*" << std::endl;
    *this << "/" << kRule << "\\" << std::endl;
    *this << "| " << formatCurrentTime("%A, %B %d, %Y %X") << std::endl;
    *this << "| " << first << std::endl;
    *this << "| Version: " << version << std::endl;
    *this << "| " << third << std::endl;
    *this << "| " << fourth << std::endl;
    *this << "\\" << kRule << "/" << std::endl;
}

DebugLogger::DebugLogger() : m_mask(maskFromRegistry()) {
    setFlags();
}

DebugLogger::DebugLogger(std::uint32_t mask) : m_mask(mask) {
    setFlags();
}

void DebugLogger::setFlags() {
    // Caches the mask bits 1, 2, 4, 8, 16 and 128 as flags for wanted.
    m_bit0 = (m_mask & 1u) != 0;
    m_bit1 = (m_mask & 2u) != 0;
    m_bit2 = (m_mask & 4u) != 0;
    m_bit3 = (m_mask & 8u) != 0;
    m_bit4 = (m_mask & 16u) != 0;
    m_bit7 = (m_mask & 128u) != 0;
}

void DebugLogger::setLocation(int line, const CStdStr& sourceFile, const CStdStr& function) {
    m_line = line;
    m_sourceFile = sourceFile;
    m_function = function;
}

bool DebugLogger::wanted(int kind) const {
    switch (kind) {
    case 1:
        return m_bit0;
    case 2:
        return m_bit1;
    case 4:
        return m_bit2;
    case 8:
        return m_bit3;
    case 16:
        return m_bit4;
    case 128:
        return m_bit7;
    default:
        // A kind that is not one of the six single bits is always written, subject only to the
        // sign check in write.
        return true;
    }
}

void DebugLogger::write(int kind, const char* format, ...) {
    // A mask with bit 31 set turns off every kind, including the kinds wanted lets through.
    if (static_cast<std::int32_t>(m_mask) < 0 || !wanted(kind))
        return;
    CStdStr message;
    va_list args;
    va_start(args, format);
    message.FormatV(format, args);
    va_end(args);
    const CStdStr stamp = formatTime("%x %X", 80, false);

    std::ostream& out = theDebugLog;
    switch (kind) {
    case 2:
        out << "<cgf>" << stamp << ": " << message;
        break;
    case LOG_PLAIN:
    case 16:
    case 128:
        out << message;
        break;
    case 4:
    case 8:
        // Kinds 4 and 8 show the function and line. The default also adds the time stamp and the
        // source file name, as in "stamp: Setup.cpp:run(42): text".
        out << m_function << "(" << m_line << "): " << message;
        break;
    default:
        out << stamp << ": " << sourceFileName(m_sourceFile) << ":" << m_function << "(" << m_line
            << "): " << message;
        break;
    }
    out << '\n';
    out.flush();
}
