// Trace polylines and point squares of one panel.
#pragma once

#include <cstdint>

#include "io/plot.h"

// The colours given in turn to the shown traces of a panel.
extern const std::int16_t trace_colour_table[14];

// Draws the plot's shown traces into its panel; leaves the colour as it found it.
void plt_draw_traces(plot* drawn);
