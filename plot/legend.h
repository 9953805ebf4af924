// The SV legend above a panel: the file name, then the shown SVs or "NO SVS ON".
#pragma once

#include "io/plot.h"

void plt_draw_sv_legend(plot* drawn);
