// -YTOGETHER: one distance range for all plots.
#pragma once

#include "io/plot_list.h"

// Gives every plot the smallest distance range that holds all plots' ranges
// and recomputes its distance axis. The time ranges stay as they are.
void plt_common_y_range(plot_list list);
