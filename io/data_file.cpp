#include "io/data_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "io/messages.h"

namespace {

std::int16_t refuse(const char* format, const char* name)
{
    io_print_error(format, name);
    return -1;
}

// Whether the stream can be read again from its start: a pipe, a named pipe
// or a terminal cannot seek.
bool can_go_back(std::FILE* stream)
{
    return lseek(fileno(stream), 0, SEEK_CUR) != -1;
}

enum class copy_result { copied, read_failed, write_failed };

// Copies everything the stream still holds into the temporary file and
// leaves that at its start.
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
        if (std::fwrite(chunk, 1, static_cast<std::size_t>(got), copy) != static_cast<std::size_t>(got))
            return copy_result::write_failed;
    }
    if (std::fflush(copy) != 0 || std::fseek(copy, 0, SEEK_SET) != 0)
        return copy_result::write_failed;
    return copy_result::copied;
}

}  // namespace

std::int16_t io_open_data_file(const char* name, data_file* opened)
{
    opened->stream = nullptr;
    std::FILE* stream = std::fopen(name, "r");
    if (stream == nullptr)
        return refuse("Could not open file '%s'\n", name);
    // A directory opens on Linux but cannot be read as a file, so it counts
    // as a file that cannot be opened.
    struct stat status {};
    if (fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(stream);
        return refuse("Could not open file '%s'\n", name);
    }
    if (can_go_back(stream)) {
        opened->stream = stream;
        return 1;
    }
    // tmpfile's file has no name: it goes when it is closed, or with the program.
    std::FILE* copy = std::tmpfile();
    const copy_result result = copy != nullptr ? copy_whole(stream, copy) : copy_result::write_failed;
    std::fclose(stream);
    if (result != copy_result::copied) {
        if (copy != nullptr)
            std::fclose(copy);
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
    opened->stream = nullptr;
}
