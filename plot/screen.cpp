#include "plot/screen.h"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/graphics.h"
#include "plot/legend.h"
#include "plot/primitives.h"
#include "plot/traces.h"

namespace {

// Room for any tick label: "%.4f" of the largest double is 315 characters, so
// even a nonsensical range comes out whole rather than cut.
constexpr int label_capacity = 330;
// Titles are an axis name (39 characters at most) and a unit name (9).
constexpr int title_capacity = 64;
constexpr int status_capacity = 96;

// A tick loop never draws more ticks than this, however small its step.
constexpr int tick_limit = 1000;

// Calls each(v) for v = first, first + step, ... while v <= end, the sum kept
// in a 32-bit float as the ticks were computed. NOTE: the walk also ends when
// adding the step no longer moves v on (a step that is zero, negative, NaN or
// lost against a large v) and after tick_limit ticks, so no axis can hang it.
template <typename Each>
void walk_ticks(float first, float step, float end, Each each)
{
    float v = first;
    for (int count = 0; v <= end && count < tick_limit; ++count) {
        each(v);
        const float next = float(double(v) + step);
        if (!(next > v))
            return;
        v = next;
    }
}

// The factor that turns a tick value in the display unit into the native unit.
float display_factor(const axis& ticked)
{
    return float(double(ticked.units[ticked.display_unit].scale) /
                 ticked.units[ticked.native_unit].scale);
}

// The tick range of one kind in native units, with the end a hundredth of a
// step beyond the last tick so that float sums that overshoot it a little still reach it.
struct tick_range {
    float first;
    float step;
    float end;
};

tick_range native_ticks(float first, float step, float last, float factor)
{
    tick_range range;
    range.first = float(double(first) * factor);
    range.step = float(double(step) * factor);
    range.end = float(double(last) * factor + double(range.step) * 0.01);
    return range;
}

// The label of a tick value, formatted with the axis' label format.
int format_label(char* label, const axis& ticked, double value)
{
    const int length = std::snprintf(label, label_capacity, ticked.label_format, value);
    return length < 0 ? 0 : length;
}

// The value a tick's label shows. The float sum of steps lands a few
// billionths beside zero, which would read "-0.0" or "3.638e-09": a tick
// within a thousandth of a step of zero is labelled as zero.
double label_value(float v, float step, float factor)
{
    if (std::fabs(double(v)) < double(step) / 1000.0)
        return 0.0;
    return double(v) / factor;
}

// Labels are written without blanks ("%11.5g" pads on the left).
void remove_blanks(char* text)
{
    char* kept = text;
    for (const char* c = text; *c != '\0'; ++c)
        if (*c != ' ')
            *kept++ = *c;
    *kept = '\0';
}

void write_text(double x, double y, const char* text)
{
    outtextxy(plt_text_pixel(float(x)), plt_text_pixel(float(y)), text);
}

void draw_time_ticks(const plot* drawn, const box_map& map)
{
    const box& s = drawn->screen_box;
    const axis& time = drawn->time_axis;
    const float factor = display_factor(time);
    const tick_range range = native_ticks(time.major_first, time.major_step, time.major_last, factor);
    walk_ticks(range.first, range.step, range.end, [&](float v) {
        const float px = float(double(map.x_from_x) * v + map.x_offset);
        plt_move_to(px, s.y_max);
        plt_line_to(px, float(double(s.y_max) + 2.0));
        char label[label_capacity];
        format_label(label, time, label_value(v, range.step, factor));
        remove_blanks(label);
        write_text(px - plt_text_width(label) / 2.0, double(s.y_max) + 3.0, label);
    });
}

void draw_time_title(const plot* drawn, int text_height)
{
    const box& s = drawn->screen_box;
    const axis& time = drawn->time_axis;
    char title[title_capacity];
    std::snprintf(title, sizeof title, "%s [%s]", time.name, time.units[time.display_unit].name);
    write_text(s.x_min + (double(s.x_max) - s.x_min) / 2.0 - plt_text_width(title) / 2.0,
               double(s.y_max) + 3.0 + text_height + 5.0, title);
}

void draw_distance_ticks(const plot* drawn, const box_map& map, int text_height)
{
    const box& s = drawn->screen_box;
    const axis& distance = drawn->distance_axis;
    const float factor = display_factor(distance);
    const tick_range range =
        native_ticks(distance.major_first, distance.major_step, distance.major_last, factor);
    walk_ticks(range.first, range.step, range.end, [&](float v) {
        const float py = float(double(map.y_from_y) * v + map.y_offset);
        plt_move_to(s.x_min, py);
        plt_line_to(float(double(s.x_min) - 2.0), py);
        char label[label_capacity];
        format_label(label, distance, label_value(v, range.step, factor));
        remove_blanks(label);
        write_text(s.x_min - (plt_text_width(label) + 3.0), py - text_height / 2.0, label);
    });
}

// The distance title runs down the screen's left side one character under the
// other, centred on the panel but starting one character lower.
void draw_distance_title(const plot* drawn, int text_height)
{
    const box& s = drawn->screen_box;
    const axis& distance = drawn->distance_axis;
    char title[title_capacity];
    std::snprintf(title, sizeof title, "%s -%s-", distance.name,
                  distance.units[distance.display_unit].name);
    const int spacing = text_height + 3;
    const int count = static_cast<int>(std::strlen(title));
    float y = float(s.y_min + (double(s.y_max) - s.y_min) / 2.0 - spacing * count / 2.0 + spacing);
    for (int i = 0; i < count; ++i) {
        const char character[2] = {title[i], '\0'};
        write_text(5.0, y, character);
        y = float(double(y) + spacing);
    }
}

// The panels one drawing thread takes: first, first + step, ... below end.
struct panel_share {
    plot_list list;
    int first, end, step;
    int colour;       // the caller's drawing colour
    pen_state start;  // the caller's pen
};

void* draw_panel_share(void* argument)
{
    const panel_share& share = *static_cast<const panel_share*>(argument);
    setcolor(share.colour);
    moveto(share.start.pen_x, share.start.pen_y);
    pen = share.start;
    for (int i = share.first; i < share.end; i += share.step)
        plt_draw_traces(share.list[i]);
    return nullptr;
}

// Every panel's traces, once every panel's axes and legend are drawn: each
// panel's traces set pixels of their own panel only (and of the row and
// column just past its bottom and right edges, which hold only its own
// ticks), so the panels can be drawn at once, each on a thread with its own
// pen starting as the caller's, and the screen is what drawing them in turn
// after each panel's axes gives. The last panel is drawn here, so the pen
// ends where it would; a share whose thread cannot start is drawn here too.
// NOTE: a large screen's traces take most of its redraw (make bench: 1920 x 1080).
void draw_traces_side_by_side(plot_list list, int n)
{
    const int helpers = std::min(n - 1, std::max(1, int(std::thread::hardware_concurrency()) - 1));
    std::vector<panel_share> shares(std::size_t(std::max(helpers, 0)));
    std::vector<pthread_t> threads(shares.size());
    std::vector<bool> started(shares.size(), false);
    for (int k = 0; k < helpers; ++k) {
        shares[k] = panel_share{list, k, n - 1, helpers, getcolor(), pen};
        started[k] = pthread_create(&threads[k], nullptr, draw_panel_share, &shares[k]) == 0;
    }
    const int colour = getcolor();
    const pen_state start = pen;
    for (int k = 0; k < helpers; ++k)
        if (!started[k]) {
            draw_panel_share(&shares[k]);
            setcolor(colour);
            moveto(start.pen_x, start.pen_y);
            pen = start;
        }
    plt_draw_traces(list[n - 1]);
    for (int k = 0; k < helpers; ++k)
        if (started[k])
            pthread_join(threads[k], nullptr);
}

}  // namespace

