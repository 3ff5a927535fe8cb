#pragma once
// A licence file's bytes made text, free of the toolkit so that the package checker reads a
// licence as the licence page does: UTF-16 or UTF-8 when a byte-order mark says so, UTF-8 when
// the bytes are valid UTF-8, otherwise the language's Windows code page.

#include <cstddef>
#include <string>

#include "platform/CStdStr.h"

enum class LicenceEncoding { Utf16LE, Utf16BE, Utf8, CodePage };

struct LicenceText {
    LicenceEncoding encoding = LicenceEncoding::Utf8;
    // The language's code page, which the bytes were read in when encoding is CodePage.
    int codePage = 0;
    // A UTF-8 mark stood before bytes that are not UTF-8; they were read in the code page.
    bool utf8MarkIgnored = false;
    // The text in UTF-8, with "\n" for every line end.
    std::string utf8;
    // Bytes or UTF-16 units that are no character there, each shown as U+FFFD (a last odd byte
    // of UTF-16 is dropped and counted too), and the line (from 1) of the first; 0 when none.
    size_t badCount = 0;
    int firstBadLine = 0;
};

LicenceText DecodeLicence(const std::string& bytes, const CStdStr& language);

// The whole file at path (engine form); false when it cannot be opened or read.
bool ReadLicenceFile(const CStdStr& path, std::string& bytes);
