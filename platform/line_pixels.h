// The pixels of the device's solid line: Bresenham's, both ends included. One
// walk for the framebuffer's lines and for the vector pages that redraw them.
#pragma once

#include <cstdint>
#include <cstdlib>

// Calls visit(x, y) for every pixel of the line from (x0, y0) to (x1, y1), in
// order from the first end. The error term is kept in 64 bits so that no pair
// of int coordinates can overflow it.
template <typename visit_pixel>
inline void walk_line_pixels(int x0, int y0, int x1, int y1, visit_pixel visit)
{
    const std::int64_t dx = std::llabs(std::int64_t{x1} - x0);
    const std::int64_t dy = -std::llabs(std::int64_t{y1} - y0);
    const int step_x = x0 < x1 ? 1 : -1;
    const int step_y = y0 < y1 ? 1 : -1;
    std::int64_t error = dx + dy;
    for (;;) {
        visit(x0, y0);
        if (x0 == x1 && y0 == y1)
            return;
        const std::int64_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += step_x;
        }
        if (twice <= dx) {
            error += dx;
            y0 += step_y;
        }
    }
}
