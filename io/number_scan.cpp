#include "io/number_scan.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace {

bool is_digit(char character)
{
    return character >= '0' && character <= '9';
}

bool is_white_space(char character)
{
    return character == ' ' || (character >= '\t' && character <= '\r');
}

// Length of the decimal number at the start of text (0 when none starts it).
std::size_t decimal_prefix_length(const char* text)
{
    std::size_t at = 0;
    if (text[at] == '-' || text[at] == '+')
        ++at;
    std::size_t digits = 0;
    while (is_digit(text[at])) {
        ++at;
        ++digits;
    }
    if (text[at] == '.') {
        ++at;
        while (is_digit(text[at])) {
            ++at;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    // An exponent counts only when at least one digit follows its letter and sign.
    if (text[at] == 'e' || text[at] == 'E') {
        std::size_t exponent = at + 1;
        if (text[exponent] == '-' || text[exponent] == '+')
            ++exponent;
        if (is_digit(text[exponent])) {
            while (is_digit(text[exponent]))
                ++exponent;
            at = exponent;
        }
    }
    return at;
}

}  // namespace

std::int16_t io_integer_value(const char* text)
{
    while (is_white_space(*text))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    // Accumulated as a negative number so that -32768 itself fits.
    int value = 0;
    for (; is_digit(*text); ++text) {
        value = value * 10 - (*text - '0');
        if (value < -32768) {
            value = -32768;
            if (!negative)
                return 32767;
        }
    }
    if (negative)
        return static_cast<std::int16_t>(value);
    return static_cast<std::int16_t>(value < -32767 ? 32767 : -value);
}

double io_decimal_value(const char* text)
{
    const std::size_t length = decimal_prefix_length(text);
    if (length == 0)
        return 0.0;
    // from_chars takes no leading '+'; the sign changes nothing else.
    const char* first = text[0] == '+' ? text + 1 : text;
    const char* last = text + length;
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(first, last, value);
    if (result.ec == std::errc{} && result.ptr == last)
        return value;
    // Out of range: the C library's conversion gives the infinity or the zero
    // that the decimal text stands for. strtod reads at most the same prefix,
    // since it begins with no white space and no hex or "inf" is possible.
    const std::string copy(text, length);
    return std::strtod(copy.c_str(), nullptr);
}
