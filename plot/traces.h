// Trace polylines and point squares of one panel.
#pragma once

#include <cstdint>

#include "io/plot.h"
#include "plot/view.h"

// The colours given in turn to the shown traces of a panel.
extern const std::int16_t trace_colour_table[14];

// The colour of the shown trace that comes order-th (from 0) in its panel.
std::int16_t plt_trace_colour(int order);

// Draws the plot's shown traces into its panel; leaves the colour as it found
// it. In a zoomed view only the points of the span are drawn, and the line
// to a point beyond the span runs to the panel's edge.
void plt_draw_traces(plot* drawn, const plot_view& view = whole_view);
