// The SV legend above a panel: the file name, then the shown SVs or "NO SVS ON".
#pragma once

#include "io/plot.h"
#include "io/plot_list.h"
#include "plot/view.h"

// Room of the legend text, its terminating zero included.
constexpr int sv_legend_capacity = 1024;

// Writes the legend's SV part into text (sv_legend_capacity characters): one
// "SVnn " label per shown trace in trace order ("G05 " with the name for a
// file that names its SVs), or "NO SVS ON". Labels that
// would not fit whole are left off the end.
void plt_sv_legend_text(const plot* drawn, char* text);

// Writes the file name and the SV part on the line above the plot's panel;
// with the view's colour key each SV label in its trace's colour (not with -MONO).
void plt_draw_sv_legend(plot* drawn, const plot_view& view = whole_view);

// Writes every legend of the drawn screen again as the view shows it (the
// colour key switched), then the flags, which a fresh screen draws last.
// Panels under 3 rows high run into each other's legends: then the whole
// screen is drawn again.
void plt_redraw_legends(plot_list list, const plot_view& view);
