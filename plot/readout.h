// The readout: the point under the mouse pointer. The key loop asks for the
// point of the shown traces nearest a screen pixel in a panel, and writes
// what it is into the status line: file, SV, epoch, value in the panel's
// unit, and the point's flags; in a panel labelled in clock time (-TIME)
// the epoch's time of day too.
//
// The search is by time first: a trace's points come in rising epochs, so a
// binary search finds the point at the pointer's column and the search walks
// out from there only while a point can still be nearer, not over every point.
#pragma once

#include <cstdint>

#include "io/plot_list.h"

// One point of one plot.
struct readout_point {
    const plot* in_plot;   // the plot whose panel holds the point; null: no point
    std::int16_t trace;    // index in in_plot's traces
    int point;             // index in that trace's x and y
};

// The plot whose panel (its frame included) holds the screen pixel, or null.
const plot* plt_panel_at(plot_list list, int x, int y);

// The point of the plot's shown traces nearest the screen pixel (x, y), in
// pixels on the screen, among the points the panel shows (inside its world
// box); in_plot is null when the panel shows none.
readout_point plt_nearest_point(const plot* searched, int x, int y);

// The status line's text for a found point, into text of capacity
// characters; at most columns characters long, the file name shortened from
// its start ("...") when the whole would not fit.
void plt_readout_text(const readout_point& found, char* text, int capacity, int columns);
