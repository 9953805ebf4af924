#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "hardcopy/postscript.h"

namespace {

// drovik.ps is only ever a regular file of ours: a symbolic link of that name
// is not followed (it could send the pages, or a new file, anywhere), and
// opening never waits (a FIFO without a reader, a device).
constexpr int open_flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The file to extend, or a new one when there is none; -1 when neither
// opens or the name is not a regular file.
int open_dump_file(bool& new_file)
{
    int fd = open(dump_file_name, open_flags);
    new_file = fd < 0 && errno == ENOENT;
    if (new_file)
        fd = open(dump_file_name, open_flags | O_CREAT | O_EXCL, 0666);
    struct stat status;
    if (fd >= 0 && (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

void plt_dump_screen()
{
    bool new_file = false;
    const int fd = open_dump_file(new_file);
    std::FILE* out = fd < 0 ? nullptr : fdopen(fd, "a");
    if (out == nullptr) {
        if (fd >= 0)
            close(fd);
        std::fputs("Could not open drovik.ps in plt_dump_screen\n", stderr);
        return;
    }
    const bool written = ps_write_page(out, new_file);
    // Closing flushes the last bytes, so a full disk can show only here.
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed)
        std::fputs("Could not write drovik.ps in plt_dump_screen\n", stderr);
}

void ps_remove_dump_file()
{
    // Only a regular file or a link of that name goes, never what a link
    // points to, nor a directory, FIFO or device that happens to bear it.
    struct stat status;
    if (lstat(dump_file_name, &status) == 0 && (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode)))
        unlink(dump_file_name);
}
