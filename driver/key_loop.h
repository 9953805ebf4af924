// The interactive key loop: reads keys until Q (or the end of standard input
// off-screen) and acts on each.
//
//   N n Up Right   next SV          P p Left Down   previous SV
//   F f            first SV         L l             last SV
//   A a            every SV         M m             flag labels on/off, whole screen redrawn
//   D d            PostScript page  Q q             end of the loop
//   W w            PNG picture of the screen (as -PRINT)
// Every other key, extended keys included, is ignored without a message.
#pragma once

#include "io/plot_list.h"

// Reads and handles keys until Q.
void run_key_loop(plot_list list);

// Acts on one plain key (0 to 255); false when the key ends the loop.
bool handle_key(plot_list list, int key);

// Acts on the scan code that follows a 0: the arrow keys step, the window's
// resize (-SCREEN WINDOW) redraws the whole screen at its new size, every
// other extended key does nothing. Never ends the loop.
bool handle_extended_key(plot_list list, int scan_code);
