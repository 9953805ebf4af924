#include "driver/select.h"

// Not yet: SV selection.
void plt_select(plot_list, std::int16_t) {}
std::int16_t plt_first_shown(const plot* shown_plot) { return shown_plot->trace_count; }
void plt_show_only(plot*, std::int16_t, std::int16_t, std::int16_t*) {}
