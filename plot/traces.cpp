#include "plot/traces.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "io/options.h"
#include "platform/graphics.h"
#include "plot/epoch_search.h"
#include "plot/primitives.h"

const std::int16_t trace_colour_table[14] = {15, 1, 2, 4, 5, 3, 6, 14, 7, 9, 10, 11, 12, 13};

std::int16_t plt_trace_colour(int order)
{
    return trace_colour_table[order % 14];
}

namespace {

// A point counts as inside up to half a pixel beyond an edge: that far out it
// still rounds onto the edge's pixel.
constexpr double edge_tolerance = 0.5;

// The screen point of a world point. NOTE: x_from_y and y_from_x are always
// 0, so their terms are left out; for finite values that changes no bit.
struct screen_point {
    float x, y;
};

inline screen_point map_point(const box_map& map, float wx, float wy)
{
    return screen_point{float(double(map.x_from_x) * wx + map.x_offset),
                        float(double(map.y_from_y) * wy + map.y_offset)};
}

// The limits of the inside test, with the tolerance already applied.
struct inside_limits {
    double right, left, bottom, top;
};

inside_limits limits_of(const box& edges)
{
    return inside_limits{double(edges.x_max) + edge_tolerance, double(edges.x_min) - edge_tolerance,
                         double(edges.y_max) + edge_tolerance, double(edges.y_min) - edge_tolerance};
}

// Written as the test for inside, so that a point with a NaN coordinate (the
// mean of values of both infinite signs) counts as outside; one branch for
// the four comparisons.
inline bool inside(const inside_limits& limits, screen_point p)
{
    const double x = p.x, y = p.y;
    return (x <= limits.right) & (x >= limits.left) & (y <= limits.bottom) & (y >= limits.top);
}

// True when the trace's line breaks before point i: with -GAP n, between
// two points more than n epochs apart.
inline bool gap_before(const float* xs, int i, int gap)
{
    return gap > 0 && i > 0 && std::fabs(double(xs[i]) - xs[i - 1]) > gap;
}

// The corners of a point square as pixels, its sides cut back to the panel's edges.
struct square_corners {
    std::int16_t left, right, lower, upper;
    bool operator==(const square_corners&) const = default;
};

inline square_corners corners_of(int left, int right, int lower, int upper)
{
    return square_corners{std::int16_t(left), std::int16_t(right), std::int16_t(lower), std::int16_t(upper)};
}

// NOTE: a float sum of two floats is their exact sum rounded once, so sx + 1
// in floats is the double sum rounded to a float as the corner is named.
square_corners point_square(screen_point p, const box& edges)
{
    float right = p.x + 1.0f;
    if (double(right) + 0.5 > edges.x_max)
        right = edges.x_max;
    float left = p.x - 1.0f;
    if (double(left) - 0.5 < edges.x_min)
        left = edges.x_min;
    float lower = p.y + 1.0f;
    if (double(lower) + 0.5 > edges.y_max)
        lower = edges.y_max;
    float upper = p.y - 1.0f;
    if (double(upper) - 0.5 < edges.y_min)
        upper = edges.y_min;
    return square_corners{plt_pixel(left), plt_pixel(right), plt_pixel(lower), plt_pixel(upper)};
}

// The square's four sides and both diagonals from the point (px, py) the pen
// stands on, then the closing line back to the point.
void draw_point_square(const square_corners& c, std::int16_t px, std::int16_t py)
{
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

// One inside point as written: a move to it when the pen is up, else a line
// to it; then its square, or without squares a line to the point itself,
// which after a move sets the point's own pixel.
void draw_inside_point(bool pen_down, screen_point p, bool squares, const box& edges)
{
    if (pen_down)
        plt_line_to(p.x, p.y);
    else
        plt_move_to(p.x, p.y);
    if (squares)
        draw_point_square(point_square(p, edges), plt_pixel(p.x), plt_pixel(p.y));
    else
        plt_line_to(p.x, p.y);
}

// One trace's polyline, point by point: a point outside the panel lifts the
// pen, so the lines to and from it are left out whole instead of being
// clipped. Any panel; the fast drawing below keeps to it pixel for pixel.
bool draw_trace_plain(const trace_header& trace, const box_map& map, const box& edges, bool squares,
                      bool pen_down)
{
    const inside_limits limits = limits_of(edges);
    for (int i = 0; i < trace.point_count; ++i) {
        if (gap_before(trace.x, i, gap_epochs))
            pen_down = false;
        const screen_point p = map_point(map, trace.x[i], trace.y[i]);
        if (!inside(limits, p)) {
            pen_down = false;
            continue;
        }
        draw_inside_point(pen_down, p, squares, edges);
        pen_down = true;
    }
    return pen_down;
}

// True when the panel's edges are whole pixels from 0 to 32000, as the screen
// layout makes them for up to ten plots: then an inside point's pixel is
// plainly the integer part of v + 0.5, and pixels alone decide squares.
bool edges_are_whole_pixels(const box& edges)
{
    for (const float edge : {edges.x_max, edges.x_min, edges.y_max, edges.y_min})
        if (!(edge >= 0.0f && edge <= 32000.0f && edge == float(int(edge))))
            return false;
    return true;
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

// The float just short of the half pixel after pixel p.
inline float danger_of(int p)
{
    return std::nextafter(float(p) + 0.5f, 0.0f);
}

// True when the square of the point at v, on pixel p, has its corner pixels
// p - 1 and p + 1: on the pixels just below a power of two only the float
// just short of the next half pixel fails, as every float from 2.5 to 70000
// confirms. Lets those rows and columns skip repeats too (make bench: 1 Hz day).
bool square_follows_point(float v, int p)
{
    return square_follows_pixel(p) || (p >= 3 && p <= 65536 && v < danger_of(p));
}

// The first float v at which float(scale * v + offset) reaches target, for
// a scale above 0: the product of two floats is exact in double, and both
// roundings keep the order, so the map never decreases along the floats and
// a search over them in order finds the point where it passes the target.
float first_reaching(double scale, double offset, double target)
{
    // The floats in order as integers: the negative ones mirrored below 0.
    const auto order = [](float v) {
        const auto bits = std::bit_cast<std::int32_t>(v);
        return bits >= 0 ? bits : std::numeric_limits<std::int32_t>::min() - bits;
    };
    const auto value = [](std::int32_t key) {
        return std::bit_cast<float>(key >= 0 ? key : std::numeric_limits<std::int32_t>::min() - key);
    };
    const auto reaches = [&](std::int32_t key) { return float(scale * value(key) + offset) >= target; };
    const float infinity = std::numeric_limits<float>::infinity();
    // Most thresholds lie within two floats of the straight estimate.
    const double estimate = (target - offset) / scale;
    std::int32_t low = order(-infinity), high = order(infinity);
    if (std::fabs(estimate) < 1e37) {
        const std::int32_t near = order(float(estimate));
        if (!reaches(near - 2) && reaches(near + 2)) {
            low = near - 2;
            high = near + 2;
        }
    }
    // reaches(low) is false and reaches(high) true throughout.
    while (std::int64_t{high} - low > 1) {
        const auto middle = static_cast<std::int32_t>((std::int64_t{low} + high) / 2);
        if (reaches(middle))
            high = middle;
        else
            low = middle;
    }
    return value(high);
}

// The world coordinates at which the panel's map passes from one pixel to
// the next: the points on column c have times from x_bounds[c - left] up to,
// not including, x_bounds[c - left + 1]; those on row r distances above
// y_bounds[r - top + 1] up to y_bounds[r - top]. So the fast drawing tells a
// point on the pen's pixel from its world coordinates alone.
// Room for a panel as wide or as tall as the largest screen: the drawing
// allocates nothing, so that it cannot run out of memory on a drawing thread.
constexpr int bounds_capacity = screen_max_side + 2;

struct pixel_bounds {
    int left, top;
    bool ready;  // the bounds below are worked out
    float x_bounds[bounds_capacity], y_bounds[bounds_capacity];
};

// True when the panel's columns and rows, and one past each, have room.
bool bounds_fit(const box& edges)
{
    return int(edges.x_max) + 2 - int(edges.x_min) <= bounds_capacity &&
           int(edges.y_max) + 2 - int(edges.y_min) <= bounds_capacity;
}

void work_out_bounds(const box_map& map, const box& edges, pixel_bounds* bounds)
{
    bounds->left = int(edges.x_min);
    bounds->top = int(edges.y_min);
    for (int c = bounds->left; c <= int(edges.x_max) + 1; ++c)
        bounds->x_bounds[c - bounds->left] = first_reaching(map.x_from_x, map.x_offset, c - 0.5);
    // Distances run up the screen: y reaches a row's upper half-pixel line
    // when -y first does under the mirrored map.
    for (int r = bounds->top; r <= int(edges.y_max) + 1; ++r)
        bounds->y_bounds[r - bounds->top] = -first_reaching(-double(map.y_from_y), map.y_offset, r - 0.5);
    bounds->ready = true;
}

// The world coordinates of the points on one pixel.
struct world_cell {
    float x_low, x_high, y_low, y_high;
};

inline bool in_cell(const world_cell& cell, float x, float y)
{
    return (x >= cell.x_low) & (x < cell.x_high) & (y > cell.y_low) & (y <= cell.y_high);
}

// Four floats and their comparison masks as the compiler's vector types, so
// that the cell test runs on four points at once.
typedef float float4 __attribute__((vector_size(16)));
typedef std::int32_t mask4 __attribute__((vector_size(16)));

// The lanes of a mask as bits, the first point's lowest.
inline unsigned lane_bits(mask4 in)
{
#if defined(__SSE__)
    return unsigned(__builtin_ia32_movmskps(reinterpret_cast<float4>(in)));
#else
    return unsigned(in[0] & 1) | unsigned(in[1] & 2) | unsigned(in[2] & 4) | unsigned(in[3] & 8);
#endif
}

// The index of the first point from i on that is not on the cell's pixel,
// or count when there is none.
int pass_over_cell(const float* xs, const float* ys, int i, int count, const world_cell& cell)
{
    const float4 x_low = {cell.x_low, cell.x_low, cell.x_low, cell.x_low};
    const float4 x_high = {cell.x_high, cell.x_high, cell.x_high, cell.x_high};
    const float4 y_low = {cell.y_low, cell.y_low, cell.y_low, cell.y_low};
    const float4 y_high = {cell.y_high, cell.y_high, cell.y_high, cell.y_high};
    const auto in_cell4 = [&](int at) {
        float4 x, y;
        std::memcpy(&x, xs + at, sizeof x);
        std::memcpy(&y, ys + at, sizeof y);
        return lane_bits(mask4((x >= x_low) & (x < x_high) & (y > y_low) & (y <= y_high)));
    };
    // Eight points a step; the first one off the cell is told by its lane.
    for (; i + 8 <= count; i += 8) {
        const unsigned in = in_cell4(i) | in_cell4(i + 4) << 4;
        if (in != 0xff)
            return i + std::countr_one(in);
    }
    while (i < count && in_cell(cell, xs[i], ys[i]))
        ++i;
    return i;
}

// The plain drawing on a panel with whole-pixel edges, less the work that
// changes no pixel. NOTE: a dense trace puts runs of points on one pixel,
// and there a point draws what the point before it drew, in the same colour,
// leaving the pen where it stands with a zero-length line drawn; such a
// point only sets pen_repeat, told by its world coordinates alone. A whole
// point square is written as its 3 x 3 pixels at once (make bench: four
// panels of 30 SVs of 14,400 points).
bool draw_trace_fast(const trace_header& trace, const box_map& map, const box& edges, const pixel_bounds& bounds,
                     bool squares, bool pen_down)
{
    const inside_limits limits = limits_of(edges);
    const int x_min = int(edges.x_min), x_max = int(edges.x_max);
    const int y_min = int(edges.y_min), y_max = int(edges.y_max);
    // While on_cell is set, the pen stands down on the pixel of cell, inside
    // the panel, and a further point there would draw nothing new.
    bool on_cell = false;
    world_cell cell{};
    // The corners of the last square drawn, where the pen stands.
    square_corners last_square{};
    // In locals: the pen's stores could otherwise be taken to change them.
    const float* xs = trace.x;
    const float* ys = trace.y;
    const int point_count = trace.point_count;
    const box_map point_map = map;
    const int gap = gap_epochs;
    for (int i = 0; i < point_count; ++i) {
        if (on_cell) {
            int past = pass_over_cell(xs, ys, i, point_count, cell);
            // A break in the line ends the run: the point after it is moved to.
            for (int k = i; gap > 0 && k < past; ++k)
                if (gap_before(xs, k, gap))
                    past = k;
            if (past > i) {
                pen.pen_repeat = 1;
                i = past;
                if (i == point_count)
                    break;
            }
            on_cell = false;
        }
        if (gap_before(xs, i, gap))
            pen_down = false;
        const screen_point p = map_point(point_map, xs[i], ys[i]);
        if (!inside(limits, p)) {
            pen_down = false;
            continue;
        }
        const int px = int(double(p.x) + 0.5), py = int(double(p.y) + 0.5);
        const bool by_pixel = square_follows_point(p.x, px) && square_follows_point(p.y, py);
        if (!squares) {
            draw_inside_point(pen_down, p, false, edges);
        } else {
            const square_corners corners =
                by_pixel ? corners_of(std::max(px - 1, x_min), std::min(px + 1, x_max), std::min(py + 1, y_max),
                                      std::max(py - 1, y_min))
                         : point_square(p, edges);
            if (pen_down && px == pen.pen_x && py == pen.pen_y && corners == last_square) {
                pen.pen_repeat = 1;
            } else {
                if (pen_down)
                    plt_line_to_pixel(std::int16_t(px), std::int16_t(py));
                else
                    plt_move_to(p.x, p.y);
                if (corners == corners_of(px - 1, px + 1, py + 1, py - 1))
                    fill_point_square(px, py);
                else
                    draw_point_square(corners, std::int16_t(px), std::int16_t(py));
                last_square = corners;
            }
        }
        pen_down = true;
        // Without squares the pen's pixel is set; with them its square is the
        // one the pixel alone decides, or another point may draw another.
        on_cell = (!squares || by_pixel) && px >= x_min && px <= x_max && py >= y_min && py <= y_max;
        if (on_cell) {
            cell = world_cell{bounds.x_bounds[px - bounds.left], bounds.x_bounds[px - bounds.left + 1],
                              bounds.y_bounds[py - bounds.top + 1], bounds.y_bounds[py - bounds.top]};
            // Below a power of two the cell stops short of the one float whose square differs.
            if (squares && !square_follows_pixel(px))
                cell.x_high = first_reaching(point_map.x_from_x, point_map.x_offset, danger_of(px));
            if (squares && !square_follows_pixel(py))
                cell.y_low = -first_reaching(-double(point_map.y_from_y), point_map.y_offset, danger_of(py));
        }
    }
    return pen_down;
}

}  // namespace

namespace {

// How one trace is drawn into its panel: the plain way or the fast one.
struct trace_drawing {
    box_map map;
    const box* edges;
    bool squares;
    bool fast;
    const pixel_bounds* bounds;
};

bool draw_points(const trace_drawing& how, const trace_header& points, bool pen_down)
{
    if (how.fast)
        return draw_trace_fast(points, how.map, *how.edges, *how.bounds, how.squares, pen_down);
    return draw_trace_plain(points, how.map, *how.edges, how.squares, pen_down);
}

// The part of the line from *a to *b within the panel's edges, put back in
// *a and *b (Liang and Barsky's clipping); false when no part is.
bool clip_to_panel(screen_point* a, screen_point* b, const box& edges)
{
    if (!std::isfinite(a->x) || !std::isfinite(a->y) || !std::isfinite(b->x) || !std::isfinite(b->y))
        return false;
    const double dx = double(b->x) - a->x, dy = double(b->y) - a->y;
    const double along[4] = {-dx, dx, -dy, dy};
    const double room[4] = {double(a->x) - edges.x_min, double(edges.x_max) - a->x, double(a->y) - edges.y_min,
                            double(edges.y_max) - a->y};
    double enter = 0.0, leave = 1.0;
    for (int k = 0; k < 4; ++k) {
        if (along[k] == 0.0) {
            if (room[k] < 0.0)
                return false;
            continue;
        }
        const double at = room[k] / along[k];
        if (along[k] < 0.0)
            enter = std::max(enter, at);
        else
            leave = std::min(leave, at);
    }
    if (enter > leave)
        return false;
    const screen_point from = *a;
    *a = screen_point{float(from.x + enter * dx), float(from.y + enter * dy)};
    *b = screen_point{float(from.x + leave * dx), float(from.y + leave * dy)};
    return true;
}

// True when a line joins point i - 1 to point i: both exist and no -GAP
// break lies between them.
bool joined(const trace_header& trace, int i)
{
    return i > 0 && i < trace.point_count && !gap_before(trace.x, i, gap_epochs);
}

// The line from point i - 1 to point i on the screen.
void line_ends(const trace_drawing& how, const trace_header& trace, int i, screen_point* a, screen_point* b)
{
    *a = map_point(how.map, trace.x[i - 1], trace.y[i - 1]);
    *b = map_point(how.map, trace.x[i], trace.y[i]);
}

// A trace in a zoomed panel: the points of the span as in any panel, and the
// lines to the points just beyond it cut at the panel's edges. Only the
// points of the span are visited.
void draw_trace_in_span(const trace_drawing& how, const trace_header& trace, float first, float last)
{
    int from = 0, to = 0;
    plt_epochs_in_span(trace.x, trace.point_count, first, last, &from, &to);
    screen_point a{}, b{};
    if (from == to) {  // at most one line, across the whole span
        if (joined(trace, from)) {
            line_ends(how, trace, from, &a, &b);
            if (clip_to_panel(&a, &b, *how.edges)) {
                plt_move_to(a.x, a.y);
                plt_line_to(b.x, b.y);
            }
        }
        return;
    }
    // The line in starts at the edge, when the span's first point is one the
    // drawing below does not leave out.
    bool pen_down = false;
    if (joined(trace, from)) {
        line_ends(how, trace, from, &a, &b);
        if (inside(limits_of(*how.edges), b) && clip_to_panel(&a, &b, *how.edges)) {
            plt_move_to(a.x, a.y);
            pen_down = true;
        }
    }
    trace_header span = trace;
    span.x = trace.x + from;
    span.y = trace.y + from;
    span.point_count = to - from;
    pen_down = draw_points(how, span, pen_down);
    if (pen_down && joined(trace, to)) {
        line_ends(how, trace, to, &a, &b);
        if (clip_to_panel(&a, &b, *how.edges))
            plt_line_to(b.x, b.y);
    }
}

}  // namespace

int plt_points_drawn(const plot* drawn, const trace_header& trace, const plot_view& view)
{
    if (view.zoomed == 0)
        return trace.point_count;
    int from = 0, to = 0;
    plt_epochs_in_span(trace.x, trace.point_count, drawn->world_box.x_min, drawn->world_box.x_max, &from, &to);
    return to - from;
}

void plt_draw_traces(plot* drawn, const plot_view& view)
{
    plt_draw_trace_part(drawn, view, 0, drawn->trace_count);
}

void plt_draw_trace_part(plot* drawn, const plot_view& view, int first, int end)
{
    const int saved_colour = getcolor();
    int colour_index = first % 14;
    if (mono != 1)
        plt_set_colour(trace_colour_table[colour_index]);
    const box_map map = plt_box_map(drawn->screen_box, drawn->world_box);
    const bool squares = show_squares == 1;
    // The fast drawing needs whole-pixel edges and a map that runs right and up.
    const bool fast = edges_are_whole_pixels(drawn->screen_box) && bounds_fit(drawn->screen_box) && map.x_from_x > 0.0f &&
                      map.y_from_y < 0.0f && std::isfinite(map.x_from_x) && std::isfinite(map.y_from_y) &&
                      std::isfinite(map.x_offset) && std::isfinite(map.y_offset);
    pixel_bounds bounds;  // worked out for the first shown trace
    bounds.ready = false;
    const trace_drawing how{map, &drawn->screen_box, squares, fast, &bounds};
    for (int t = 0, order = 0; t < drawn->trace_count && order < end; ++t) {
        const trace_header& trace = drawn->traces[t];
        if (trace.shown == 0 || order++ < first)
            continue;
        if (fast && !bounds.ready)
            work_out_bounds(map, drawn->screen_box, &bounds);
        if (view.zoomed != 0)
            draw_trace_in_span(how, trace, drawn->world_box.x_min, drawn->world_box.x_max);
        else
            draw_points(how, trace, false);
        colour_index = (colour_index + 1) % 14;
        if (mono != 1)
            plt_set_colour(trace_colour_table[colour_index]);
    }
    plt_set_colour(static_cast<std::int16_t>(saved_colour));
}
