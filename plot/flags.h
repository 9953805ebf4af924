// Flag characters: for every flag of every shown trace a square around the
// flagged point, a leader and the character in a framed label at the top or
// the bottom of the panel. Nothing while show_marks is 0.
#pragma once

#include "io/plot_list.h"

void plt_draw_flags(plot_list list);

// True when every flag that plt_draw_flags draws for the plot has its point
// within half a pixel of the panel, so that its square stays within the rim
// that plt_clear_panel clears (its label and leader stay in the panel and,
// on panels of 3 rows or more, under the legend strip's top).
bool plt_flags_inside_panel(const plot* drawn);
