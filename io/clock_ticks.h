// Clock-time axes: a time axis of a plot that knows its times, counted in GPS
// seconds from 0 h of the first shown epoch's day, with ticks at clock steps
// (1 s to 12 h) and labels hh:mm, or hh:mm:ss where ticks are less than a
// minute apart. It is one more way of choosing steps and writing labels: the
// axis stays a time axis whose native unit is the epoch.
#pragma once

#include <cstdint>

#include "io/plot.h"

// Panel width assumed while no panel has been laid out (the first screen
// lays out the panels and chooses the steps again for their width).
constexpr float clock_unlaid_panel_width = 570;

// Width of one label character on the screen, pixels.
constexpr float clock_character_width = 8;

// What plt_clock_steps chooses for a span of seconds.
struct clock_steps {
    float minor_step;          // seconds
    float major_step;          // seconds, one of the clock steps
    std::int16_t label_length; // characters of a label: 5 (hh:mm) or 8 (hh:mm:ss)
};

// The finest clock step whose labels, for the span low to high seconds drawn
// over panel_width pixels, keep at least one character's width of blank
// between them; the coarsest step when none does. Beyond 12 h the steps are
// whole days (1, 2, 5, 10, ... 10000), wide enough for the dates under them.
clock_steps plt_clock_steps(float low, float high, float panel_width);

// Makes the plot's time axis a clock axis from the plot's times (which it must
// know) and chooses its ticks for the world box's time range.
void plt_init_clock_axis(plot* timed);

// Chooses a clock axis' steps, first and last ticks for the world box's time
// range and the width of the screen box (clock_unlaid_panel_width while the
// screen box has none). The clock day follows the range's left end.
void plt_clock_ticks(plot* ticked);

// The display value (seconds from 0 h of clock_day) of a native value on a clock axis.
double plt_clock_seconds(const axis& clock_axis, double native);

// The display value of the major tick at a native value: the seconds rounded
// to a whole major step, as the float sums of native steps drift off them.
double plt_clock_tick(const axis& clock_axis, double native);

// Writes the label of a clock tick (display value seconds): hh:mm, or
// hh:mm:ss when the axis' major step is under a minute.
void plt_clock_label(const axis& clock_axis, double seconds, char* label);
