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
//   K k            SV labels of the legends in their traces' colours, or all white again
//   1-9, G R E C J S I, then digits and Enter: that SV (driver/sv_entry.h)
//   in the window the pointer over a panel shows the nearest point in the
//   status line (plot/readout.h)
// Every other key, extended keys included, is ignored without a message.
#pragma once

#include "driver/sv_entry.h"
#include "driver/zoom.h"
#include "io/plot_list.h"
#include "plot/screen.h"
#include "plot/view.h"

// The window's pointer as the readout follows it. A window that opens under
// a still pointer is told where the pointer came in; the readout waits until
// the pointer moves from there or a button is pressed, so the first screen
// and its pages keep their status line while the mouse is not used.
struct pointer_readout {
    bool in_window;                    // the pointer stands in the window
    bool used;                         // it moved since it came in, or a button was pressed
    pointer_event at;                  // its last event
    char shown[status_text_capacity];  // the readout the status line shows; "" while it shows the key list
};

// What the key loop keeps from one key to the next.
struct key_loop_state {
    plot_view view;            // what the screen shows; every redraw draws it
    zoom_drag drag;            // the mouse's drag across a panel
    sv_entry typed_sv;         // the SV being typed
    pointer_readout readout;   // the pointer and the readout it shows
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

// Acts on a pointer event of the window: zoom by the mouse, and over a panel
// the status line shows the point nearest the pointer, elsewhere and once it
// left the key list.
void handle_pointer(plot_list list, const pointer_event& event, key_loop_state* state);
