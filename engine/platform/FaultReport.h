#pragma once
// The platform layer lies beneath the debug log: the faults it finds in what
// it reads go to a sink the engine installs, which writes them to the log.
// Without a sink they are dropped.

#include "CStdStr.h"

namespace platform {

// Whether the line reached a log that has a file.
using FaultSink = bool (*)(const char* source, const char* function, int line,
                           const CStdStr& message);

void setFaultSink(FaultSink sink);

// A fault in the input, as an error line of the log.
bool reportFault(const char* source, const char* function, int line, const char* format, ...)
    KENDRY_PRINTF(4, 5);

} // namespace platform

#define KENDRY_REPORT_FAULT(source, function, ...)                                                 \
    platform::reportFault(source, function, __LINE__, __VA_ARGS__)
