#include "plot/traces.h"

#include <initializer_list>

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

// The square's four sides and both diagonals from the point (px, py) the pen
// stands on, then the closing line back to the point.
void draw_point_square(const square_corners& c, std::int16_t px, std::int16_t py)
{
    // With its sides apart and no corner on the point, none of the nine lines
    // has length zero, so the pen's rule lets them all through and leaves
    // pen_repeat alone: they go to the device in one call.
    if (c.left < c.right && c.upper < c.lower && !(c.left == px && c.lower == py) &&
        !(c.right == px && c.upper == py)) {
        const int path[18] = {c.left, c.lower, c.right, c.lower, c.right, c.upper, c.left, c.upper, c.left,
                              c.lower, c.right, c.lower, c.left,  c.upper, c.right, c.upper, px,     py};
        lineto_path(path, 9);
        pen.pen_x = px;
        pen.pen_y = py;
        return;
    }
    plt_line_to_pixel(c.left, c.lower);
    plt_line_to_pixel(c.right, c.lower);
    plt_line_to_pixel(c.right, c.upper);
    plt_line_to_pixel(c.left, c.upper);
    plt_line_to_pixel(c.left, c.lower);
    plt_line_to_pixel(c.right, c.lower);
    plt_line_to_pixel(c.left, c.upper);
    plt_line_to_pixel(c.right, c.upper);
    plt_line_to_pixel(px, py);
}

// True when the square of every point that rounds to pixel p has its corner
// pixels p - 1 and p + 1, cut back to whole edges: then p alone decides them.
// That holds where p - 1 and p + 1 are exact float sums with the point's
// coordinate or round onto the same pixels, which every float from 2.5 to
// 70000 confirms except on the pixels just below a power of two: there the sum
// with 1 can round up to the next half pixel (511.49997 + 1 gives 512.5).
bool square_follows_pixel(int p)
{
    return p >= 3 && p <= 65536 && (p & (p + 1)) != 0;
}

// True when the panel's edges are whole pixels from 0 to 32000, as the screen
// layout makes them for up to ten plots.
bool edges_are_whole_pixels(const box& edges)
{
    for (const float edge : {edges.x_max, edges.x_min, edges.y_max, edges.y_min})
        if (!(edge >= 0.0f && edge <= 32000.0f && edge == float(int(edge))))
            return false;
    return true;
}

// True when every edge lies well inside the 16-bit range, so that an inside
// point, at most half a pixel beyond an edge, needs no range test to become a pixel.
bool edges_fit_pixels(const box& edges)
{
    for (const float edge : {edges.x_max, edges.x_min, edges.y_max, edges.y_min})
        if (!(edge >= -32000.0f && edge <= 32000.0f))
            return false;
    return true;
}

// The coordinates from p - 0.5 up to, not including, p + 0.5, which all round
// onto pixel p. Floats, like the coordinates: for pixels below 2^22 the
// halves are exact, so the comparisons come out as in double.
struct pixel_cell {
    float left, right, top, bottom;
};

// One trace's polyline: a point outside the panel lifts the pen, so the lines
// to and from it are left out whole instead of being clipped. plain_pixels:
// the edges fit the 16-bit range (edges_fit_pixels), so inside points become
// pixels without plt_pixel's range test and give the same pixels.
template <bool plain_pixels>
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
    const bool whole_edges = edges_are_whole_pixels(edges);
    const float* xs = trace.x;
    const float* ys = trace.y;
    const int point_count = trace.point_count;
    bool pen_down = false;
    square_corners last_square{};
    // The last square drawn is the one that the pen's pixel alone decides.
    bool square_by_pixel = false;
    // While on_cell is set, the pen stands down on the pixel of cell, which
    // lies inside the panel, and a further point there would draw nothing:
    // with squares its square is the last one, without them the pen's
    // zero-length line has been drawn. Such a point only sets pen_repeat,
    // and is told by its coordinates without the inside test or pixels.
    bool on_cell = false;
    pixel_cell cell{};
    for (int i = 0; i < point_count; ++i) {
        const float sx = float(x_scale * xs[i] + x_offset);
        const float sy = float(y_scale * ys[i] + y_offset);
        if (on_cell && sx >= cell.left && sx < cell.right && sy >= cell.top && sy < cell.bottom) {
            pen.pen_repeat = 1;
            continue;
        }
        on_cell = false;
        const double dsx = sx, dsy = sy;
        // Written as the test for inside, so that a point with a NaN coordinate
        // (the mean of values of both infinite signs) counts as outside; one
        // branch for the four comparisons.
        if (!((dsx <= right) & (dsx >= left) & (dsy <= bottom) & (dsy >= top))) {
            pen_down = false;
            continue;
        }
        const std::int16_t px = plain_pixels ? std::int16_t(int(dsx + 0.5)) : plt_pixel(sx);
        const std::int16_t py = plain_pixels ? std::int16_t(int(dsy + 0.5)) : plt_pixel(sy);
        const bool on_pen = pen_down && px == pen.pen_x && py == pen.pen_y;
        if (!squares) {
            // On the pen's pixel both lines are zero-length: the first one is
            // drawn unless one was since the last move, the second never.
            if (on_pen) {
                plt_line_to_pixel(px, py);
            } else {
                if (pen_down)
                    plt_pen_line(px, py);
                else
                    plt_move_to(sx, sy);
                pen_down = true;
                // After a move this sets the point's own pixel.
                plt_line_to_pixel(px, py);
            }
        } else if (on_pen && square_by_pixel) {
            // A dense trace puts runs of points on one pixel. When the point
            // and its square fall on the pixels of the square just drawn, its
            // ten lines would set the same pixels in the same colour again
            // and leave the pen where it stands, with a zero-length line
            // drawn: only that pen state is taken over.
            pen.pen_repeat = 1;
        } else {
            const square_corners corners = point_square(sx, sy, edges);
            if (on_pen && corners == last_square) {
                pen.pen_repeat = 1;
            } else {
                last_square = corners;
                square_by_pixel = whole_edges && square_follows_pixel(px) && square_follows_pixel(py);
                if (pen_down)
                    plt_line_to_pixel(px, py);
                else
                    plt_move_to(sx, sy);
                pen_down = true;
                draw_point_square(corners, px, py);
            }
        }
        // Without squares every inside point ends with pen_repeat set.
        on_cell = (squares ? square_by_pixel : whole_edges) && px >= edges.x_min && px <= edges.x_max &&
                  py >= edges.y_min && py <= edges.y_max;
        if (on_cell)
            cell = pixel_cell{px - 0.5f, px + 0.5f, py - 0.5f, py + 0.5f};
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
    const bool plain_pixels = edges_fit_pixels(drawn->screen_box);
    for (int t = 0; t < drawn->trace_count; ++t) {
        const trace_header& trace = drawn->traces[t];
        if (trace.shown == 0)
            continue;
        if (plain_pixels)
            draw_trace<true>(trace, map, drawn->screen_box);
        else
            draw_trace<false>(trace, map, drawn->screen_box);
        colour_index = (colour_index + 1) % 14;
        if (mono != 1)
            plt_set_colour(trace_colour_table[colour_index]);
    }
    plt_set_colour(static_cast<std::int16_t>(saved_colour));
}
