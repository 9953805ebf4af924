#include "plot/flags.h"

#include "io/options.h"
#include "platform/graphics.h"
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
    const float h = float(textheight("X") + 6);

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
    float bottom;
    if (at_top) {
        bottom = float(double(s.y_min) + h + top_gap);
    } else {
        int lift = plt_text_pixel((double(s.y_max) - s.y_min) * 0.1);
        if (lift > bottom_lift_limit)
            lift = bottom_lift_limit;
        bottom = float(double(s.y_max) - bottom_gap - lift);
    }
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

}  // namespace

bool plt_flags_inside_panel(const plot* drawn)
{
    if (show_marks == 0)
        return true;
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
            // Written as the test for inside, so that NaN counts as outside.
            if (!(px - 0.5 <= s.x_max && px + 0.5 >= s.x_min && py - 0.5 <= s.y_max && py + 0.5 >= s.y_min))
                return false;
        }
    }
    return true;
}

void plt_draw_flags(plot_list list)
{
    if (show_marks == 0 || list == nullptr)
        return;
    const std::int16_t count = plot_list_count(list);
    for (int i = 0; i < count; ++i)
        draw_plot_flags(list[i]);
}
