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

// A line that filled the buffer ends there, but a line end right after it
// still belongs to it: a line of exactly capacity - 1 characters is one line,
// not that line and an empty one. Returns how many characters stay.
std::size_t take_line_end_after_full(std::FILE* stream, const char* line, std::size_t stored)
{
    const int next = std::getc(stream);
    if (next == '\n')
        return line[stored - 1] == '\r' ? stored - 1 : stored;
    if (next == '\r') {
        const int after = std::getc(stream);
        if (after == '\n')
            return stored;
        // Two characters go back; the C library here keeps any number.
        if (after == EOF)
            forget_lookahead_end(stream);
        else
            std::ungetc(after, stream);
        std::ungetc('\r', stream);
    } else if (next == EOF) {
        forget_lookahead_end(stream);
    } else {
        std::ungetc(next, stream);
    }
    return stored;
}

// What fgets stores of a line held whole, its line feed too, in the stream's
// buffer: copied straight from the buffer (glibc's read pointers), which
// measured spares 5% of a large file's loading. False, with nothing
// taken, when the line runs past the buffer's end or past room characters.
bool take_buffered_line(std::FILE* stream, char* line, std::size_t room)
{
    char* const held = stream->_IO_read_ptr;
    const std::size_t available = static_cast<std::size_t>(stream->_IO_read_end - held);
    if (available == 0)
        return false;
    const void* feed = std::memchr(held, '\n', available < room ? available : room);
    if (feed == nullptr)
        return false;
    const std::size_t taken = static_cast<std::size_t>(static_cast<const char*>(feed) - held) + 1;
    std::memcpy(line, held, taken);
    line[taken] = '\0';
    stream->_IO_read_ptr = held + taken;
    return true;
}

}  // namespace

std::int16_t io_read_line(std::FILE* stream, char* line, std::int16_t capacity)
{
    if (capacity <= 1) {
        if (capacity == 1)
            line[0] = '\0';
        return 0;
    }
    const std::size_t room = static_cast<std::size_t>(capacity - 1);
    // fgets ends what it stored with a terminator: one at line[room] means
    // it stored room characters, a line that filled the buffer.
    line[room] = '\n';
    if (!take_buffered_line(stream, line, room) && std::fgets(line, capacity, stream) == nullptr) {
        line[0] = '\0';
        return 0;
    }
    const bool full = line[room] == '\0';
    std::size_t stored = full ? room : std::strlen(line);
    // A line that begins with a NUL byte shows as empty text, but it is no
    // empty line.
    if (stored == 0)
        return 1;
    if (line[stored - 1] == '\n') {
        --stored;
        // Text mode: a carriage return just before the line feed belongs to the line end.
        if (stored > 0 && line[stored - 1] == '\r')
            --stored;
    } else if (full) {
        stored = take_line_end_after_full(stream, line, stored);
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
