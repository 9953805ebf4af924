#include "plot/screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "io/axis_ticks.h"
#include "io/clock_ticks.h"
#include "io/gps_time.h"
#include "platform/graphics.h"
#include "plot/flags.h"
#include "plot/legend.h"
#include "plot/primitives.h"
#include "plot/trace_threads.h"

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

// Display values v stand at v x factor + origin in native units; the origin is
// 0 but on a clock axis.
tick_range native_ticks(float first, float step, float last, float factor, float origin)
{
    tick_range range;
    range.first = float(double(first) * factor + origin);
    range.step = float(double(step) * factor);
    range.end = float(double(last) * factor + origin + double(range.step) * 0.01);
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

// The label of the time tick at native value v: the clock time on a clock
// axis, else the value in the display unit, formatted by the label format.
void format_time_label(char* label, const axis& time, float v, float step, float factor)
{
    if (time.clock == 1)
        plt_clock_label(time, plt_clock_tick(time, v), label);
    else
        format_label(label, time, label_value(v, step, factor));
}

// On a clock axis, the day whose 0 h is the tick at native value v, when that
// is a day after the first shown one (whose date the title gives).
bool new_day_at(const axis& time, float v, std::int32_t* day)
{
    if (time.clock != 1)
        return false;
    const double second = plt_clock_tick(time, v);
    const double days = std::floor(second / seconds_per_day);
    const double new_day = time.clock_day + days;
    if (second <= 0 || second != days * seconds_per_day || !(new_day <= INT32_MAX))
        return false;
    *day = static_cast<std::int32_t>(new_day);
    return true;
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

// Clock ticks at round times often stand at a panel's edges: a clock label
// centred there that would run off the screen is left out rather than cut.
bool label_on_screen(const axis& time, float px, const char* label)
{
    if (time.clock != 1)
        return true;
    const double left = px - plt_text_width(label) / 2.0;
    return left >= 0 && left + plt_text_width(label) <= getmaxx() + 1.0;
}

// The row of the time axis' title, which also holds the dates of the day
// boundaries under their ticks.
double title_row(const box& s, int text_height)
{
    return double(s.y_max) + 3.0 + text_height + 5.0;
}

// Calls each(px, v) for every major tick of the time axis.
template <typename Each>
void walk_time_ticks(const plot* drawn, const box_map& map, Each each)
{
    const axis& time = drawn->time_axis;
    const tick_range range = native_ticks(time.major_first, time.major_step, time.major_last,
                                          display_factor(time), time.origin);
    walk_ticks(range.first, range.step, range.end, [&](float v) {
        each(float(double(map.x_from_x) * v + map.x_offset), v);
    });
}

// The time axis' title: its name and display unit, and on a clock axis the
// date of the first shown day after them.
void format_time_title(const axis& time, char* title)
{
    const int length =
        std::snprintf(title, title_capacity, "%s [%s]", time.name, time.units[time.display_unit].name);
    if (time.clock == 1 && length > 0 && length + 1 + gps_text_capacity <= title_capacity) {
        title[length] = ' ';
        io_date_text(time.clock_day, title + length + 1);
    }
}

// The columns (left, right) of every day boundary's date.
struct date_span {
    double left;
    double right;
};

std::vector<date_span> date_spans(const plot* drawn)
{
    std::vector<date_span> spans;
    const box_map map = plt_box_map(drawn->screen_box, drawn->world_box);
    walk_time_ticks(drawn, map, [&](float px, float v) {
        std::int32_t day = 0;
        if (!new_day_at(drawn->time_axis, v, &day))
            return;
        char date[gps_text_capacity];
        io_date_text(day, date);
        const double left = px - plt_text_width(date) / 2.0;
        if (label_on_screen(drawn->time_axis, px, date))
            spans.push_back(date_span{left, left + plt_text_width(date)});
    });
    return spans;
}

// True when the columns of a date come within a character's width of the title's.
bool near_title(const date_span& date, double title_left, int title_width)
{
    const double gap = clock_character_width;
    return date.left < title_left + title_width + gap && title_left < date.right + gap;
}

// Where the time axis' title starts: centred under the panel. On a clock axis
// whose centre a date takes, from the panel's left edge, or ending at its
// right edge, or just after one of the dates, whichever first keeps clear of
// every date; centred when none does (the dates under it are then left out).
double time_title_left(const plot* drawn, int title_width, const std::vector<date_span>& dates)
{
    const box& s = drawn->screen_box;
    const double centred = s.x_min + (double(s.x_max) - s.x_min) / 2.0 - title_width / 2.0;
    if (dates.empty())
        return centred;
    std::vector<double> candidates = {centred, s.x_min, double(s.x_max) - title_width};
    for (const date_span& date : dates)
        candidates.push_back(date.right + clock_character_width);
    for (const double left : candidates) {
        bool clear = left >= s.x_min && left + title_width <= s.x_max;
        for (const date_span& date : dates)
            clear = clear && !near_title(date, left, title_width);
        if (clear)
            return left;
    }
    return centred;
}

void draw_time_ticks(const plot* drawn, const box_map& map, int text_height)
{
    const box& s = drawn->screen_box;
    const axis& time = drawn->time_axis;
    const float factor = display_factor(time);
    const float step = float(double(time.major_step) * factor);
    // The title wins over a date it would cover.
    int title_width = 0;
    double title_left = 0;
    if (time.clock == 1) {
        char title[title_capacity];
        format_time_title(time, title);
        title_width = plt_text_width(title);
        title_left = time_title_left(drawn, title_width, date_spans(drawn));
    }
    walk_time_ticks(drawn, map, [&](float px, float v) {
        plt_move_to(px, s.y_max);
        plt_line_to(px, float(double(s.y_max) + 2.0));
        char label[label_capacity];
        format_time_label(label, time, v, step, factor);
        remove_blanks(label);
        if (label_on_screen(time, px, label))
            write_text(px - plt_text_width(label) / 2.0, double(s.y_max) + 3.0, label);
        std::int32_t day = 0;
        if (new_day_at(time, v, &day)) {
            io_date_text(day, label);
            const double left = px - plt_text_width(label) / 2.0;
            const date_span date = {left, left + plt_text_width(label)};
            if (label_on_screen(time, px, label) && !near_title(date, title_left, title_width))
                write_text(left, title_row(s, text_height), label);
        }
    });
}

void draw_time_title(const plot* drawn, int text_height)
{
    char title[title_capacity];
    format_time_title(drawn->time_axis, title);
    const int width = plt_text_width(title);
    const std::vector<date_span> dates =
        drawn->time_axis.clock == 1 ? date_spans(drawn) : std::vector<date_span>{};
    write_text(time_title_left(drawn, width, dates), title_row(drawn->screen_box, text_height), title);
}

void draw_distance_ticks(const plot* drawn, const box_map& map, int text_height)
{
    const box& s = drawn->screen_box;
    const axis& distance = drawn->distance_axis;
    const float factor = display_factor(distance);
    const tick_range range =
        native_ticks(distance.major_first, distance.major_step, distance.major_last, factor, distance.origin);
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

// The status line's text, or the key list for null.
void write_status(const char* text)
{
    char keys[status_capacity];
    if (text == nullptr) {
        std::snprintf(keys, sizeof keys,
                      "VER %s: (N)ext (P)rev (F)irst (L)ast (A)ll (M)arks (D)ump PS (Q)uit", version_date);
        text = keys;
    }
    outtextxy(2, getmaxy() - 2 - textheight("X"), text);
}

}  // namespace

void plt_draw_status(plot_list list, const char* text)
{
    const int saved_colour = getcolor();
    // The strip from the status text's top row down to the screen's white
    // border, inside it; what the panels write into it (the lowest distance
    // titles, flags of points off their panel) is written again over the new
    // text, as a whole screen draws it after the status line.
    plt_set_colour(background_colour);
    const pixel_box strip = {static_cast<std::int16_t>(getmaxx() - 1), 1, static_cast<std::int16_t>(getmaxy() - 1),
                             static_cast<std::int16_t>(getmaxy() - 2 - textheight("X"))};
    plt_fill_box(strip, background_colour);
    plt_set_colour(foreground_colour);
    write_status(text);
    const std::int16_t n = plot_list_count(list);
    bool flags_outside = false;
    for (int i = 0; i < n; ++i) {
        draw_distance_title(list[i], textheight("X"));
        flags_outside = flags_outside || !plt_flags_inside_panel(list[i]);
    }
    if (flags_outside)
        plt_draw_flags(list);
    plt_set_colour(static_cast<std::int16_t>(saved_colour));
}

void plt_draw_screen(plot_list list, const plot_view& view)
{
    plt_apply_view(list, view);
    const std::int16_t n = plot_list_count(list);
    plt_set_colour(foreground_colour);
    plt_set_background(background_colour);
    const pixel_box screen = {static_cast<std::int16_t>(getmaxx()), 0,
                              static_cast<std::int16_t>(getmaxy()), 0};
    plt_fill_box(screen, background_colour);

    const std::int16_t th = static_cast<std::int16_t>(textheight("X"));
    write_status(nullptr);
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
        // Clock steps are chosen for the panel's width, known only now.
        if (drawn->time_axis.clock == 1)
            plt_axis_ticks(drawn, TIME_AXIS);
        plt_draw_axes(drawn);
        plt_draw_sv_legend(drawn, view);
    }
    plt_draw_traces_side_by_side(list, n, view);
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
    draw_time_ticks(drawn, map, textheight("X"));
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
        native_ticks(time.minor_first, time.minor_step, time.minor_last, time_factor, time.origin);
    walk_ticks(time_ticks.first, time_ticks.step, time_ticks.end, [&](float v) {
        const float px = float(double(map.x_from_x) * v + map.x_offset);
        plt_move_to(px, s.y_max);
        plt_line_to(px, float(double(s.y_max) - tick_length));
    });

    const axis& distance = drawn->distance_axis;
    const float distance_factor = display_factor(distance);
    const tick_range distance_ticks =
        native_ticks(distance.minor_first, distance.minor_step, distance.minor_last, distance_factor,
                     distance.origin);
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
