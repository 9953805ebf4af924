#include "plot/traces.h"

#include "driver/options.h"
#include "platform/graphics.h"
#include "plot/primitives.h"

const std::int16_t trace_colour_table[14] = {15, 1, 2, 4, 5, 3, 6, 14, 7, 9, 10, 11, 12, 13};

namespace {

// A point counts as inside up to half a pixel beyond an edge: that far out it
// still rounds onto the edge's pixel.
constexpr double edge_tolerance = 0.5;

// The corners of a point square as pixels, its sides cut back to the panel's edges.
struct square_corners {
    std::int16_t left, right, lower, upper;
    bool operator==(const square_corners&) const = default;
};

// NOTE: a float sum of two floats is their exact sum rounded once, so sx + 1
// in floats is the double sum rounded to a float as the corner is named.
square_corners point_square(float sx, float sy, const box& edges)
{
    float right = sx + 1.0f;
    if (double(right) + 0.5 > edges.x_max)
        right = edges.x_max;
    float left = sx - 1.0f;
    if (double(left) - 0.5 < edges.x_min)
        left = edges.x_min;
    float lower = sy + 1.0f;
    if (double(lower) + 0.5 > edges.y_max)
        lower = edges.y_max;
    float upper = sy - 1.0f;
    if (double(upper) - 0.5 < edges.y_min)
        upper = edges.y_min;
    return square_corners{plt_pixel(left), plt_pixel(right), plt_pixel(lower), plt_pixel(upper)};
}

// The four sides and both diagonals, from the point the pen stands on.
void draw_point_square(const square_corners& c)
{
    plt_line_to_pixel(c.left, c.lower);
    plt_line_to_pixel(c.right, c.lower);
    plt_line_to_pixel(c.right, c.upper);
    plt_line_to_pixel(c.left, c.upper);
    plt_line_to_pixel(c.left, c.lower);
    plt_line_to_pixel(c.right, c.lower);
    plt_line_to_pixel(c.left, c.upper);
    plt_line_to_pixel(c.right, c.upper);
}

// One trace's polyline: a point outside the panel lifts the pen, so the lines
// to and from it are left out whole instead of being clipped.
void draw_trace(const trace_header& trace, const box_map& map, const box& edges)
{
    const bool squares = show_squares == 1;
    // The limits of the inside test, with the tolerance already applied.
    const double right = double(edges.x_max) + edge_tolerance;
    const double left = double(edges.x_min) - edge_tolerance;
    const double bottom = double(edges.y_max) + edge_tolerance;
    const double top = double(edges.y_min) - edge_tolerance;
    // NOTE: x_from_y and y_from_x are always 0, so their terms are left out of
    // the map; for finite values that changes no bit of the result.
    const double x_scale = map.x_from_x, x_offset = map.x_offset;
    const double y_scale = map.y_from_y, y_offset = map.y_offset;
    const float* xs = trace.x;
    const float* ys = trace.y;
    bool pen_down = false;
    square_corners last_square{};
    for (int i = 0; i < trace.point_count; ++i) {
        const float sx = float(x_scale * xs[i] + x_offset);
        const float sy = float(y_scale * ys[i] + y_offset);
        // Written as the test for inside, so that a point with a NaN coordinate
        // (the mean of values of both infinite signs) counts as outside.
        if (!(sx <= right && sx >= left && sy <= bottom && sy >= top)) {
            pen_down = false;
            continue;
        }
        const std::int16_t px = plt_pixel(sx);
        const std::int16_t py = plt_pixel(sy);
        if (squares) {
            const square_corners corners = point_square(sx, sy, edges);
            // A dense trace puts runs of points on one pixel. When the point
            // and its square fall on the pixels of the square just drawn, its
            // ten lines would set the same pixels in the same colour again and
            // leave the pen where it stands, with a zero-length line drawn:
            // only that pen state is taken over.
            if (pen_down && px == pen.pen_x && py == pen.pen_y && corners == last_square) {
                pen.pen_repeat = 1;
                continue;
            }
            last_square = corners;
            if (pen_down)
                plt_line_to_pixel(px, py);
            else
                plt_move_to(sx, sy);
            draw_point_square(corners);
        } else if (pen_down) {
            plt_line_to_pixel(px, py);
        } else {
            plt_move_to(sx, sy);
        }
        pen_down = true;
        // After a move this sets the point's own pixel; after a square it
        // brings the pen back to the point.
        plt_line_to_pixel(px, py);
    }
}

}  // namespace

void plt_draw_traces(plot* drawn)
{
    const int saved_colour = getcolor();
    int colour_index = 0;
    if (mono != 1)
        plt_set_colour(trace_colour_table[colour_index]);
    const box_map map = plt_box_map(drawn->screen_box, drawn->world_box);
    for (int t = 0; t < drawn->trace_count; ++t) {
        const trace_header& trace = drawn->traces[t];
        if (trace.shown == 0)
            continue;
        draw_trace(trace, map, drawn->screen_box);
        colour_index = (colour_index + 1) % 14;
        if (mono != 1)
            plt_set_colour(trace_colour_table[colour_index]);
    }
    plt_set_colour(static_cast<std::int16_t>(saved_colour));
}
