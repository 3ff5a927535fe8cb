/*
 * read first checks the range with holds, so out is never sized past the file. It then calls
 * readSome until all count bytes arrive, and returns false if a call yields nothing.
 */
#include "ProgramFile.h"

namespace common {

bool ProgramFile::read(uint64_t offset, size_t count, std::vector<unsigned char>& out) const {
    if (!holds(offset, count))
        return false;
    out.resize(count);
    size_t done = 0;
    while (done < count) {
        const size_t got = readSome(offset + done, out.data() + done, count - done);
        if (got == 0)
            return false;
        done += got;
    }
    return true;
}

} // namespace common
