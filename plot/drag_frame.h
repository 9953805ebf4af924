// The thin frame drawn over a panel while the mouse drags across it: the
// columns from where the drag began to where the pointer is, the panel's
// whole height. The pixels under the frame are kept, so that moving or
// taking away the frame puts them back without drawing the panel again.
#pragma once

#include <cstdint>
#include <vector>

#include "io/plot.h"

// One pixel that the frame covers, with the colour it had before.
struct covered_pixel {
    std::int16_t x, y;    // screen pixel
    std::uint8_t colour;  // its colour before the frame
};

struct drag_frame {
    std::vector<covered_pixel> covered;  // the pixels under the frame now drawn, empty when none is
};

// Draws the frame between the columns from and to (either order, cut to the
// panel) over the plot's panel, taking away the frame drawn before.
void plt_show_drag_frame(drag_frame* frame, const plot* dragged, std::int16_t from, std::int16_t to);

// Takes the frame away, putting back the pixels under it.
void plt_hide_drag_frame(drag_frame* frame);
