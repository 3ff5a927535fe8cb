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

bool ProgramFile::read(uint64_t offset, size_t count, std::vector<unsigned char>& out) const {
    if (!holds(offset, count))
        return false;
    out.resize(count);
    size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(static_cast<int>(m_handle), out.data() + done, count - done,
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

} // namespace common
