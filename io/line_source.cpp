#include "io/line_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "io/text_scan.h"

namespace {

// Room for the longest line twice over (32,767 characters and a line end
// looked at after it), so that each read brings at least as much again;
// below the size for which the C library maps fresh pages at every request.
constexpr std::size_t window_size = std::size_t{96} << 10;

// Zeros after the bytes in the window: the terminator of a last line without
// a line feed, and the eight characters the reader's blank skipping reads
// past a line's end.
constexpr std::size_t window_padding = 16;

// Makes sure the window holds the next line's line feed, or want bytes from
// next on, or the file up to its end: the bytes not yet taken move to the
// window's start and more are read after them.
void fill_window(line_source* source, std::size_t want)
{
    const std::size_t left = source->filled - source->next;
    if (source->at_file_end || left >= want || std::memchr(source->window + source->next, '\n', left) != nullptr)
        return;
    char* const window = source->window;
    const std::size_t kept = source->filled - source->next;
    std::memmove(window, window + source->next, kept);
    source->window_start += off_t(source->next);
    source->next = 0;
    source->filled = kept;
    while (source->filled < window_size) {
        const ssize_t got = pread(source->descriptor, window + source->filled, window_size - source->filled,
                                  source->window_start + off_t(source->filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            source->at_file_end = true;
            source->read_failed = got < 0;
            break;
        }
        source->filled += std::size_t(got);
    }
    std::memset(window + source->filled, 0, window_padding);
}

// Where the line from first ends, as io_read_line ends it, with room
// characters at most: *text_end after its text (before a carriage return
// that ends it with the line feed), the return value where the next line
// starts; *ran_out when it reached the end of the bytes without a line feed.
// The window holds room + 2 bytes from first on, or a line feed, or the file
// up to its end.
std::size_t find_line_end(const line_source* source, std::size_t first, std::size_t room, std::size_t* text_end,
                          bool* ran_out)
{
    const char* const window = source->window;
    const std::size_t left = source->filled - first;
    const void* feed = std::memchr(window + first, '\n', left < room ? left : room);
    *ran_out = false;
    if (feed != nullptr) {
        const std::size_t at = std::size_t(static_cast<const char*>(feed) - window);
        *text_end = at > first && window[at - 1] == '\r' ? at - 1 : at;
        return at + 1;
    }
    if (left < room) {
        *text_end = source->filled;
        *ran_out = true;
        return source->filled;
    }
    // A line that fills the room ends there; a line end right after it is its own.
    std::size_t next = first + room;
    *text_end = next;
    if (next < source->filled && window[next] == '\n') {
        if (window[next - 1] == '\r')
            --*text_end;
        ++next;
    } else if (next + 1 < source->filled && window[next] == '\r' && window[next + 1] == '\n') {
        next += 2;
    }
    return next;
}

// A line ran into the end of the bytes: the file's end, or the read that failed.
void run_into_end(line_source* source)
{
    if (source->read_failed)
        source->failed = true;
    else
        source->ended = true;
}

}  // namespace

void io_open_lines(line_source* source, std::FILE* stream)
{
    *source = line_source{};
    source->stream = stream;
    source->descriptor = fileno(stream);
    struct stat status {};
    const int error = errno;
    if (source->descriptor >= 0 && fstat(source->descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        source->window_start = ftello(stream);
        if (source->window_start >= 0)
            source->window = static_cast<char*>(std::malloc(window_size + window_padding));
    }
    // A file without a window is read from the stream, as if nothing was tried.
    errno = error;
    if (source->window != nullptr)
        std::memset(source->window, 0, window_padding);
}

void io_close_lines(line_source* source)
{
    std::free(source->window);
    source->window = nullptr;
}

std::int16_t io_next_line_at_any_end(line_source* source, char* buffer, std::int16_t capacity, char** text)
{
    if (source->window == nullptr) {
        *text = buffer;
        return io_read_line(source->stream, buffer, capacity);
    }
    // The line before gets back the byte its terminator took.
    source->window[source->cut] = source->cut_byte;
    if (capacity <= 1) {
        source->cut = source->filled;
        source->cut_byte = '\0';
        *text = source->window + source->filled;
        return 0;
    }
    const std::size_t room = std::size_t(capacity - 1);
    fill_window(source, room + 2);
    char* const window = source->window;
    const std::size_t first = source->next;
    std::size_t text_end = source->filled;
    bool ran_out = true;
    if (first < source->filled)
        source->next = find_line_end(source, first, room, &text_end, &ran_out);
    if (ran_out)
        run_into_end(source);
    source->cut = text_end;
    source->cut_byte = window[text_end];
    window[text_end] = '\0';
    *text = window + first;
    // Only whether the line is empty counts; its length is below the capacity.
    return static_cast<std::int16_t>(text_end - first);
}

bool io_lines_ended(const line_source* source)
{
    if (source->window != nullptr)
        return source->ended;
    return std::feof(source->stream) != 0;
}

bool io_lines_failed(const line_source* source)
{
    if (source->window != nullptr)
        return source->failed;
    return std::ferror(source->stream) != 0;
}

bool io_note_line_place(line_source* source, line_place* place)
{
    if (source->window != nullptr) {
        place->in_file = source->window_start + off_t(source->next);
        return true;
    }
    return std::fgetpos(source->stream, &place->in_stream) == 0;
}

bool io_return_to_line(line_source* source, const line_place& place)
{
    if (source->window == nullptr)
        return std::fsetpos(source->stream, &place.in_stream) == 0;
    source->window[source->cut] = source->cut_byte;
    source->cut = source->filled;
    source->cut_byte = '\0';
    source->ended = false;
    source->failed = false;
    // A place still in the window is read from it again; any other from the file.
    if (place.in_file >= source->window_start && place.in_file <= source->window_start + off_t(source->filled)) {
        source->next = std::size_t(place.in_file - source->window_start);
        return true;
    }
    source->window_start = place.in_file;
    source->filled = 0;
    source->next = 0;
    source->at_file_end = false;
    source->read_failed = false;
    return true;
}
