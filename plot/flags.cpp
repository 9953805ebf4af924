#include "plot/flags.h"

// Not yet: flag labels.
void plt_draw_flags(plot_list) {}
