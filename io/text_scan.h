// The small text operations the COMPACT reader takes its input apart with.
// They work in place on terminated character arrays; positions are 16-bit
// indices into a line, kept by the caller between calls. A blank is the space
// character only: tabs and other white space are ordinary characters here.
#pragma once

#include <cstdint>
#include <cstring>
#include <cstdio>

// Room the reader gives one line: 999 characters and the terminator.
constexpr std::int16_t io_line_capacity = 1000;

// Room the reader gives one token: 119 characters and the terminator.
constexpr std::int16_t io_token_capacity = 120;

// Reads one line (without its line end) into line and returns how many
// characters it stored: 0 for an empty line and at the end of the stream,
// which the caller tells apart by the stream's end-of-file state. Stops after
// capacity - 1 characters, leaving the rest of a long line for the next call.
// NOTE: a carriage return just before a line feed is part of the line end. A
// line that begins with a NUL byte reads as empty text but counts as 1, since
// it is no empty line.
std::int16_t io_read_line(std::FILE* stream, char* line, std::int16_t capacity);

// Moves the line's text after its leading blanks to its start.
void io_strip_blanks(char* line);

// Removes the first word and the blanks after it; a line without a blank becomes empty.
void io_drop_word(char* line);

// Advances the position past the blanks standing at it.
inline void io_skip_blanks(const char* line, std::int16_t* position);

// Copies the characters from the position up to the next blank or the line's
// end into token and leaves the position on that blank or end. A position on
// a blank gives an empty token.
// NOTE: a token longer than capacity - 1 characters is cut to that length; the
// position still moves past all of it, so the rest never reads as a token.
inline void io_next_token(const char* line, std::int16_t* position, char* token, std::int16_t capacity);

// Whether the text is "-1" alone, the count of an epoch line that keeps the
// list of the line before, as most epoch lines of a file do: measured,
// knowing it at sight spares 2 to 4% of a file's loading.
inline bool io_repeats_list(const char* text)
{
    return text[0] == '-' && text[1] == '1' && text[2] == '\0';
}

// A digit's value; a blank gives 0, any other character its code minus that of
// '0' (codes above 127 count from 128, as unsigned characters).
std::int16_t io_digit_value(char character);

// True for A to Z and a to z only, whatever the locale or the sign of char.
bool io_is_letter(char character);

// The two operations the reader runs for every value of a file, defined here
// so that its loops can take them in.

inline void io_skip_blanks(const char* line, std::int16_t* position)
{
    std::int16_t at = *position;
    while (line[at] == ' ')
        ++at;
    *position = at;
}

inline void io_next_token(const char* line, std::int16_t* position, char* token, std::int16_t capacity)
{
    const char* const first = line + *position;
    const char* end = first;
    while (*end != ' ' && *end != '\0')
        ++end;
    // Found first and copied whole: the reader takes this for every value.
    if (capacity > 0) {
        const std::size_t length = static_cast<std::size_t>(end - first);
        const std::size_t kept = length < std::size_t(capacity - 1) ? length : std::size_t(capacity - 1);
        std::memcpy(token, first, kept);
        token[kept] = '\0';
    }
    *position = static_cast<std::int16_t>(*position + (end - first));
}
