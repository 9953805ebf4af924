#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "hardcopy/postscript.h"

namespace {

// drovik.ps is only ever a regular file of ours: a symbolic link of that name
// is not followed (it could send the pages, or a new file, anywhere), and
// opening never waits (a FIFO without a reader, a device).
constexpr int open_flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Creates drovik.ps, or opens it when it is there; -1 with errno set when
// neither works (ENOENT when the file went between the two opens).
int open_once(bool& created)
{
    const int fd = open(dump_file_name, open_flags | O_CREAT | O_EXCL, 0666);
    created = fd >= 0;
    if (fd >= 0 || errno != EEXIST)
        return fd;
    return open(dump_file_name, open_flags);
}

bool is_regular(int fd)
{
    struct stat status;
    return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// Whether the name still leads to the file behind fd, and its size: another
// run may have removed the file while this one waited for the lock.
bool still_named(int fd, std::size_t& size)
{
    struct stat open_file, named;
    if (fstat(fd, &open_file) != 0 || lstat(dump_file_name, &named) != 0 ||
        open_file.st_dev != named.st_dev || open_file.st_ino != named.st_ino)
        return false;
    size = static_cast<std::size_t>(open_file.st_size);
    return true;
}

int lock(int fd)
{
    int result;
    do
        result = flock(fd, LOCK_EX);
    while (result != 0 && errno == EINTR);
    return result;
}

// drovik.ps open for appending and locked against every other run's dump, a
// new empty file when there was none (only one run can create it: created);
// -1 when it cannot be opened or is no regular file. Gives its size once
// locked.
int open_locked_dump_file(bool& created, std::size_t& size)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = open_once(created);
        if (fd < 0 && errno == ENOENT)
            continue;
        if (fd < 0)
            return -1;
        if (!is_regular(fd) || lock(fd) != 0) {
            close(fd);
            return -1;
        }
        if (still_named(fd, size))
            return fd;
        close(fd);
    }
    return -1;
}

bool write_whole(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// A page cut short (a full disk, a size limit) is taken back: the file is cut
// to its length before the dump, or removed when the dump created it, so the
// pages before it, and those that later runs add, stay readable.
void take_back(int fd, bool created, std::size_t size)
{
    if (created && size == 0)
        unlink(dump_file_name);
    else
        while (ftruncate(fd, static_cast<off_t>(size)) != 0 && errno == EINTR) {
        }
}

// The signals that end the program wait until the page is whole or taken
// back (a file size limit's too, which then ends the program as before).
void block_ending_signals(sigset_t& previous)
{
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ})
        sigaddset(&ending, signal_number);
    pthread_sigmask(SIG_BLOCK, &ending, &previous);
}

}  // namespace

// The file is locked from before it is found empty or not until the page is
// all in, so runs that dump at the same time each add whole pages and only
// the first one into an empty file writes the definitions: a run that loses
// the race to create the file finds it empty and may write them itself.
void plt_dump_screen()
{
    bool created = false;
    std::size_t size = 0;
    // Held from before the file can be created: a signal between its
    // creation and its page would leave an empty drovik.ps behind.
    sigset_t previous;
    block_ending_signals(previous);
    const int fd = open_locked_dump_file(created, size);
    if (fd < 0) {
        std::fputs("Could not open drovik.ps in plt_dump_screen\n", stderr);
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return;
    }
    const std::string page = ps_page_text(size == 0);
    const bool written = write_whole(fd, page);
    if (!written)
        take_back(fd, created, size);
    const bool closed = close(fd) == 0;
    if (!written || !closed)
        std::fputs("Could not write drovik.ps in plt_dump_screen\n", stderr);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void ps_remove_dump_file()
{
    // Only a regular file or a link of that name goes, never what a link
    // points to, nor a directory, FIFO or device that happens to bear it.
    struct stat status;
    if (lstat(dump_file_name, &status) == 0 && (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode)))
        unlink(dump_file_name);
}
