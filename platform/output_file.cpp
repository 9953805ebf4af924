#include "platform/output_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// An output is only ever a regular file of ours: a symbolic link of its name
// is not followed (it could send the text, or a new file, anywhere), and
// opening never waits (a FIFO without a reader, a device).
constexpr int open_flags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

int failures = 0;

// Every refusal and every failed write counts once, for -STRICT.
int counted_failure(output_file* out)
{
    ++failures;
    if (out->descriptor >= 0)
        close(out->descriptor);
    out->descriptor = -1;
    return -1;
}

bool is_regular(int fd)
{
    struct stat status;
    return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// Creates the file, or opens it when it is there; -1 with errno set when
// neither works (ENOENT when the file went between the two opens).
int open_or_create(const char* name, bool& created)
{
    const int fd = open(name, open_flags | O_APPEND | O_CREAT | O_EXCL, 0666);
    created = fd >= 0;
    if (fd >= 0 || errno != EEXIST)
        return fd;
    return open(name, open_flags | O_APPEND);
}

// Whether the name still leads to the file behind fd, and its size: another
// run may have removed the file while this one waited for the lock.
bool still_named(int fd, const char* name, std::size_t& size)
{
    struct stat open_file, named;
    if (fstat(fd, &open_file) != 0 || lstat(name, &named) != 0 || open_file.st_dev != named.st_dev ||
        open_file.st_ino != named.st_ino)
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

// The file open for appending and locked against every other run's writing,
// a new empty file when there was none (only one run can create it); -1 when
// it cannot be opened or is no regular file.
int open_extend(output_file* out)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = open_or_create(out->name.c_str(), out->created);
        if (fd < 0 && errno == ENOENT)
            continue;
        if (fd < 0)
            return -1;
        if (!is_regular(fd)) {
            close(fd);
            errno = EINVAL;
            return -1;
        }
        if (lock(fd) != 0) {
            close(fd);
            return -1;
        }
        if (still_named(fd, out->name.c_str(), out->size))
            return fd;
        close(fd);
    }
    return -1;
}

// A new file of a name no other file has, created exclusively (a link of
// that name counts as taken and is not followed).
int create_new(const char* name)
{
    return open(name, open_flags | O_CREAT | O_EXCL, 0666);
}

// The first free name-NNN.ext, created.
int open_numbered(output_file* out, const char* name, const char* extension)
{
    char number[16];
    for (int n = 1; n <= output_last_number; ++n) {
        std::snprintf(number, sizeof number, "-%03d", n);
        out->name = std::string(name) + number + extension;
        const int fd = create_new(out->name.c_str());
        if (fd >= 0 || errno != EEXIST) {
            out->created = fd >= 0;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// A new file beside the named one, which takes its place once whole. The
// named file, when there, must be a regular file; its permissions carry over.
int open_replacement(output_file* out)
{
    struct stat named;
    const bool exists = lstat(out->name.c_str(), &named) == 0;
    if (!exists && errno != ENOENT)
        return -1;
    if (exists && !S_ISREG(named.st_mode)) {
        errno = S_ISLNK(named.st_mode) ? ELOOP : EINVAL;
        return -1;
    }
    char suffix[48];
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::snprintf(suffix, sizeof suffix, ".%ld-%d.part", static_cast<long>(getpid()), attempt);
        out->temporary = out->name + suffix;
        const int fd = create_new(out->temporary.c_str());
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd >= 0 && exists)
            fchmod(fd, named.st_mode & 07777);
        return fd;
    }
    return -1;
}

// The signals that end the program wait until the text is whole or taken
// back (a file size limit's too, which then ends the program as before).
void hold_ending_signals(output_file* out)
{
    if (out->signals_held)
        return;
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ})
        sigaddset(&ending, signal_number);
    pthread_sigmask(SIG_BLOCK, &ending, &out->previous_mask);
    out->signals_held = true;
}

// A text cut short is taken back: an extended file is cut to its length
// before the open, or removed when the open created it, so the pages before
// it, and those that later runs add, stay readable.
void take_back(output_file* out)
{
    if (out->kind == OUTPUT_REPLACE) {
        unlink(out->temporary.c_str());
    } else if (out->created && out->size == 0) {
        unlink(out->name.c_str());
    } else {
        while (ftruncate(out->descriptor, static_cast<off_t>(out->size)) != 0 && errno == EINTR) {
        }
    }
}

}  // namespace

int output_open(output_file* out, const char* name, output_kind kind, const char* extension)
{
    out->kind = kind;
    out->descriptor = -1;
    out->name = name;
    out->temporary.clear();
    out->size = 0;
    out->created = false;
    out->failed = false;
    out->signals_held = false;
    // Held from before the file can be created: a signal between its
    // creation and its text would leave an empty file behind.
    hold_ending_signals(out);
    switch (kind) {
    case OUTPUT_EXTEND:
        out->descriptor = open_extend(out);
        break;
    case OUTPUT_REPLACE:
        out->descriptor = open_replacement(out);
        break;
    case OUTPUT_NUMBERED:
        out->descriptor = open_numbered(out, name, extension != nullptr ? extension : "");
        break;
    }
    if (out->descriptor < 0) {
        const int reason = errno;
        counted_failure(out);
        pthread_sigmask(SIG_SETMASK, &out->previous_mask, nullptr);
        out->signals_held = false;
        errno = reason;
        return -1;
    }
    return 0;
}

bool output_write(output_file* out, const void* data, std::size_t length)
{
    if (out->descriptor < 0 || out->failed)
        return false;
    hold_ending_signals(out);
    const char* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t written = write(out->descriptor, bytes + done, length - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            out->failed = true;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool output_write(output_file* out, const std::string& text)
{
    return output_write(out, text.data(), text.size());
}

int output_close(output_file* out)
{
    if (out->descriptor < 0)
        return -1;
    if (out->failed)
        take_back(out);
    bool whole = close(out->descriptor) == 0 && !out->failed;
    out->descriptor = -1;
    // A replacement takes the name only when it is whole.
    if (out->kind == OUTPUT_REPLACE && (!whole || rename(out->temporary.c_str(), out->name.c_str()) != 0)) {
        unlink(out->temporary.c_str());
        whole = false;
    }
    if (out->signals_held)
        pthread_sigmask(SIG_SETMASK, &out->previous_mask, nullptr);
    out->signals_held = false;
    if (!whole)
        ++failures;
    return whole ? 0 : -1;
}

void output_abandon(output_file* out)
{
    if (out->descriptor < 0)
        return;
    out->failed = true;
    output_close(out);
}

int output_failure_count()
{
    return failures;
}

void output_count_failure()
{
    ++failures;
}

void output_remove(const char* name)
{
    // Only a regular file or a link of that name goes, never what a link
    // points to, nor a directory, FIFO or device that happens to bear it.
    struct stat status;
    if (lstat(name, &status) == 0 && (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode)))
        unlink(name);
}
