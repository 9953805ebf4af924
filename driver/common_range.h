// -YTOGETHER: one distance range for all plots; -XTOGETHER: one time span for
// the plots that know their times; -TIME: their time axes in clock time.
#pragma once

#include "io/plot_list.h"

// Gives every plot the smallest distance range that holds all plots' ranges
// and recomputes its distance axis. The time ranges stay as they are.
void plt_common_y_range(plot_list list);

// Gives every plot that knows its times the time span that holds all their
// spans, as a range of its own epochs, and recomputes its time axis: one
// moment then stands at one column in every such panel. Other plots keep
// their epochs.
void plt_common_x_range(plot_list list);

// Makes the time axis of every plot that knows its times a clock axis.
void plt_clock_axes(plot_list list);