void plt_draw_screen(plot_list list)
{
    const std::int16_t n = plot_list_count(list);
    plt_set_colour(foreground_colour);
    plt_set_background(background_colour);
    const pixel_box screen = {static_cast<std::int16_t>(getmaxx()), 0,
                              static_cast<std::int16_t>(getmaxy()), 0};
    plt_fill_box(screen, background_colour);

    const std::int16_t th = static_cast<std::int16_t>(textheight("X"));
    char status[status_capacity];
    std::snprintf(status, sizeof status,
                  "VER %s: (N)ext (P)rev (F)irst (L)ast (A)ll (M)arks (D)ump PS (Q)uit", version_date);
    outtextxy(2, getmaxy() - 2 - th, status);
    if (n <= 0)
        return;

    // The layout is worked out in 16-bit integers, as the panel rows depend on
    // it: from ten plots on the height is 0 or negative and the panels are
    // drawn with it all the same.
    const std::int16_t bottom_limit = static_cast<std::int16_t>(getmaxy() - (th + 5));
    std::int16_t widest = 0;
    for (int i = 0; i < n; ++i) {
        const std::int16_t width = plt_label_width(list[i]);
        if (width > widest)
            widest = width;
    }
    const std::int16_t left = static_cast<std::int16_t>(widest + th + 13);
    const std::int16_t right = static_cast<std::int16_t>(getmaxx() - 10);
    const std::int16_t reserved = static_cast<std::int16_t>(n * (3 * th + 23));
    const std::int16_t height =
        static_cast<std::int16_t>(static_cast<std::int16_t>(bottom_limit + 1 - reserved) / n);

    std::int16_t y = 0;
    for (int i = 0; i < n; ++i) {
        y = static_cast<std::int16_t>(y + th + 8);
        const std::int16_t top = y;
        y = static_cast<std::int16_t>(y + height);
        const std::int16_t bottom = y;
        y = static_cast<std::int16_t>(y + 2 * th + 13);
        plot* drawn = list[i];
        drawn->screen_box = box{float(right), float(left), float(bottom), float(top)};
        plt_draw_axes(drawn);
        plt_draw_sv_legend(drawn);
    }
    draw_traces_side_by_side(list, n);
}

