// The lines of a data file as the reader takes them, one after another,
// with a place it can note and go back to for its second pass. A regular
// file is read in large windows of its bytes, and each line is given where
// it stands in the window, terminated in place; any other stream (a pipe's
// copy, a gzip file's text) is read line by line into the caller's buffer
// with io_read_line. Both give the same lines and the same end-of-file state.
#pragma once

#include <sys/types.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Where a line starts, to go back to.
struct line_place {
    std::fpos_t in_stream;  // the stream's position (lines read from the stream)
    off_t in_file;          // the offset in the file (a file read in windows)
};

// The source of one reading's lines.
struct line_source {
    std::FILE* stream;     // read line by line while window is null
    int descriptor;        // the regular file under the stream, read in windows
    char* window;          // bytes of the file from window_start on, then zeros; or null
    off_t window_start;    // the file offset of window[0]
    std::size_t filled;    // bytes of the file in the window
    std::size_t next;      // where the next line starts in the window
    std::size_t cut;       // where the current line's terminator was written in the window
    char cut_byte;         // the byte that terminator replaced
    bool at_file_end;      // the window holds the file up to its end, or up to a read that failed
    bool read_failed;      // that read failed
    bool ended;            // a line ran into the file's end (the end-of-file state)
    bool failed;           // a line ran into the failed read (the stream's error state)
};

// Starts a source on a stream positioned where its lines begin. A regular
// file is read through its descriptor, without moving the stream; when no
// window can be had, its lines come from the stream as any other stream's do.
void io_open_lines(line_source* source, std::FILE* stream);

// Releases the window; the stream stays open.
void io_close_lines(line_source* source);

// Reads the next line (without its line end) and points *text at it: into
// the window, or into buffer (capacity characters, at most 32,767). Returns 0
// for an empty line and at the end, else a count above 0. Lines longer than
// capacity - 1 characters are split as io_read_line splits them, and a line
// holding a NUL byte reads as its text before it.
// NOTE: a line in the window stays there, terminated, only until the next call.
inline std::int16_t io_next_line(line_source* source, char* buffer, std::int16_t capacity, char** text);

// io_next_line for every line but the plain one inside the window.
std::int16_t io_next_line_at_any_end(line_source* source, char* buffer, std::int16_t capacity, char** text);

// Whether a read ran into the end (the stream's end-of-file state).
bool io_lines_ended(const line_source* source);

// Whether the stream or the file could not be read.
bool io_lines_failed(const line_source* source);

// Notes where the next line starts; false when the stream cannot say.
bool io_note_line_place(line_source* source, line_place* place);

// Goes back to a noted place; false when the stream cannot go there.
bool io_return_to_line(line_source* source, const line_place& place);

// The first line feed of the length bytes at text, or null; the 8 bytes
// from text on may be read, whatever the length.
inline char* io_find_line_feed(char* text, std::size_t length)
{
    // A short line, as most count lines are, ends in its first eight
    // characters: found there without the library's search. Measured, it
    // spares 4% of a file's loading.
    std::uint64_t word;
    std::memcpy(&word, text, sizeof word);
    const std::uint64_t feeds = word ^ 0x0a0a0a0a0a0a0a0a;
    // Each byte of feeds that is 0 shows as its high bit, exactly: no carry crosses a byte.
    constexpr std::uint64_t low_bits = 0x7f7f7f7f7f7f7f7f;
    const std::uint64_t zeros = ~(((feeds & low_bits) + low_bits) | feeds | low_bits);
    if (zeros == 0)
        return length > sizeof word ? static_cast<char*>(std::memchr(text + sizeof word, '\n', length - sizeof word))
                                    : nullptr;
    const std::size_t at = std::endian::native == std::endian::little ? std::size_t(std::countr_zero(zeros)) / 8
                                                                      : std::size_t(std::countl_zero(zeros)) / 8;
    return at < length ? text + at : nullptr;
}

inline std::int16_t io_next_line(line_source* source, char* buffer, std::int16_t capacity, char** text)
{
    // Nearly every line ends in a line feed alone, inside the window: taken
    // here, in the caller. Measured, it spares a twentieth of
    // the instructions of a file's loading.
    char* const window = source->window;
    if (window != nullptr && capacity > 1) {
        window[source->cut] = source->cut_byte;
        const std::size_t first = source->next;
        const std::size_t room = std::size_t(capacity - 1);
        const std::size_t left = source->filled - first;
        if (left > 0) {
            char* const feed = io_find_line_feed(window + first, left < room ? left : room);
            if (feed != nullptr && (feed == window + first || feed[-1] != '\r')) {
                source->cut = std::size_t(feed - window);
                source->cut_byte = '\n';
                source->next = source->cut + 1;
                *feed = '\0';
                *text = window + first;
                return static_cast<std::int16_t>(feed - (window + first));
            }
        }
    }
    return io_next_line_at_any_end(source, buffer, capacity, text);
}
