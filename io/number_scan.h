// The two number conversions of the COMPACT reader: whole numbers for counts,
// indices and the first epoch number, and decimal values for the data.
#pragma once

#include <cstddef>
#include <cstdint>

// The standard decimal conversion to an integer: leading white space (tabs
// too), an optional sign, digits; 0 when there are none. Beyond the 16-bit
// range it holds at -32768 or 32767 instead of wrapping.
std::int16_t io_integer_value(const char* text);

// The plain form of a decimal number at the start of a text: an optional
// '-', digits, and a '.' with digits, either run possibly empty.
struct io_plain_number {
    const char* end;         // the first character after it
    std::uint64_t mantissa;  // all its digits as one whole number (wrapped past 19 digits)
    std::size_t digits;      // its digits, before and after the point
    std::size_t scale;       // its digits after the point
    bool negative;           // it began with '-'
};

// Reads the plain form at the start of text, as far as it goes.
inline io_plain_number io_scan_plain(const char* text);

// The value of a plain number of 1 to 15 digits, correctly rounded: its
// mantissa stays below 2^53 and the power of ten is exact, so the one
// division rounds once.
inline double io_plain_value(const io_plain_number& number);

// The standard decimal conversion of a value: an optional sign, digits, a
// decimal point with digits, an exponent; it stops at the first character it
// cannot use and gives 0 when no number starts the text. Decimal only: no hex
// numbers, no "inf" or "nan". Correctly rounded, however many digits; too
// large a number gives an infinity, too small a one 0, as the C library's
// conversion does.
double io_decimal_value(const char* text);

// The two conversions the reader runs for every value of a file, defined
// here so that its loops can take them in.

// Powers of ten up to 10^22, each an exact double.
inline constexpr double io_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Appends the run of digits at c to the mantissa; returns where it ends.
inline const char* io_take_digits(const char* c, std::uint64_t& mantissa)
{
    std::uint64_t taken = mantissa;
    for (unsigned digit; (digit = static_cast<unsigned char>(*c) - unsigned('0')) <= 9; ++c)
        taken = taken * 10 + digit;
    mantissa = taken;
    return c;
}

inline io_plain_number io_scan_plain(const char* text)
{
    // Built from plain variables at the end, so that the reader's loops keep
    // the number in registers rather than in memory.
    const bool negative = *text == '-';
    const char* const integer = text + (negative ? 1 : 0);
    std::uint64_t mantissa = 0;
    const char* c = io_take_digits(integer, mantissa);
    std::size_t digits = static_cast<std::size_t>(c - integer);
    std::size_t scale = 0;
    if (*c == '.') {
        const char* const fraction = c + 1;
        c = io_take_digits(fraction, mantissa);
        scale = static_cast<std::size_t>(c - fraction);
        digits += scale;
    }
    return io_plain_number{c, mantissa, digits, scale, negative};
}

inline double io_plain_value(const io_plain_number& number)
{
    // At most 15 digits: the mantissa converts as a signed number, without the unsigned case's test.
    const double value = static_cast<double>(static_cast<std::int64_t>(number.mantissa)) / io_powers_of_ten[number.scale];
    return number.negative ? -value : value;
}
