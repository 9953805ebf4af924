// The whole screen: status line, one panel per plot stacked from top to
// bottom, each with its frame, ticks, labels, axis titles, legend and traces.
#pragma once

#include <cstdint>

#include "io/plot_list.h"
#include "plot/view.h"

// The version date, shown in the status line and in the version line.
constexpr const char* version_date = "06/12/94";

// Clears and draws the whole screen as the view shows it (plt_apply_view),
// setting every plot's screen_box.
void plt_draw_screen(plot_list list, const plot_view& view = whole_view);

// Room of a status line's text, its terminating zero included: a readout
// with the longest file name, and a whole line of a 4096-pixel screen.
constexpr int status_text_capacity = 520;

// Writes text in the status line in place of what it shows there, or the
// key list for null; the rest of the screen stays as it is.
void plt_draw_status(plot_list list, const char* text);

// One panel's frame, minor ticks, major ticks, tick labels and axis titles.
void plt_draw_axes(plot* drawn);

// One panel's major ticks, 2 pixels out of its bottom and left edges, with
// their labels.
void plt_draw_major_ticks(plot* drawn);

// One panel's frame and minor ticks.
void plt_draw_frame(plot* drawn);

// Width in pixels of the widest distance label, blanks included.
std::int16_t plt_label_width(plot* measured);
