// The interactive key loop: reads keys until Q (or the end of standard input
// off-screen) and acts on each.
//
//   N n Up Right   next SV          P p Left Down   previous SV
//   F f            first SV         L l             last SV
//   A a            every SV         M m             flag labels on/off, whole screen redrawn
//   D d            PostScript page  Q q             end of the loop
//   K k            SV labels of the legends in their traces' colours, or all white again
//   1-9, G R E C J S I, then digits and Enter: that SV (driver/sv_entry.h)
// Every other key, extended keys included, is ignored without a message.
#pragma once

#include "io/plot_list.h"
#include "platform/pointer.h"
#include "plot/view.h"

// Reads and handles keys until Q, starting from the view the first screen shows.
void run_key_loop(plot_list list, const plot_view& start = whole_view);

// Acts on one plain key (0 to 255); false when the key ends the loop.
bool handle_key(plot_list list, int key);

// Acts on a pointer event of the window: over a panel the status line shows
// the point nearest the pointer, elsewhere and once it left the key list.
void handle_pointer(plot_list list, const pointer_event& event);

// Acts on the scan code that follows a 0: the arrow keys step, every other
// extended key does nothing. Never ends the loop.
bool handle_extended_key(plot_list list, int scan_code);
