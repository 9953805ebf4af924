// World boxes and drawing primitives: the world-to-screen map, the pen that
// draws to float screen points rounded to pixels, filled rectangles, colours,
// text width and the clearing of one panel. Nothing here clips.
#pragma once

#include <cstdint>

#include "io/plot.h"
#include "platform/graphics.h"

// A rectangle in whole pixels, in the order and meaning of a screen box.
struct pixel_box {
    std::int16_t x_max;  // right edge column
    std::int16_t x_min;  // left edge column
    std::int16_t y_max;  // bottom edge row
    std::int16_t y_min;  // top edge row
};

// The world-to-screen map of one panel:
//   px = x_from_x * wx + x_from_y * wy + x_offset
//   py = y_from_x * wx + y_from_y * wy + y_offset
// x_from_y and y_from_x are always 0; y_from_y is negative (up is larger).
struct box_map {
    float x_from_x;
    float x_from_y;
    float x_offset;
    float y_from_x;
    float y_from_y;
    float y_offset;
};

// The colours of frames, ticks, labels, legends, the status line, and of the background.
constexpr std::int16_t foreground_colour = 15;
constexpr std::int16_t background_colour = 0;

// The pen, one per thread (the panels' traces are drawn side by side); all 0
// at start.
struct pen_state {
    std::int16_t pen_x;       // pixel the pen stands on (the device's current position)
    std::int16_t pen_y;
    std::int16_t pen_repeat;  // 1 once a zero-length line was drawn since the last move
};
extern thread_local pen_state pen;

// The map that puts world_box on screen_box.
box_map plt_box_map(const box& screen_box, const box& world_box);

// A text position: the integer part of v, cut into the 16-bit range. NOTE:
// values beyond the range stay at its ends and NaN gives 0, so no float can
// make the conversion undefined.
inline std::int16_t plt_text_pixel(double v)
{
    if (v > -32768.0 && v < 32767.0)
        return static_cast<std::int16_t>(v);
    if (v != v)
        return 0;
    return v < 0 ? INT16_MIN : INT16_MAX;
}

// The pixel of a float screen coordinate: the integer part of v + 0.5, so
// -0.7 gives 0 and -1.7 gives -1; cut into the 16-bit range like a text position.
inline std::int16_t plt_pixel(float v)
{
    return plt_text_pixel(double(v) + 0.5);
}

// Moves the pen to the pixel nearest (x, y).
void plt_move_to(float x, float y);

// The device part of plt_line_to: the line to the pixel, and the pen moved there.
inline void plt_pen_line(std::int16_t px, std::int16_t py)
{
    lineto(px, py);
    pen.pen_x = px;
    pen.pen_y = py;
}

// Draws from the pen to the pixel (px, py); of the zero-length lines since the
// last move only the first is drawn. Inline because dense traces put many
// points on one pixel and most calls end at the test.
inline void plt_line_to_pixel(std::int16_t px, std::int16_t py)
{
    if (px == pen.pen_x && py == pen.pen_y) {
        if (pen.pen_repeat == 1)
            return;
        pen.pen_repeat = 1;
    }
    plt_pen_line(px, py);
}

// Draws from the pen to the pixel nearest (x, y), by the same rule.
inline void plt_line_to(float x, float y)
{
    plt_line_to_pixel(plt_pixel(x), plt_pixel(y));
}

// Fills a rectangle with a colour, outlined in the drawing colour.
void plt_fill_box(const pixel_box& filled, std::int16_t colour);

void plt_set_colour(std::int16_t colour);
void plt_set_background(std::int16_t colour);

// Width in pixels of a text in the 8 x 8 font.
std::int16_t plt_text_width(const char* text);

// How far beyond a panel's edges a flag square can reach, in pixels.
constexpr int flag_reach = 4;

// Clears everything the plot's panel draws on and around it: the panel, the
// rim of flag_reach pixels around it and the legend strip above it, which
// stops inside the screen's border. Keeps the colour.
void plt_clear_panel(const plot* cleared);
