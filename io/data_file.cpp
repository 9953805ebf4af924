#include "io/data_file.h"

#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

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

enum class copy_result { copied, read_failed, write_failed };

// Writes all of a chunk, however the system splits it.
bool write_whole(int descriptor, const char* chunk, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(descriptor, chunk, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        chunk += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Copies everything the stream still holds into the temporary file. Both are
// read and written below their streams, so that the copy can still be given
// its buffer.
copy_result copy_whole(std::FILE* stream, std::FILE* copy)
{
    char chunk[65536];
    const int descriptor = fileno(stream);
    for (;;) {
        const ssize_t got = read(descriptor, chunk, sizeof chunk);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return copy_result::read_failed;
        }
        if (!write_whole(fileno(copy), chunk, static_cast<std::size_t>(got)))
            return copy_result::write_failed;
    }
    return copy_result::copied;
}

// Large enough that a file takes few reads, small enough to come from the
// loading thread's own heap rather than a mapping of its own: measured, a
// buffer that holds a large file whole costs more in first touches of its
// pages than its fewer reads save.
constexpr std::size_t largest_buffer = std::size_t{64} << 10;

// Sets a stream up for the reader: it takes no lock, and a regular file's
// stream gets a buffer of its size (one byte more, so that the end is found by
// the same read), up to largest_buffer. Returns the buffer, or null for the
// library's own. The stream must not have been read yet.
char* prepare_stream(std::FILE* stream)
{
    // Only one thread at a time reads a data file. Measured, the lock that
    // every line's read takes and releases is a tenth of a file's loading.
    __fsetlocking(stream, FSETLOCKING_BYCALLER);
    struct stat status {};
    if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode))
        return nullptr;
    const std::size_t size = std::size_t(status.st_size) < largest_buffer ? std::size_t(status.st_size) + 1 : largest_buffer;
    char* buffer = static_cast<char*>(std::malloc(size));
    if (buffer != nullptr && std::setvbuf(stream, buffer, _IOFBF, size) != 0) {
        std::free(buffer);
        buffer = nullptr;
    }
    return buffer;
}

}  // namespace

std::int16_t io_open_data_file(const char* name, data_file* opened)
{
    opened->stream = nullptr;
    opened->buffer = nullptr;
    std::FILE* stream = std::fopen(name, "r");
    if (stream == nullptr)
        return refuse("Could not open file '%s'\n", name);
    // A directory opens on Linux but cannot be read as a file, so it counts
    // as a file that cannot be opened.
    struct stat status {};
    if (fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(stream);
        errno = EISDIR;
        return refuse("Could not open file '%s'\n", name);
    }
    // A pipe, a named pipe or a terminal cannot seek. The seek also lets the
    // stream know where it is, so that it can later go back to a place
    // within its buffer without reading again.
    opened->buffer = prepare_stream(stream);
    if (std::fseek(stream, 0, SEEK_SET) == 0) {
        opened->stream = stream;
        return 1;
    }
    // tmpfile's file has no name: it goes when it is closed, or with the program.
    std::FILE* copy = std::tmpfile();
    copy_result result = copy != nullptr ? copy_whole(stream, copy) : copy_result::write_failed;
    std::fclose(stream);
    std::free(opened->buffer);
    opened->buffer = nullptr;
    if (result == copy_result::copied) {
        opened->buffer = prepare_stream(copy);
        if (std::fseek(copy, 0, SEEK_SET) != 0)
            result = copy_result::write_failed;
    }
    if (result != copy_result::copied) {
        if (copy != nullptr)
            std::fclose(copy);
        io_close_data_file(opened);
        return refuse(result == copy_result::read_failed ? "Could not read file '%s'\n" : "Could not copy file '%s'\n",
                      name);
    }
    opened->stream = copy;
    return 1;
}

void io_close_data_file(data_file* opened)
{
    if (opened->stream != nullptr)
        std::fclose(opened->stream);
    std::free(opened->buffer);
    opened->stream = nullptr;
    opened->buffer = nullptr;
}
