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

// Draws, as plt_draw_traces does, only the shown traces from order first
// (from 0) up to, not including, order end, each in its own colour.
void plt_draw_trace_part(plot* drawn, const plot_view& view, int first, int end);

// The points of a trace that its drawing in the plot's panel visits: those
// of the span in a zoomed view, else all.
int plt_points_drawn(const plot* drawn, const trace_header& trace, const plot_view& view);
