// What the screen shows of the data: the view. The key loop owns one view
// record, changes it with the zoom, pan and fit keys and the mouse, and hands
// it to the drawing; the drawing reads nothing else for it.
//
// Every panel shows the same span of epochs while the view is zoomed, and each
// its whole data otherwise. Where the panels share one time span
// (-XTOGETHER), the span is one of GPS times instead, which each panel that
// knows its times shows in its own epochs; the others then show their whole
// data. With the fit on, each panel's distance range is
// that of the points in view (the shown SVs within the span), or one range
// for all panels with -YTOGETHER. plt_apply_view puts the view into each
// plot's world_box and axes, so the frame, ticks, labels, traces and flags are
// drawn from it by the same rules as the whole data; the whole data range is
// kept in the plot's data_box meanwhile.
#pragma once

#include <cstdint>

#include "io/plot_list.h"

// The smallest span a zoomed view shows, in epochs (of the finest sampled
// file, for a span of times).
constexpr float smallest_span = 2.0f;

struct plot_view {
    std::int16_t zoomed;   // 1: every panel shows the span first to last; 0: each panel its whole data
    std::int16_t by_time;  // 1: first and last are GPS seconds since MJD 0; 0: epochs
    double first;          // the span's left end while zoomed
    double last;           // the span's right end while zoomed; at least smallest_span epochs on
    std::int16_t fit;      // 1: the distance ranges fit the points in view (key Y, -FIT); 0: the whole file's
    std::int16_t colour_key;  // 1: each SV label of a legend in its trace's colour (key K, -KEY); 0: all white
};

// The view after loading: everything, the distance ranges of the whole files.
constexpr plot_view whole_view{0, 0, 0.0, 0.0, 0, 0};

// Sets every plot's world_box and both axes' ticks to what the view shows.
// The whole view gives back the ranges and ticks the plots had before any
// other view, exactly.
void plt_apply_view(plot_list list, const plot_view& view);

// The span of all plots' whole data: from the first to the last epoch, or
// with by_time 1 from the first to the last GPS second of the plots that
// know their times. 0 to 0 when no plot counts.
void plt_data_span(plot_list list, std::int16_t by_time, double* first, double* last);
