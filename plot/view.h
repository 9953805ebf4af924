// What the screen shows of the data: the view. The key loop owns one view
// record, changes it with the zoom, pan and fit keys and the mouse, and hands
// it to the drawing; the drawing reads nothing else for it.
//
// Every panel shows the same span of epochs while the view is zoomed, and each
// its whole data otherwise. With the fit on, each panel's distance range is
// that of the points in view (the shown SVs within the span), or one range
// for all panels with -YTOGETHER. plt_apply_view puts the view into each
// plot's world_box and axes, so the frame, ticks, labels, traces and flags are
// drawn from it by the same rules as the whole data; the whole data range is
// kept in the plot's data_box meanwhile.
#pragma once

#include <cstdint>

#include "io/plot_list.h"

// The smallest span of epochs a zoomed view shows.
constexpr float smallest_span = 2.0f;

struct plot_view {
    std::int16_t zoomed;  // 1: every panel shows the epochs first to last; 0: each panel its whole data
    float first;          // epoch at the panels' left edge while zoomed
    float last;           // epoch at the panels' right edge while zoomed; last - first >= smallest_span
    std::int16_t fit;     // 1: the distance ranges fit the points in view (key Y, -FIT); 0: the whole file's
    std::int16_t colour_key;  // 1: each SV label of a legend in its trace's colour (key K, -KEY); 0: all white
};

// The view after loading: everything, the distance ranges of the whole files.
constexpr plot_view whole_view{0, 0.0f, 0.0f, 0, 0};

// Sets every plot's world_box and both axes' ticks to what the view shows.
// The whole view gives back the ranges and ticks the plots had before any
// other view, exactly.
void plt_apply_view(plot_list list, const plot_view& view);

// The epochs from the first to the last of all plots' whole data.
void plt_data_span(plot_list list, float* first, float* last);
