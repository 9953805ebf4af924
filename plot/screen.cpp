#include "plot/screen.h"

// Not yet: screen drawing.
void plt_draw_screen(plot_list) {}
void plt_draw_axes(plot*) {}
void plt_draw_frame(plot*) {}
std::int16_t plt_label_width(plot*) { return 0; }
