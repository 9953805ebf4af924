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

// The next character as a text-mode stream delivers it: a carriage return
// followed by a line feed arrives as the line feed alone.
int text_getc(std::FILE* stream)
{
    const int character = getc_unlocked(stream);
    if (character != '\r')
        return character;
    const int next = getc_unlocked(stream);
    if (next == '\n')
        return '\n';
    if (next == EOF)
        forget_lookahead_end(stream);
    else
        std::ungetc(next, stream);
    return '\r';
}

}  // namespace

std::int16_t io_read_line(std::FILE* stream, char* line, std::int16_t capacity)
{
    std::int16_t stored = 0;
    if (capacity <= 0)
        return 0;
    flockfile(stream);
    while (stored < capacity - 1) {
        const int character = text_getc(stream);
        if (character == EOF || character == '\n')
            break;
        line[stored++] = static_cast<char>(character);
        if (stored == capacity - 1) {
            // A full buffer ends the line, but a line end right after it still
            // belongs to this line: a line of exactly capacity - 1 characters
            // is one line, not that line and an empty one.
            const int next = text_getc(stream);
            if (next == EOF) {
                forget_lookahead_end(stream);
            } else if (next != '\n') {
                // After a lone carriage return text_getc has already pushed
                // back the character behind it, so this is a second push-back;
                // the C library here keeps any number of them.
                std::ungetc(next, stream);
            }
        }
    }
    funlockfile(stream);
    line[stored] = '\0';
    return stored;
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

void io_skip_blanks(const char* line, std::int16_t* position)
{
    std::int16_t at = *position;
    while (line[at] == ' ')
        ++at;
    *position = at;
}

void io_next_token(const char* line, std::int16_t* position, char* token, std::int16_t capacity)
{
    std::int16_t at = *position;
    std::int16_t copied = 0;
    while (line[at] != '\0' && line[at] != ' ') {
        if (copied < capacity - 1)
            token[copied++] = line[at];
        ++at;
    }
    if (capacity > 0)
        token[copied] = '\0';
    *position = at;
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
