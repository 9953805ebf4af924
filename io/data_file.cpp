#include "io/data_file.h"

#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "io/gzip_source.h"
#include "io/messages.h"

namespace {

// Prints why the file was refused; errno still tells the caller the cause.
std::int16_t refuse(const char* format, const char* name)
{
    const int error = errno;
    io_print_error(format, name);
    errno = error;
    return -1;
}

// Writes all of a chunk at offset, however the system splits it.
bool write_whole(int descriptor, const char* chunk, std::size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t written = pwrite(descriptor, chunk, size, offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        chunk += written;
        size -= static_cast<std::size_t>(written);
        offset += written;
    }
    return true;
}

// A stream that cannot go back, or a gzip file's unpacked text, read through
// a copy of what was read of it: bytes come from the stream the first time
// and are kept in the copy, from which a read after going back takes them
// again. The stream is read only as far as the reader reads, as a regular
// file is, so that one that never ends (or goes on after its data) is read no
// further than its data.
struct copied_stream {
    const char* name;
    std::FILE* stream;
    std::FILE* copy;     // an unlinked temporary file
    off_t copied;        // bytes of the stream kept in the copy
    off_t position;      // where the reader stands
    bool refused;        // the failure was reported
    gzip_source* gzip;   // the unpacking of a gzip file, or null for plain text
};

// The next bytes of the stream itself: read, or unpacked from a gzip file.
ssize_t read_source(copied_stream* source, char* buffer, std::size_t size)
{
    if (source->gzip != nullptr)
        return io_gzip_read(source->gzip, buffer, size);
    ssize_t got;
    do
        got = read(fileno(source->stream), buffer, size);
    while (got < 0 && errno == EINTR);
    return got;
}

// What a failed read of the stream says.
const char* read_failure(const copied_stream* source)
{
    return source->gzip != nullptr ? "Corrupt or cut gzip file '%s'\n" : "Could not read file '%s'\n";
}

ssize_t read_copied(void* cookie, char* buffer, std::size_t size)
{
    auto* source = static_cast<copied_stream*>(cookie);
    const int copy = fileno(source->copy);
    if (source->position < source->copied) {
        const std::size_t held = std::size_t(source->copied - source->position);
        ssize_t got;
        do
            got = pread(copy, buffer, size < held ? size : held, source->position);
        while (got < 0 && errno == EINTR);
        if (got > 0)
            source->position += got;
        return got;
    }
    const ssize_t got = read_source(source, buffer, size);
    const bool kept = got <= 0 || write_whole(copy, buffer, std::size_t(got), source->copied);
    if (got < 0 || !kept) {
        const int error = errno;
        if (!source->refused)
            io_print_error(got < 0 ? read_failure(source) : "Could not copy file '%s'\n", source->name);
        source->refused = true;
        errno = error;
        return -1;
    }
    source->copied += got;
    source->position += got;
    return got;
}

// Goes back, or forward within what was copied.
int seek_copied(void* cookie, off64_t* position, int whence)
{
    auto* source = static_cast<copied_stream*>(cookie);
    const off64_t target = whence == SEEK_SET ? *position : whence == SEEK_CUR ? source->position + *position : -1;
    if (target < 0 || target > source->copied) {
        errno = EINVAL;
        return -1;
    }
    source->position = off_t(target);
    *position = target;
    return 0;
}

int close_copied(void* cookie)
{
    auto* source = static_cast<copied_stream*>(cookie);
    io_gzip_close(source->gzip);
    std::fclose(source->stream);
    std::fclose(source->copy);
    delete source;
    return 0;
}

// Large enough that a file takes few reads, small enough to come from the
// loading thread's own heap rather than a mapping of its own: measured, a
// buffer that holds a large file whole costs more in first touches of its
// pages than its fewer reads save.
constexpr std::size_t largest_buffer = std::size_t{64} << 10;

// Sets a stream up for the reader: it takes no lock, and a regular file's
// stream gets a buffer of its size (one byte more, so that the end is found by
// the same read), up to largest_buffer. status is the file's, zero when it
// could not be had. Returns the buffer, or null for the library's own. The
// stream must not have been read yet.
char* prepare_stream(std::FILE* stream, const struct stat& status)
{
    // Only one thread at a time reads a data file. Measured, the lock that
    // every line's read takes and releases is a tenth of a file's loading.
    __fsetlocking(stream, FSETLOCKING_BYCALLER);
    if (!S_ISREG(status.st_mode))
        return nullptr;
    const std::size_t size = std::size_t(status.st_size) < largest_buffer ? std::size_t(status.st_size) + 1 : largest_buffer;
    char* buffer = static_cast<char*>(std::malloc(size));
    if (buffer != nullptr && std::setvbuf(stream, buffer, _IOFBF, size) != 0) {
        std::free(buffer);
        buffer = nullptr;
    }
    return buffer;
}

// Reads the first bytes of a file that can seek without moving in it; how many it got.
std::size_t peek_bytes(int descriptor, unsigned char* bytes, std::size_t size)
{
    ssize_t got;
    do
        got = pread(descriptor, bytes, size, 0);
    while (got < 0 && errno == EINTR);
    return got > 0 ? std::size_t(got) : 0;
}

// Reads the first bytes of a stream that cannot seek, as many as it has of them.
std::size_t take_bytes(int descriptor, unsigned char* bytes, std::size_t size)
{
    std::size_t taken = 0;
    while (taken < size) {
        const ssize_t got = read(descriptor, bytes + taken, size - taken);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        taken += std::size_t(got);
    }
    return taken;
}

// Opens the stream through a copy (see copied_stream) that starts with the
// bytes already taken from it; the gzip unpacking, if any, is the copy's to end.
std::int16_t open_copied(const char* name, std::FILE* stream, gzip_source* unpacking, const unsigned char* taken,
                         std::size_t taken_size, data_file* opened)
{
    // tmpfile's file has no name: it goes when it is closed, or with the program.
    std::FILE* copy = std::tmpfile();
    std::FILE* copied = nullptr;
    if (copy != nullptr && write_whole(fileno(copy), reinterpret_cast<const char*>(taken), taken_size, 0)) {
        auto* source = new (std::nothrow) copied_stream{name, stream, copy, off_t(taken_size), 0, false, unpacking};
        if (source != nullptr)
            copied = fopencookie(source, "r", cookie_io_functions_t{read_copied, nullptr, seek_copied, close_copied});
        if (copied == nullptr)
            delete source;
    }
    if (copied == nullptr) {
        io_gzip_close(unpacking);
        if (copy != nullptr)
            std::fclose(copy);
        std::fclose(stream);
        io_close_data_file(opened);
        return refuse("Could not copy file '%s'\n", name);
    }
    __fsetlocking(copied, FSETLOCKING_BYCALLER);
    opened->stream = copied;
    opened->copied = true;
    return 1;
}

}  // namespace

