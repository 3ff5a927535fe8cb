#include "TextFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "TestSupport.h"
#include "TextFileFixtures.h"

using testing_support::LogCapture;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

using namespace text_file_fixtures;

namespace {

long peakMemoryKiB() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

TEST(TextFileTest, HugeLinesReadWholeWithMemoryBoundedByTheFile) {
    TempDir dir;
    const size_t size = 10 * 1024 * 1024;
    for (const bool wide : {false, true}) {
        // Written in pieces, so that the peak below is the reader's.
        {
            std::ofstream out(dir.file("big.txt"), std::ios::binary);
            const std::string piece =
                wide ? utf16(std::u16string(32768, u'y'), false) : std::string(65536, 'x');
            if (wide)
                out << "\xFF\xFE";
            for (size_t written = 0; written < size; written += piece.size())
                out << piece;
        }
        const long before = peakMemoryKiB();
        TextFile file;
        ASSERT_TRUE(file.Open(dir.enginePath("big.txt"), MODE_READ, ENCODING_DETECT));
        CStdStr line;
        ASSERT_TRUE(file.ReadString(line));
        EXPECT_EQ(line.size(), wide ? size / 2 : size);
        EXPECT_EQ(line.find_first_not_of(wide ? 'y' : 'x'), std::string::npos);
        EXPECT_FALSE(file.ReadString(line));
        // The line, its growth and for UTF-16 its units: a small multiple of the file.
        // AddressSanitizer holds freed blocks back and pads live ones, so there the peak
        // says nothing about the reader.
        if (!kAddressSanitizer) {
            EXPECT_LT(peakMemoryKiB() - before, static_cast<long>(4 * size / 1024)) << wide;
        }
    }
}
