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

// The decimal number at the start of a text, as far as it goes.
struct decimal_number {
    std::size_t length;       // characters it takes; 0 when no number starts the text
    bool negative;
    std::uint64_t mantissa;   // its digits as a whole number, while they fit
    int exponent;             // power of ten the mantissa is scaled by
    bool mantissa_exact;      // false when there were too many digits for the mantissa
};

decimal_number scan_decimal(const char* text)
{
    decimal_number number{0, false, 0, 0, true};
    std::size_t at = 0;
    if (text[at] == '-' || text[at] == '+') {
        number.negative = text[at] == '-';
        ++at;
    }
    // Up to 19 digits fit the mantissa; a longer number is left to the library.
    const char* const integer = text + at;
    const char* c = integer;
    std::uint64_t mantissa = 0;
    for (unsigned digit; (digit = static_cast<unsigned char>(*c) - unsigned('0')) <= 9; ++c)
        mantissa = mantissa * 10 + digit;
    std::size_t digits = static_cast<std::size_t>(c - integer);
    if (*c == '.') {
        const char* const fraction = ++c;
        for (unsigned digit; (digit = static_cast<unsigned char>(*c) - unsigned('0')) <= 9; ++c)
            mantissa = mantissa * 10 + digit;
        number.exponent = -static_cast<int>(c - fraction);
        digits += static_cast<std::size_t>(c - fraction);
    }
    number.mantissa = mantissa;
    at = static_cast<std::size_t>(c - text);
    if (digits == 0)
        return number;
    number.mantissa_exact = digits <= 19;
    // An exponent counts only when at least one digit follows its letter and sign.
    if (text[at] == 'e' || text[at] == 'E') {
        std::size_t exponent_at = at + 1;
        const bool exponent_negative = text[exponent_at] == '-';
        if (text[exponent_at] == '-' || text[exponent_at] == '+')
            ++exponent_at;
        if (is_digit(text[exponent_at])) {
            int exponent = 0;
            for (; is_digit(text[exponent_at]); ++exponent_at)
                if (exponent < 100000)
                    exponent = exponent * 10 + (text[exponent_at] - '0');
            number.exponent += exponent_negative ? -exponent : exponent;
            at = exponent_at;
        }
    }
    number.length = at;
    return number;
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

namespace {

// Any number the plain form in io_decimal_value does not cover.
double general_decimal_value(const char* text)
{
    const decimal_number number = scan_decimal(text);
    if (number.length == 0)
        return 0.0;
    // A mantissa of at most 53 bits and a power of ten up to 10^22 are both
    // exact doubles, so one multiplication or division rounds correctly.
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (number.mantissa_exact && number.mantissa <= (std::uint64_t{1} << 53) && number.exponent >= -22 &&
        number.exponent <= 22) {
        const double mantissa = static_cast<double>(number.mantissa);
        const double value =
            number.exponent < 0 ? mantissa / powers[-number.exponent] : mantissa * powers[number.exponent];
        return number.negative ? -value : value;
    }
    // Every other number goes through the library's correctly rounded
    // conversion of exactly the same characters. from_chars takes no '+'.
    const char* first = text[0] == '+' ? text + 1 : text;
    const char* last = text + number.length;
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(first, last, value);
    if (result.ec == std::errc{} && result.ptr == last)
        return value;
    // Out of range: the C library's conversion gives the infinity or the zero
    // the text stands for. strtod sees only the number's own characters.
    const std::string copy(text, number.length);
    return std::strtod(copy.c_str(), nullptr);
}

}  // namespace

double io_decimal_value(const char* text)
{
    // Nearly every value of a file has the plain form: an optional '-', at
    // most 15 digits with at most one '.', no exponent.
    const bool negative = *text == '-';
    const char* c = text + (negative ? 1 : 0);
    const char* const integer = c;
    std::uint64_t mantissa = 0;
    for (unsigned digit; (digit = static_cast<unsigned char>(*c) - unsigned('0')) <= 9; ++c)
        mantissa = mantissa * 10 + digit;
    std::size_t digits = static_cast<std::size_t>(c - integer);
    std::size_t scale = 0;
    if (*c == '.') {
        const char* const fraction = ++c;
        for (unsigned digit; (digit = static_cast<unsigned char>(*c) - unsigned('0')) <= 9; ++c)
            mantissa = mantissa * 10 + digit;
        scale = static_cast<std::size_t>(c - fraction);
        digits += scale;
    }
    // 'e' and 'E' alike, and nothing else, have this form with the case bit set.
    if (digits == 0 || digits > 15 || (static_cast<unsigned char>(*c) | 0x20u) == 'e')
        return general_decimal_value(text);
    return io_plain_decimal_value(mantissa, scale, negative);
}
