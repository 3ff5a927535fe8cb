/*
 * Opens a program file read-only for positional reads. The size is recorded only for a regular
 * file, and a failed open leaves the handle negative.
 */
#include "../common/ProgramFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

ProgramFile::ProgramFile(const std::string& nativePath) {
    // O_NONBLOCK: a FIFO under a program's name must not stall the run.
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    m_handle = fd;
    struct stat info;
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        m_size = static_cast<uint64_t>(info.st_size);
}

ProgramFile::~ProgramFile() {
    if (m_handle >= 0)
        ::close(static_cast<int>(m_handle));
}

// pread is retried only when a signal interrupts it. Any other error returns 0, so callers cannot
// tell failure from end of file.
size_t ProgramFile::readSome(uint64_t offset, unsigned char* buffer, size_t count) const {
    for (;;) {
        const ssize_t got =
            ::pread(static_cast<int>(m_handle), buffer, count, static_cast<off_t>(offset));
        if (got >= 0)
            return static_cast<size_t>(got);
        if (errno != EINTR)
            return 0;
    }
}

} // namespace common
