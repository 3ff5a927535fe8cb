#pragma once
// A regular file read at explicit offsets, for the PE reader; nothing past its
// end is asked for, so no buffer grows beyond the file's size. Each platform
// opens it and reads a stretch of it its own way.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace common {

class ProgramFile {
public:
    // A path in the platform's own form; anything but a readable regular file
    // has size 0.
    explicit ProgramFile(const std::string& nativePath);
    ~ProgramFile();
    ProgramFile(const ProgramFile&) = delete;
    ProgramFile& operator=(const ProgramFile&) = delete;

    uint64_t size() const { return m_size; }
    bool holds(uint64_t offset, uint64_t count) const {
        return offset <= m_size && count <= m_size - offset;
    }
    // Exactly count bytes from offset, or false.
    bool read(uint64_t offset, size_t count, std::vector<unsigned char>& out) const;

private:
    // Some of the bytes from offset, at most count; 0 when none can be read.
    size_t readSome(uint64_t offset, unsigned char* buffer, size_t count) const;

    std::intptr_t m_handle = -1;
    uint64_t m_size = 0;
};

} // namespace common
