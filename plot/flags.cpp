#include "plot/flags.h"

#include <algorithm>

#include "io/options.h"
#include "platform/cores.h"
#include "platform/graphics.h"
#include "platform/page_record.h"
#include "plot/drawing_threads.h"
#include "plot/primitives.h"
#include "plot/traces.h"

namespace {

constexpr double square_half_size = 3.0;
constexpr double top_gap = 2.0;      // between the panel's top edge and a label
constexpr double room_margin = 8.0;  // extra room a point needs above it for a top label
constexpr double bottom_gap = 2.0;   // between a bottom label and the panel's bottom edge
constexpr int bottom_lift_limit = 10;
constexpr double text_inset = 3.0;   // from the label frame's left and top sides to its text

// The screen point of a flag, or false for a flag that is not drawn: one
// outside the time range, or (never from the reader) one whose index lies
// outside the trace. y is not tested.
bool flag_point(const trace_header& trace, const trace_flag& flag, const plot* drawn, const box_map& map,
                float* px, float* py)
{
    if (flag.point_index < 0 || flag.point_index >= trace.point_count)
        return false;
    const float wx = trace.x[flag.point_index];
    const float wy = trace.y[flag.point_index];
    const box& world = drawn->world_box;
    if (wx < world.x_min || wx > world.x_max)
        return false;
    *px = float(double(map.x_from_x) * wx + double(map.x_from_y) * wy + map.x_offset);
    *py = float(double(map.y_from_x) * wx + double(map.y_from_y) * wy + map.y_offset);
    return true;
}

// The bottom edge of a label of height h at the top of the panel, or at its
// bottom, lifted by a tenth of the panel.
float label_bottom(const box& s, float h, bool at_top)
{
    if (at_top)
        return float(double(s.y_min) + h + top_gap);
    int lift = plt_text_pixel((double(s.y_max) - s.y_min) * 0.1);
    if (lift > bottom_lift_limit)
        lift = bottom_lift_limit;
    return float(double(s.y_max) - bottom_gap - lift);
}

// The height of a flag's framed label.
float label_height()
{
    return float(textheight("X") + 6);
}

// The square around the flagged point, the leader to its label and the framed
// character. The label goes at the top of the panel when the point leaves
// room for it there, else at the bottom, lifted by a tenth of the panel.
void draw_flag(const trace_header& trace, const trace_flag& flag, const plot* drawn,
               const box_map& map)
{
    float px, py;
    if (!flag_point(trace, flag, drawn, map, &px, &py))
        return;
    const char text[2] = {flag.character, '\0'};
    const float w = float(plt_text_width(text) + 6);
    const float h = label_height();

    const box& s = drawn->screen_box;
    float left = float(px - w / 2.0);
    float right = float(px + w / 2.0);
    if (left < s.x_min) {
        left = s.x_min;
        right = float(double(left) + w);
    }
    if (right > s.x_max) {
        right = s.x_max;
        left = float(double(right) - w);
    }

    const bool at_top = py > double(s.y_min) + h + room_margin;
    const float bottom = label_bottom(s, h, at_top);
    const float label_top = float(double(bottom) - h);

    plt_move_to(float(px + 1.0), float(py - square_half_size));
    plt_line_to(float(px + square_half_size), float(py - square_half_size));
    plt_line_to(float(px + square_half_size), float(py + square_half_size));
    plt_line_to(float(px - square_half_size), float(py + square_half_size));
    plt_line_to(float(px - square_half_size), float(py - square_half_size));
    plt_line_to(px, float(py - square_half_size));

    if (at_top) {
        plt_line_to(px, bottom);
    } else {
        plt_line_to(px, label_top);
        plt_move_to(px, bottom);
    }

    plt_line_to(left, bottom);
    plt_line_to(left, label_top);
    plt_line_to(right, label_top);
    plt_line_to(right, bottom);
    plt_line_to(px, bottom);

    outtextxy(plt_text_pixel(float(double(left) + text_inset)),
              plt_text_pixel(float(double(label_top) + text_inset)), text);
}

void draw_plot_flags(const plot* drawn)
{
    const int saved_colour = getcolor();
    int colour_index = 0;
    const box_map map = plt_box_map(drawn->screen_box, drawn->world_box);
    for (int t = 0; t < drawn->trace_count; ++t) {
        const trace_header& trace = drawn->traces[t];
        if (mono != 1)
            plt_set_colour(trace_colour_table[colour_index]);
        if (trace.shown == 0)
            continue;
        for (int f = 0; f < trace.flag_count; ++f)
            draw_flag(trace, trace.flags[f], drawn, map);
        colour_index = (colour_index + 1) % 14;
    }
    plt_set_colour(static_cast<std::int16_t>(saved_colour));
}

// Whether every flag drawn for the plot has its point within half a pixel
// of the panel; the flags drawn are added to *drawn_flags as they are met.
bool flags_inside_counting(const plot* drawn, long long* drawn_flags)
{
    const box_map map = plt_box_map(drawn->screen_box, drawn->world_box);
    const box& s = drawn->screen_box;
    for (int t = 0; t < drawn->trace_count; ++t) {
        const trace_header& trace = drawn->traces[t];
        if (trace.shown == 0)
            continue;
        for (int f = 0; f < trace.flag_count; ++f) {
            float px, py;
            if (!flag_point(trace, trace.flags[f], drawn, map, &px, &py))
                continue;
            ++*drawn_flags;
            // Written as the test for inside, so that NaN counts as outside.
            if (!(px - 0.5 <= s.x_max && px + 0.5 >= s.x_min && py - 0.5 <= s.y_max && py + 0.5 >= s.y_min))
                return false;
        }
    }
    return true;
}

}  // namespace

