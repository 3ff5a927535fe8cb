/*
 * Formats a fault message and hands it, with its source location, to the one sink set by
 * setFaultSink.
 */
#include "../FaultReport.h"

#include <cstdarg>

namespace platform {
namespace {

FaultSink theSink = nullptr;

} // namespace

void setFaultSink(FaultSink sink) {
    theSink = sink;
}

bool reportFault(const char* source, const char* function, int line, const char* format, ...) {
    // Without a sink nothing is formatted and the answer is false; otherwise the answer is the
    // sink's own.
    if (!theSink)
        return false;
    CStdStr message;
    va_list args;
    va_start(args, format);
    message.FormatV(format, args);
    va_end(args);
    return theSink(source, function, line, message);
}

} // namespace platform
