// The two number conversions of the COMPACT reader: whole numbers for counts,
// indices and the first epoch number, and decimal values for the data.
#pragma once

#include <cstddef>
#include <cstdint>

// The standard decimal conversion to an integer: leading white space (tabs
// too), an optional sign, digits; 0 when there are none. Beyond the 16-bit
// range it holds at -32768 or 32767 instead of wrapping.
std::int16_t io_integer_value(const char* text);

// The standard decimal conversion of a value: an optional sign, digits, a
// decimal point with digits, an exponent; it stops at the first character it
// cannot use and gives 0 when no number starts the text. Decimal only: no hex
// numbers, no "inf" or "nan". Correctly rounded; too large a number gives an
// infinity, too small a one 0, as the C library's conversion does.
double io_decimal_value(const char* text);

// Powers of ten that scale a plain decimal number's digits down.
inline constexpr double io_plain_scales[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The value of a plain decimal number: at most 15 digits as the mantissa,
// scale of them after the point. The mantissa stays below 2^53 and the power
// of ten is exact, so the one division rounds correctly.
inline double io_plain_decimal_value(std::uint64_t mantissa, std::size_t scale, bool negative)
{
    const double value = static_cast<double>(mantissa) / io_plain_scales[scale];
    return negative ? -value : value;
}
