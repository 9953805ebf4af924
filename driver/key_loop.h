// The interactive key loop: reads keys until Q (or the end of standard input
// off-screen) and acts on each.
//
//   N n Up Right   next SV          P p Left Down   previous SV
//   F f            first SV         L l             last SV
//   A a            every SV         M m             flag labels on/off, whole screen redrawn
//   D d            PostScript page  Q q             end of the loop
//   W w            PNG picture of the screen (as -PRINT)
//   + = - < , > . 0  zoom and pan in time, Y y  fit of the distance ranges
//   (driver/zoom.h); the window's mouse zooms too.
// Every other key, extended keys included, is ignored without a message.
#pragma once

#include "driver/zoom.h"
#include "io/plot_list.h"
#include "plot/view.h"

// What the key loop keeps from one key to the next.
struct key_loop_state {
    plot_view view;  // what the screen shows; every redraw draws it
    zoom_drag drag;  // the mouse's drag across a panel
};

// The state of a loop that starts on a screen drawn with the view.
key_loop_state key_loop_start(const plot_view& view);

// Reads and handles keys and the window's pointer events until Q, on a
// screen drawn with the view.
void run_key_loop(plot_list list, const plot_view& view = whole_view);

// Acts on one plain key (0 to 255); false when the key ends the loop. Without
// a state, the key acts on the whole view of a screen drawn without one.
bool handle_key(plot_list list, int key, key_loop_state* state = nullptr);

// Acts on the scan code that follows a 0: the arrow keys step, the window's
// resize (-SCREEN WINDOW) redraws the whole screen at its new size, every
// other extended key does nothing. Never ends the loop.
bool handle_extended_key(plot_list list, int scan_code, key_loop_state* state = nullptr);

// Acts on a pointer event of the window.
void handle_pointer(plot_list list, const pointer_event& event, key_loop_state* state);
