// The two number conversions of the COMPACT reader: whole numbers for counts,
// indices and the first epoch number, and decimal values for the data.
#pragma once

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
