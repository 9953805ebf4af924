// Flag characters: for every flag of every shown trace a square around the
// flagged point, a leader and the character in a framed label at the top or
// the bottom of the panel. Nothing while show_marks is 0.
#pragma once

#include "driver/plot_list.h"

void plt_draw_flags(plot_list list);