bool plt_flags_inside_panel(const plot* drawn)
{
    long long drawn_flags = 0;
    return show_marks == 0 || flags_inside_counting(drawn, &drawn_flags);
}

namespace {

// Drawn side by side from this many flags drawn on: fewer take less time
// than starting the threads.
constexpr long long flags_to_a_thread_round = 1000;

// One panel's flags on a thread of their own.
struct flag_share {
    const plot* drawn;
    int colour;         // the caller's drawing colour
    bool drew;          // a flag was drawn
    pen_state end_pen;  // the pen once they are drawn
};

void* draw_share(void* argument)
{
    flag_share& share = *static_cast<flag_share*>(argument);
    setcolor(share.colour);
    // No drawing leaves pen_repeat at 2: kept, it tells that nothing was drawn.
    pen = pen_state{0, 0, 2};
    draw_plot_flags(share.drawn);
    share.drew = pen.pen_repeat != 2;
    share.end_pen = pen;
    return nullptr;
}

// Draws every share, the last one on the caller, and on the caller too any
// share whose thread cannot start.
void draw_shares(flag_share* shares, int n)
{
    void* arguments[plt_most_drawing_threads];
    for (int k = 0; k + 1 < n; ++k)
        arguments[k] = &shares[k];
    pthread_t threads[plt_most_drawing_threads];
    bool started[plt_most_drawing_threads] = {};
    plt_start_drawing_threads(draw_share, arguments, n - 1, threads, started);
    draw_share(&shares[n - 1]);
    for (int k = 0; k + 1 < n; ++k)
        if (!started[k])
            draw_share(&shares[k]);
    plt_join_drawing_threads(threads, started, n - 1);
}

// A pixel rectangle, its sides included.
struct pixel_reach {
    double left, right, top, bottom;
};

// What a panel's flags can set when every flagged point lies within half a
// pixel of the panel: the squares, the labels at the top and at the bottom
// (as wide as the one-character label, which may stand out from a narrow
// panel), and a pixel to spare on every side.
pixel_reach flag_reach(const plot* drawn)
{
    const box& s = drawn->screen_box;
    const double h = label_height();
    const double w = plt_text_width("X") + 6.0;
    const double margin = square_half_size + 0.5 + 2.0;
    const double top_label = label_bottom(s, float(h), true), bottom_label = label_bottom(s, float(h), false);
    return pixel_reach{std::min(double(s.x_min) - margin, double(s.x_max) - w - 1.0),
                       std::max(double(s.x_max) + margin, double(s.x_min) + w + 1.0),
                       std::min({double(s.y_min) - margin, top_label - h - 1.0, bottom_label - h - 1.0}),
                       std::max({double(s.y_max) + margin, top_label + 1.0, bottom_label + 1.0})};
}

// Whether what any two panels' flags can set lies apart, as the screen's
// layout puts up to nine panels of some height. NaN edges count as meeting.
bool flag_reaches_apart(plot_list list, int n)
{
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const pixel_reach a = flag_reach(list[i]), b = flag_reach(list[j]);
            if (!(a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top))
                return false;
        }
    return true;
}

// When every flag stays by its panel, what a panel's flags set lies apart
// from any other panel's pixels, flags and traces alike, so the panels' flags
// can be drawn at once, the screen as drawing them in turn gives, the pen
// ending where the last panel that drew left it. False, and nothing drawn,
// when a flag leaves its panel, when panels lie too close, or when too few
// are drawn. NOTE: a 1 Hz day's flags took a fifth of its zoomed redraws on
// one thread (make bench).
bool draw_flags_side_by_side(plot_list list, int n)
{
    if (!flag_reaches_apart(list, n))
        return false;
    long long drawn_flags = 0;
    for (int i = 0; i < n; ++i)
        if (!flags_inside_counting(list[i], &drawn_flags))
            return false;
    if (drawn_flags < flags_to_a_thread_round)
        return false;
    flag_share shares[plt_most_drawing_threads + 1];
    for (int i = 0; i < n; ++i)
        shares[i] = flag_share{list[i], getcolor(), false, pen};
    const pen_state start = pen;
    draw_shares(shares, n);
    pen_state last = start;
    for (int i = 0; i < n; ++i)
        if (shares[i].drew)
            last = shares[i].end_pen;
    setcolor(shares[0].colour);
    moveto(last.pen_x, last.pen_y);
    pen = last;
    return true;
}

}  // namespace

void plt_draw_flags(plot_list list)
{
    if (show_marks == 0 || list == nullptr)
        return;
    const std::int16_t count = plot_list_count(list);
    // A vector page records the drawing in its order, so it is drawn in turn.
    if (count > 1 && count <= plt_most_drawing_threads + 1 && usable_cores() > 1 && !page_recording &&
        draw_flags_side_by_side(list, count))
        return;
    for (int i = 0; i < count; ++i)
        draw_plot_flags(list[i]);
}
