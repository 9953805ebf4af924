#include "plot/primitives.h"

#include <cstdint>

#include "platform/graphics.h"

thread_local pen_state pen = {0, 0, 0};

box_map plt_box_map(const box& screen_box, const box& world_box)
{
    const float sx = float((double(screen_box.x_max) - screen_box.x_min) /
                           (double(world_box.x_max) - world_box.x_min));
    const float sy = float((double(screen_box.y_max) - screen_box.y_min) /
                           (double(world_box.y_max) - world_box.y_min));
    box_map map;
    map.x_from_x = sx;
    map.x_from_y = 0.0f;
    map.x_offset = float(screen_box.x_min - double(world_box.x_min) * sx);
    map.y_from_x = 0.0f;
    map.y_from_y = -sy;
    map.y_offset = float(screen_box.y_max + double(world_box.y_min) * sy);
    return map;
}

void plt_move_to(float x, float y)
{
    const std::int16_t px = plt_pixel(x);
    const std::int16_t py = plt_pixel(y);
    pen.pen_repeat = 0;
    pen.pen_x = px;
    pen.pen_y = py;
    moveto(px, py);
}

void plt_fill_box(const pixel_box& filled, std::int16_t colour)
{
    setfillstyle(SOLID_FILL, colour);
    const int corners[8] = {filled.x_min, filled.y_min, filled.x_max, filled.y_min,
                            filled.x_max, filled.y_max, filled.x_min, filled.y_max};
    fillpoly(4, corners);
}

void plt_set_colour(std::int16_t colour)
{
    setcolor(colour);
}

void plt_set_background(std::int16_t colour)
{
    setbkcolor(colour);
}

std::int16_t plt_text_width(const char* text)
{
    return static_cast<std::int16_t>(textwidth(text));
}

void plt_clear_panel(const plot* cleared)
{
    const int saved_colour = getcolor();
    plt_set_colour(background_colour);
    const box& s = cleared->screen_box;
    // The panel with the rim around it that a flag square reaches: its point
    // lies within half a pixel of the panel, so the square's sides lie at
    // most 4 pixels beyond the edges (3 above and left). The outer ticks and
    // the labels the rim cuts into are the panel's own, drawn again after.
    const pixel_box rim = {static_cast<std::int16_t>(plt_pixel(s.x_max) + flag_reach),
                           static_cast<std::int16_t>(plt_pixel(s.x_min) - flag_reach),
                           static_cast<std::int16_t>(plt_pixel(s.y_max) + flag_reach),
                           static_cast<std::int16_t>(plt_pixel(s.y_min) - flag_reach)};
    plt_fill_box(rim, background_colour);
    // The legend line sits in the rows from 13 to 6 above the panel's top
    // edge; the strip runs to the screen's white border and stops inside it.
    const int text_height = textheight("X");
    const pixel_box legend_strip = {static_cast<std::int16_t>(getmaxx() - 1), plt_pixel(s.x_min),
                                    plt_text_pixel(double(s.y_min) - 5.0),
                                    plt_text_pixel(double(s.y_min) - 5.0 - text_height)};
    plt_fill_box(legend_strip, background_colour);
    plt_set_colour(static_cast<std::int16_t>(saved_colour));
}
