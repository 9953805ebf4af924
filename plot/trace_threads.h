// The traces of every panel drawn on threads side by side.
#pragma once

#include "io/plot_list.h"
#include "plot/view.h"

// A part of a panel's traces is worth a thread of its own from this many
// points drawn on.
constexpr int points_to_a_part = 100000;

// Draws the traces of the first n plots, once every panel's axes and legend
// are drawn: the screen as drawing the panels one after the other with
// plt_draw_traces gives, the colour kept, and the pen where the last panel's
// traces (of a cut panel, the last part that drew) left it.
void plt_draw_traces_side_by_side(plot_list list, int n, const plot_view& view);
