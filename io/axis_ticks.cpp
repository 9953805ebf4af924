#include "io/axis_ticks.h"

// Not yet: tick steps.
tick_steps plt_tick_steps(float, float, const axis_unit*, std::int16_t) { return {}; }
void plt_axis_ticks(plot*, std::int16_t) {}
void plt_label_format(float, char* format_buffer) { format_buffer[0] = '\0'; }
