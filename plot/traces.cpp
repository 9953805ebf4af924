#include "plot/traces.h"

#include "driver/options.h"
#include "platform/graphics.h"
#include "plot/primitives.h"

const std::int16_t trace_colour_table[14] = {15, 1, 2, 4, 5, 3, 6, 14, 7, 9, 10, 11, 12, 13};

namespace {

// A point counts as inside up to half a pixel beyond an edge: that far out it
// still rounds onto the edge's pixel.
constexpr double edge_tolerance = 0.5;

// The square with both diagonals around an inside point, its sides cut back to
// the panel's edges, ending back on the point.
void draw_point_square(float sx, float sy, const box& edges)
{
    float right = float(double(sx) + 1.0);
    if (double(right) + 0.5 > edges.x_max)
        right = edges.x_max;
    float left = float(double(sx) - 1.0);
    if (double(left) - 0.5 < edges.x_min)
        left = edges.x_min;
    float lower = float(double(sy) + 1.0);
    if (double(lower) + 0.5 > edges.y_max)
        lower = edges.y_max;
    float upper = float(double(sy) - 1.0);
    if (double(upper) - 0.5 < edges.y_min)
        upper = edges.y_min;
    plt_line_to(left, lower);
    plt_line_to(right, lower);
    plt_line_to(right, upper);
    plt_line_to(left, upper);
    plt_line_to(left, lower);
    plt_line_to(right, lower);
    plt_line_to(left, upper);
    plt_line_to(right, upper);
}

// One trace's polyline: a point outside the panel lifts the pen, so the lines
// to and from it are left out whole instead of being clipped.
void draw_trace(const trace_header& trace, const box_map& map, const box& edges)
{
    const bool squares = show_squares == 1;
    bool pen_down = false;
    for (int i = 0; i < trace.point_count; ++i) {
        const double wx = trace.x[i];
        const double wy = trace.y[i];
        const float sx = float(map.x_from_x * wx + map.x_from_y * wy + map.x_offset);
        const float sy = float(map.y_from_x * wx + map.y_from_y * wy + map.y_offset);
        if (double(sx) - edge_tolerance > edges.x_max || double(sx) + edge_tolerance < edges.x_min ||
            double(sy) - edge_tolerance > edges.y_max || double(sy) + edge_tolerance < edges.y_min) {
            pen_down = false;
            continue;
        }
        if (pen_down) {
            plt_line_to(sx, sy);
        } else {
            plt_move_to(sx, sy);
            pen_down = true;
        }
        if (squares)
            draw_point_square(sx, sy, edges);
        // After a move this sets the point's own pixel; after a square it
        // brings the pen back to the point.
        plt_line_to(sx, sy);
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
