#include "io/text_scan.h"

#include <cstring>

namespace {

// After a read ran into the end of the stream only to look ahead, the
// end-of-file state must not be left set: the caller takes it to mean that
// the line it just got was cut short by the end.
void forget_lookahead_end(std::FILE* stream)
{
    if (!std::ferror(stream))
        std::clearerr(stream);
}

// Takes as much of one line as the stream's buffer holds, at most room
// characters, without going through the stream one character at a time.
// Returns how many it stored; *ended tells whether it consumed a line feed.
std::size_t take_buffered(std::FILE* stream, char* line, std::size_t room, bool* ended)
{
#ifdef __GLIBC__
    char* const first = stream->_IO_read_ptr;
    const std::size_t held = static_cast<std::size_t>(stream->_IO_read_end - first);
    const std::size_t looked = held < room ? held : room;
    *ended = false;
    // Before the first read the stream may have no buffer at all.
    if (looked == 0)
        return 0;
    const void* line_feed = std::memchr(first, '\n', looked);
    const std::size_t taken = line_feed != nullptr ? static_cast<const char*>(line_feed) - first : looked;
    std::memcpy(line, first, taken);
    stream->_IO_read_ptr = first + taken + (line_feed != nullptr ? 1 : 0);
    *ended = line_feed != nullptr;
    return taken;
#else
    (void)stream, (void)line, (void)room;
    *ended = false;
    return 0;
#endif
}

}  // namespace

std::int16_t io_read_line(std::FILE* stream, char* line, std::int16_t capacity)
{
    if (capacity <= 0)
        return 0;
    const std::size_t room = static_cast<std::size_t>(capacity - 1);
    std::size_t stored = 0;
    bool ended = false;
    // The viewer reads each stream from one thread only, so the stream is
    // read without taking its lock.
    while (!ended && stored < room) {
        stored += take_buffered(stream, line + stored, room - stored, &ended);
        if (ended || stored == room)
            break;
        // The buffer ran dry (or cannot be looked into): one character the
        // ordinary way, which refills it.
        const int character = getc_unlocked(stream);
        if (character == EOF)
            break;
        if (character == '\n')
            ended = true;
        else
            line[stored++] = static_cast<char>(character);
    }
    if (ended) {
        // Text mode: a carriage return just before the line feed belongs to the line end.
        if (stored > 0 && line[stored - 1] == '\r')
            --stored;
    } else if (stored == room) {
        // A full buffer ends the line, but a line end right after it still
        // belongs to this line: a line of exactly capacity - 1 characters is
        // one line, not that line and an empty one.
        const int next = getc_unlocked(stream);
        if (next == '\n') {
            if (line[stored - 1] == '\r')
                --stored;
        } else if (next == '\r') {
            const int after = getc_unlocked(stream);
            if (after != '\n') {
                // Two characters go back; the C library here keeps any number.
                if (after == EOF)
                    forget_lookahead_end(stream);
                else
                    std::ungetc(after, stream);
                std::ungetc('\r', stream);
            }
        } else if (next == EOF) {
            forget_lookahead_end(stream);
        } else {
            std::ungetc(next, stream);
        }
    }
    line[stored] = '\0';
    return static_cast<std::int16_t>(stored);
}

void io_strip_blanks(char* line)
{
    std::size_t first = 0;
    while (line[first] == ' ')
        ++first;
    if (first > 0)
        std::memmove(line, line + first, std::strlen(line + first) + 1);
}

void io_drop_word(char* line)
{
    std::size_t rest = 0;
    while (line[rest] != '\0' && line[rest] != ' ' && line[rest] != '\n')
        ++rest;
    while (line[rest] == ' ')
        ++rest;
    std::memmove(line, line + rest, std::strlen(line + rest) + 1);
}

std::int16_t io_digit_value(char character)
{
    if (character == ' ')
        return 0;
    return static_cast<std::int16_t>(static_cast<unsigned char>(character) - '0');
}

bool io_is_letter(char character)
{
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
}
