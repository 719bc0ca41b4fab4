/*
 * A debug stream that starts silent, attached to its own discarding buffer and failed, and is
 * switched on by attaching another buffer; printf bypasses the buffer, so it flushes the stream
 * first to keep the two kinds of output in order.
 */
#include "generic_library/debug_stream.h"

#include <cstdarg>
#include <cstdio>
#include <iostream>

namespace Debug_Stream {

debugstream::debugstream() : std::ostream(nullptr)
{
    attach_null();
}

void debugstream::attach_null()
{
    rdbuf(&null_);
    setstate(std::ios::badbit);
}

void debugstream::attach(std::streambuf* buf)
{
    rdbuf(buf);
    // clear() drops the badbit that attach_null set, so writers see a good stream again.
    clear();
    precision(15);
}

int debugstream::printf(const char* format, ...)
{
    if (!on()) {
        return 0;
    }
    flush();
    va_list ap;
    va_start(ap, format);
    const int n = std::vprintf(format, ap);
    va_end(ap);
    std::fflush(stdout);
    return n;
}

}  // namespace Debug_Stream

Debug_Stream::debugstream& debug_stream()
{
    static Debug_Stream::debugstream stream;
    return stream;
}