void plt_draw_axes(plot* drawn)
{
    plt_draw_frame(drawn);
    plt_draw_major_ticks(drawn);
    const int th = textheight("X");
    draw_time_title(drawn, th);
    draw_distance_title(drawn, th);
}

void plt_draw_major_ticks(plot* drawn)
{
    const box_map map = plt_box_map(drawn->screen_box, drawn->world_box);
    draw_time_ticks(drawn, map);
    draw_distance_ticks(drawn, map, textheight("X"));
}

void plt_draw_frame(plot* drawn)
{
    const box& s = drawn->screen_box;
    const box_map map = plt_box_map(s, drawn->world_box);
    plt_move_to(s.x_max, s.y_max);
    plt_line_to(s.x_max, s.y_min);
    plt_line_to(s.x_min, s.y_min);
    plt_line_to(s.x_min, s.y_max);
    plt_line_to(s.x_max, s.y_max);

    float tick_length = float((double(s.x_max) - s.x_min) * 0.1);
    if (tick_length > 10.0f)
        tick_length = 10.0f;

    const axis& time = drawn->time_axis;
    const float time_factor = display_factor(time);
    const tick_range time_ticks =
        native_ticks(time.minor_first, time.minor_step, time.minor_last, time_factor);
    walk_ticks(time_ticks.first, time_ticks.step, time_ticks.end, [&](float v) {
        const float px = float(double(map.x_from_x) * v + map.x_offset);
        plt_move_to(px, s.y_max);
        plt_line_to(px, float(double(s.y_max) - tick_length));
    });

    const axis& distance = drawn->distance_axis;
    const float distance_factor = display_factor(distance);
    const tick_range distance_ticks =
        native_ticks(distance.minor_first, distance.minor_step, distance.minor_last, distance_factor);
    walk_ticks(distance_ticks.first, distance_ticks.step, distance_ticks.end, [&](float v) {
        const float py = float(double(map.y_from_y) * v + map.y_offset);
        plt_move_to(s.x_min, py);
        plt_line_to(float(double(s.x_min) + tick_length), py);
    });
}

std::int16_t plt_label_width(plot* measured)
{
    const axis& distance = measured->distance_axis;
    std::int16_t widest = 0;
    walk_ticks(distance.major_first, distance.major_step, distance.major_last, [&](float v) {
        char label[label_capacity];
        format_label(label, distance, double(v));
        const std::int16_t width = plt_text_width(label);
        if (width > widest)
            widest = width;
    });
    return widest;
}
