#include "io/number_scan.h"

#include <charconv>
#include <cstdint>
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

// The exponent after a number's digits: 'e' or 'E', an optional sign, digits.
// It counts only when a digit follows the letter and sign; *end is left
// where the number then ends.
int scan_exponent(const char* text, const char** end)
{
    // 'e' and 'E' alike, and nothing else, have this form with the case bit set.
    if ((static_cast<unsigned char>(*text) | 0x20u) != 'e')
        return 0;
    const char* c = text + 1;
    const bool negative = *c == '-';
    if (*c == '-' || *c == '+')
        ++c;
    if (!is_digit(*c))
        return 0;
    int exponent = 0;
    for (; is_digit(*c); ++c)
        if (exponent < 100000)
            exponent = exponent * 10 + (*c - '0');
    *end = c;
    return negative ? -exponent : exponent;
}

// Any number the plain value does not cover: more than 15 digits, or an
// exponent. first is where its sign or first digit stands.
double general_value(const char* first, const io_plain_number& number)
{
    const char* last = number.end;
    const int exponent = scan_exponent(number.end, &last) - static_cast<int>(number.scale);
    // A mantissa of at most 53 bits and a power of ten up to 10^22 are both
    // exact doubles, so one multiplication or division rounds correctly.
    if (number.digits <= 19 && number.mantissa <= (std::uint64_t{1} << 53) && exponent >= -22 && exponent <= 22) {
        const double mantissa = static_cast<double>(number.mantissa);
        const double value = exponent < 0 ? mantissa / io_powers_of_ten[-exponent] : mantissa * io_powers_of_ten[exponent];
        return number.negative ? -value : value;
    }
    // Every other number goes through the library's correctly rounded
    // conversion of exactly the same characters.
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(first, last, value);
    if (result.ec == std::errc{} && result.ptr == last)
        return value;
    // Out of range: the C library's conversion gives the infinity or the zero
    // the text stands for. strtod sees only the number's own characters.
    const std::string copy(first, last);
    return std::strtod(copy.c_str(), nullptr);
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
    // from_chars takes no '+', and no second sign may follow one.
    const char* const first = text + (*text == '+' ? 1 : 0);
    const io_plain_number number = io_scan_plain(first);
    if (number.digits == 0 || (first != text && number.negative))
        return 0.0;
    if (number.digits <= 15 && (static_cast<unsigned char>(*number.end) | 0x20u) != 'e')
        return io_plain_value(number);
    return general_value(first, number);
}