std::int16_t io_open_data_file(const char* name, data_file* opened)
{
    opened->stream = nullptr;
    opened->buffer = nullptr;
    opened->copied = false;
    std::FILE* stream = std::fopen(name, "r");
    if (stream == nullptr)
        return refuse("Could not open file '%s'\n", name);
    // A directory opens on Linux but cannot be read as a file, so it counts
    // as a file that cannot be opened.
    struct stat status {};
    if (fstat(fileno(stream), &status) != 0)
        status = {};
    if (S_ISDIR(status.st_mode)) {
        std::fclose(stream);
        errno = EISDIR;
        return refuse("Could not open file '%s'\n", name);
    }
    // The first two bytes tell a gzip file. A pipe, a named pipe or a
    // terminal cannot seek, and gives them only by being read.
    const int descriptor = fileno(stream);
    const bool seekable = lseek(descriptor, 0, SEEK_CUR) != -1;
    unsigned char first[2];
    const std::size_t first_size =
        seekable ? peek_bytes(descriptor, first, sizeof first) : take_bytes(descriptor, first, sizeof first);
    const bool gzip = io_is_gzip(first, first_size);
    // The seek also lets the stream know where it is, so that it can later go
    // back to a place within its buffer without reading again.
    if (!gzip) {
        opened->buffer = prepare_stream(stream, status);
        if (seekable && std::fseek(stream, 0, SEEK_SET) == 0) {
            opened->stream = stream;
            return 1;
        }
    }
    // Unpacked from the file's start, or from the two bytes already taken.
    gzip_source* unpacking = nullptr;
    if (gzip) {
        const char* reason = "";
        unpacking = io_gzip_open(descriptor, first, seekable ? 0 : first_size, &reason);
        if (unpacking == nullptr) {
            io_print_error("Could not read gzip file '%s': %s\n", name, reason);
            std::fclose(stream);
            return -1;
        }
    }
    return open_copied(name, stream, unpacking, first, gzip || seekable ? 0 : first_size, opened);
}

void io_close_data_file(data_file* opened)
{
    if (opened->stream != nullptr)
        std::fclose(opened->stream);
    std::free(opened->buffer);
    opened->stream = nullptr;
    opened->buffer = nullptr;
    opened->copied = false;
}
