// The in-memory data model: one plot per loaded file, one trace per SV named
// in the file's header line (COMPACT) or its epoch lines (COMPACT2, COMPACT3),
// the flags of its values, the two axes, and when the file was observed.
//
// Every integer is 16-bit signed and every real a 32-bit float, as the file
// reader, the axis code and the drawing code expect: counts wrap and values
// round exactly as those widths make them. Only a trace's point and flag
// counts and a flag's point index are 32-bit, for the traces of -BIG and the
// named layouts; a COMPACT file without -BIG never comes near 16 bits there.
#pragma once

#include <cstdint>

// A rectangle: a panel on the screen in pixels (screen box) or the data range
// shown in it (world box). The larger value of each pair comes first.
struct box {
    float x_max;  // right edge column / largest time (epochs)
    float x_min;  // left edge column / smallest time
    float y_max;  // bottom edge row (rows grow downward) / largest distance (native unit)
    float y_min;  // top edge row / smallest distance
};

// One flag character attached to a stored point.
struct trace_flag {
    std::int32_t point_index;  // index into x and y of the point the flagged value went into
    char character;            // the flag character as it stood in the file
};

// The points and flags of one SV. The reader allocates x, y and flags once,
// each with room for one element more than its first pass counted.
struct trace_header {
    std::int32_t point_count;  // points stored in x and y (0 is possible)
    std::int16_t sv;           // SV number from the header line's entry, or the digits of the SV's name
    char name[5];              // the SV's name ("G05", "R07", "E112"); a COMPACT file's SV n is "G" and n in two digits
    std::int16_t shown;        // 1 when the trace is drawn in its panel, else 0
    float* x;                  // owned: epoch of the first value averaged into each point
    float* y;                  // owned: value, or mean of up to smooth_count values (native unit)
    std::int32_t flag_count;   // flags stored
    trace_flag* flags;         // owned: the flags in the order they were read
};

// One entry of an axis' unit table.
struct axis_unit {
    char name[10];  // shown in the axis title; "last" ends the table
    float scale;    // size of one such unit in the axis' base unit
};

// One axis of a plot: its unit table, chosen display unit, ticks and label format.
struct axis {
    float minor_first;       // first minor tick (display unit)
    float minor_last;        // last minor tick (display unit)
    float minor_step;        // distance between minor ticks (display unit)
    char label_format[10];   // printf format of one tick label (the value passed as a double)
    float major_first;       // first labelled tick (display unit)
    float major_last;        // last labelled tick (display unit)
    float major_step;        // distance between labelled ticks (display unit)
    char name[40];           // the quantity: "TIME" or "DISTANCE"
    axis_unit units[10];     // the unit table, ended by the entry named "last"
    std::int16_t native_unit;   // index in units of the unit the data is stored in
    std::int16_t display_unit;  // index in units of the unit ticks and labels use
    // A clock axis (-TIME) counts GPS seconds from 0 h of one day: units are
    // "epochs" (sample_interval seconds) and "GPS" (1 second); its ticks fall
    // at clock steps and are labelled hh:mm or hh:mm:ss, not by label_format.
    std::int16_t clock;        // 1: a clock axis; 0: decimal ticks, as every axis without -TIME
    float origin;              // native value of display value 0: 0, or on a clock axis the epoch at 0 h of clock_day
    std::int32_t clock_day;    // on a clock axis the modified Julian day whose 0 h is display value 0
};

// Room for a file name of 241 characters and its terminator.
constexpr int plot_file_name_capacity = 242;

// One loaded file.
struct plot {
    char file_name[plot_file_name_capacity];  // the file argument as typed
    std::int16_t prev_index;   // trace the previous-SV command shows next; 0 after loading
    std::int16_t trace_count;  // SV entries in the header line, or names in the epoch lines; at least 1 once loaded
    trace_header* traces;      // owned: trace_count traces in header-line order, or the names' order of first appearance
    box screen_box;            // the panel in pixels, set by every full redraw
    box world_box;             // the data range (epochs, metres), widened where empty; what the view shows of it
    box data_box;              // the whole data range while world_box shows a zoomed or fitted view (plot/view.h)
    std::int16_t viewed;       // 1: world_box and the axes show such a view and data_box holds the whole; else 0
    axis time_axis;            // x: "TIME" in "epochs"
    axis distance_axis;        // y: "DISTANCE" in "mm", "cm", "m" or "km"
    std::int16_t named_svs;    // 1: the file names its SVs (COMPACT2, COMPACT3) and the legend shows the names
    std::int16_t knows_times;  // 1: the header gave the first epoch's time and the sample interval
    double start_time;         // GPS clock time of epoch start_epoch, seconds since MJD 0 (0 h on 1858-11-17)
    double start_epoch;        // the epoch at start_time
    double sample_interval;    // seconds from one epoch to the next
    float* y_ranges;           // owned: per trace in turn, the lowest and highest y of each 256 points; made by a fit (plot/view.h), else null
    std::int64_t y_ranges_points;  // the traces' points in all when y_ranges was made: it is made again when they differ
};

// A plot with every field zero, or null when memory ran out.
plot* plot_create();

// Releases a plot with whatever arrays it holds; partly built plots included.
void plot_discard(plot* discarded);
