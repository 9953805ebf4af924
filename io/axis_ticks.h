// Axis units, ticks and label formats: from a plot's world box, picks the
// display unit in which the range reads as at least 1, minor and major steps
// of 1, 2 or 5 times a power of ten, the first and last tick of each, and the
// printf format of the tick labels. Every named intermediate is rounded to a
// 32-bit float as it is formed: the ticks depend on it.
#pragma once

#include <cstdint>

#include "io/plot.h"

constexpr std::int16_t TIME_AXIS = 1;
constexpr std::int16_t DISTANCE_AXIS = 2;

// A range narrower than this counts as empty: mapping it onto a panel of a few
// hundred pixels would overflow a float, and its tick steps would underflow.
constexpr float smallest_usable_width = 1.0e-30f;

// What plt_tick_steps chooses for a range given in the native unit.
struct tick_steps {
    std::int16_t display_unit;  // index into the unit table
    float minor_step;           // display unit
    float major_step;           // display unit
    float low;                  // the range's low limit in the display unit
    float high;                 // the range's high limit in the display unit
};

// Chooses the display unit and both steps for the range low to high (native
// unit). A range that is not finite and wider than smallest_usable_width is
// made so first (see plt_usable_range), so the results are always finite.
tick_steps plt_tick_steps(float low, float high, const axis_unit* units, std::int16_t native_unit);

// Prepares the time axis (axis_number 1) or the distance axis (any other
// number) of the plot from its world box. A clock time axis gets clock steps
// (see io/clock_ticks.h).
void plt_axis_ticks(plot* ticked, std::int16_t axis_number);

// Writes the label format for a major step into a buffer of 10 characters.
void plt_label_format(float major_step, char* format_buffer);

// Where v +- 0.5 rounds back to v (beyond 2^23), an empty range around v is
// widened by this part of |v| each way instead: wide enough that tick steps
// stay well above the float spacing, so summing them always advances.
constexpr float empty_range_relative_width = 1.0e-4f;

// Widens a finite range without usable width: first to high - 0.5 .. high + 0.5
// (in floats), and where floats are too coarse for that to high -+ |high| x
// empty_range_relative_width, kept finite. Leaves a usable range as it is.
void plt_widen_range(float* low, float* high);

// Makes any pair of limits usable for ticks: a NaN limit takes the other one
// (0 when both are NaN), limits are clamped to half the largest float so that
// their difference stays finite, and an empty or inverted range is widened.
void plt_usable_range(float* low, float* high);
