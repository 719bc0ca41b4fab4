// The process-wide debug stream: silent (attached to a discarding buffer, and failed so that writers
// can test it cheaply) unless debug output is switched on, when it writes to standard output.
#pragma once

#include <ostream>
#include <streambuf>

namespace Debug_Stream {

// A stream buffer that accepts and discards everything.
class nullbuf : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

class debugstream : public std::ostream {
public:
    debugstream();

    // Discard everything; the stream is then not good(), so writers skip their work.
    void attach_null();
    // Write to the given buffer (standard output's for debug output on).
    void attach(std::streambuf* buf);
    bool on() const { return rdbuf() != &null_; }

    // printf-style output to standard output, flushed; 0 and nothing printed when off.
    int printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    nullbuf null_;
};

}  // namespace Debug_Stream

// The one debug stream of the process.
Debug_Stream::debugstream& debug_stream();
