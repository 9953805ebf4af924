#include "io/gzip_source.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/zlib_library.h"

struct gzip_source {
    z_stream inflater;
    int descriptor;
    bool input_ended;       // the descriptor has no more bytes
    bool member_ended;      // the last member read was complete
    bool failed;            // the data were corrupt, cut short or unreadable
    unsigned char input[std::size_t{64} << 10];
};

namespace {

// 15 bits of window, plus 16: a gzip header and trailer, not a bare zlib stream.
constexpr int gzip_window_bits = 15 + 16;

// Reads more packed bytes into the input; false at the end of the
// descriptor or when it cannot be read (failed then set).
bool fill_input(gzip_source* source)
{
    ssize_t got;
    do
        got = read(source->descriptor, source->input, sizeof source->input);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        source->failed = true;
    if (got <= 0) {
        source->input_ended = true;
        return false;
    }
    source->inflater.next_in = source->input;
    source->inflater.avail_in = static_cast<uInt>(got);
    return true;
}

}  // namespace

bool io_is_gzip(const unsigned char* first, std::size_t size)
{
    return size >= 2 && first[0] == 0x1f && first[1] == 0x8b;
}

gzip_source* io_gzip_open(int descriptor, const unsigned char* first, std::size_t first_size, const char** reason)
{
    if (!zlib_load(reason))
        return nullptr;
    auto* source = new (std::nothrow) gzip_source{};
    if (source == nullptr || first_size > sizeof source->input) {
        delete source;
        *reason = "out of memory";
        return nullptr;
    }
    source->descriptor = descriptor;
    std::memcpy(source->input, first, first_size);
    source->inflater.next_in = source->input;
    source->inflater.avail_in = static_cast<uInt>(first_size);
    if (zlib_calls.inflateInit2_(&source->inflater, gzip_window_bits, ZLIB_VERSION, int(sizeof(z_stream))) != Z_OK) {
        delete source;
        *reason = "zlib cannot start unpacking";
        return nullptr;
    }
    return source;
}

ssize_t io_gzip_read(gzip_source* source, char* buffer, std::size_t size)
{
    if (source->failed)
        return -1;
    z_stream& z = source->inflater;
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = static_cast<uInt>(size);
    while (z.avail_out == size) {
        if (z.avail_in == 0 && !source->input_ended && !fill_input(source) && source->failed)
            return -1;
        if (z.avail_in == 0 && source->input_ended) {
            // The end of the file ends the text only after a whole member.
            if (!source->member_ended)
                source->failed = true;
            return source->failed ? -1 : 0;
        }
        if (source->member_ended) {
            // More bytes after a member: the next member begins.
            zlib_calls.inflateReset(&z);
            source->member_ended = false;
        }
        const int status = zlib_calls.inflate(&z, Z_NO_FLUSH);
        if (status == Z_STREAM_END)
            source->member_ended = true;
        else if (status != Z_OK && status != Z_BUF_ERROR) {
            source->failed = true;
            return -1;
        }
    }
    return static_cast<ssize_t>(size - z.avail_out);
}

void io_gzip_close(gzip_source* source)
{
    if (source == nullptr)
        return;
    zlib_calls.inflateEnd(&source->inflater);
    delete source;
}
