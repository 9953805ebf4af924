#include "driver/zoom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "io/gps_time.h"
#include "io/number_scan.h"
#include "io/options.h"

namespace {

// One wheel notch halves or doubles the span.
constexpr double wheel_factor = 0.5;
// A press and release fewer columns apart than this are a click, not a drag.
constexpr int smallest_drag = 3;

plot_view everything(const plot_view& view)
{
    plot_view changed = view;
    changed.zoomed = 0;
    changed.by_time = 0;
    changed.first = changed.last = 0.0;
    return changed;
}

// How spans are counted: in epochs, or in GPS seconds where the panels that
// know their times share one time span (-XTOGETHER).
struct span_units {
    std::int16_t by_time;  // 1: GPS seconds since MJD 0; 0: epochs
    double smallest;       // the narrowest span: 2 epochs, of the finest sampled file by time
};

span_units units_of(plot_list list)
{
    span_units units{0, smallest_span};
    const std::int16_t n = plot_list_count(list);
    for (int i = 0; x_together == 1 && i < n; ++i) {
        if (!io_knows_times(list[i]))
            continue;
        const double smallest = smallest_span * list[i]->sample_interval;
        units.smallest = units.by_time == 0 ? smallest : std::min(units.smallest, smallest);
        units.by_time = 1;
    }
    return units;
}

// The view showing first..last, which already lies in the data and is at
// least the smallest span wide unless the data is narrower. A span of epochs
// is kept in floats, as the world box holds it.
plot_view showing(const plot_view& view, const span_units& units, double first, double last, double data_first,
                  double data_last)
{
    if (first <= data_first && last >= data_last)
        return everything(view);
    plot_view changed = view;
    changed.zoomed = 1;
    changed.by_time = units.by_time;
    changed.first = units.by_time != 0 ? first : double(float(first));
    changed.last = units.by_time != 0 ? last : double(float(last));
    return changed;
}

// The span moved (not narrowed) into the data.
void move_into(double* first, double* last, double data_first, double data_last)
{
    const double width = *last - *first;
    if (width >= data_last - data_first) {
        *first = data_first;
        *last = data_last;
    } else if (*first < data_first) {
        *first = data_first;
        *last = data_first + width;
    } else if (*last > data_last) {
        *last = data_last;
        *first = data_last - width;
    }
}

// The span scaled by factor about the epoch about, which keeps its place on
// the screen; never narrower than smallest_span, and no narrower at all when
// it already is that narrow.
plot_view scaled(plot_list list, const plot_view& view, double factor, double about)
{
    const span_units units = units_of(list);
    double first = 0.0, last = 0.0, data_first = 0.0, data_last = 0.0;
    zoom_shown_span(list, view, &first, &last);
    zoom_shown_span(list, whole_view, &data_first, &data_last);
    const double width = last - first;
    double new_width = width * factor;
    if (factor < 1.0 && new_width < units.smallest) {
        if (width <= units.smallest)
            return view;
        new_width = units.smallest;
    }
    const double part = width > 0.0 ? (about - first) / width : 0.5;
    double new_first = about - part * new_width;
    double new_last = new_first + new_width;
    move_into(&new_first, &new_last, data_first, data_last);
    return showing(view, units, new_first, new_last, data_first, data_last);
}

plot_view panned(plot_list list, const plot_view& view, double halves)
{
    if (view.zoomed == 0)
        return view;
    double first = 0.0, last = 0.0, data_first = 0.0, data_last = 0.0;
    zoom_shown_span(list, view, &first, &last);
    zoom_shown_span(list, whole_view, &data_first, &data_last);
    const double shift = (last - first) / 2.0 * halves;
    first += shift;
    last += shift;
    move_into(&first, &last, data_first, data_last);
    return showing(view, units_of(list), first, last, data_first, data_last);
}

// The panel under a screen pixel, or -1.
int panel_at(plot_list list, int x, int y)
{
    const std::int16_t n = plot_list_count(list);
    for (int i = 0; i < n; ++i) {
        const box& s = list[i]->screen_box;
        if (x >= s.x_min && x <= s.x_max && y >= s.y_min && y <= s.y_max)
            return i;
    }
    return -1;
}

// Where a column of a panel stands in the span, within the panel's span: its
// epoch, or its GPS time. False for a panel without times in a span of times.
bool span_at(plot_list list, const plot* shown, int x, double* at)
{
    const box& s = shown->screen_box;
    const box& w = shown->world_box;
    const double columns = double(s.x_max) - s.x_min;
    const double part = columns > 0.0 ? std::clamp((x - double(s.x_min)) / columns, 0.0, 1.0) : 0.5;
    const double epoch = w.x_min + part * (double(w.x_max) - w.x_min);
    if (units_of(list).by_time == 0) {
        *at = epoch;
        return true;
    }
    if (!io_knows_times(shown))
        return false;
    *at = io_epoch_time(shown, epoch);
    return true;
}

bool change(plot_view* view, const plot_view& changed)
{
    const bool differs = changed.zoomed != view->zoomed || changed.fit != view->fit || changed.by_time != view->by_time ||
                         (changed.zoomed != 0 && (changed.first != view->first || changed.last != view->last));
    *view = changed;
    return differs;
}

// A plain decimal number of 1 to 15 digits ending where the text ends or
// at the given character; *end is where it ended.
bool read_number(const char* text, char ending, double* value, const char** end)
{
    const io_plain_number number = io_scan_plain(text);
    if (number.digits == 0 || number.digits > 15 || number.negative || (*number.end != '\0' && *number.end != ending))
        return false;
    *value = io_plain_value(number);
    *end = number.end;
    return true;
}

// A clock time hh:mm or hh:mm:ss as seconds from 0 h: whole hours and minutes,
// minutes and seconds below 60.
bool read_clock(const char* text, double* seconds)
{
    double hours = 0, minutes = 0, rest = 0;
    const char* c = text;
    if (!read_number(c, ':', &hours, &c) || *c != ':' || !read_number(c + 1, ':', &minutes, &c) || minutes >= 60 ||
        hours != std::floor(hours) || minutes != std::floor(minutes))
        return false;
    if (*c == ':' && (!read_number(c + 1, '\0', &rest, &c) || rest >= 60))
        return false;
    *seconds = hours * 3600 + minutes * 60 + rest;
    return true;
}

// The first plot that knows its times, or null.
const plot* first_timed(plot_list list)
{
    const std::int16_t n = plot_list_count(list);
    for (int i = 0; i < n; ++i)
        if (io_knows_times(list[i]))
            return list[i];
    return nullptr;
}

// A bound of -T in span units: epochs as a plain decimal number, or with
// -TIME a clock time of the first day of the first plot that knows its times.
bool read_bound(plot_list list, const span_units& units, const char* text, double* value)
{
    if (text == nullptr)
        return false;
    const plot* timed = first_timed(list);
    const char* end = nullptr;
    if (clock_time == 1 && std::strchr(text, ':') != nullptr) {
        double seconds = 0;
        if (timed == nullptr || !read_clock(text, &seconds))
            return false;
        const double instant = timed->time_axis.clock_day * seconds_per_day + seconds;
        *value = units.by_time != 0 ? instant : io_time_epoch(timed, instant);
        return true;
    }
    double epoch = 0;
    if (!read_number(text[0] == '-' ? text + 1 : text, '\0', &epoch, &end))
        return false;
    if (text[0] == '-')
        epoch = -epoch;
    *value = units.by_time != 0 ? io_epoch_time(timed, epoch) : epoch;
    return true;
}

}  // namespace

void zoom_shown_span(plot_list list, const plot_view& view, double* first, double* last)
{
    if (view.zoomed != 0) {
        *first = view.first;
        *last = view.last;
        return;
    }
    plt_data_span(list, units_of(list).by_time, first, last);
}

plot_view zoom_span_view(plot_list list, const plot_view& view, double first, double last)
{
    if (last < first)
        std::swap(first, last);
    const span_units units = units_of(list);
    double data_first = 0.0, data_last = 0.0;
    zoom_shown_span(list, whole_view, &data_first, &data_last);
    if (last - first < units.smallest) {
        const double middle = (first + last) / 2.0;
        first = middle - units.smallest / 2.0;
        last = middle + units.smallest / 2.0;
    }
    move_into(&first, &last, data_first, data_last);
    return showing(view, units, first, last, data_first, data_last);
}

bool zoom_key_view(plot_list list, const plot_view& view, int key, plot_view* changed)
{
    double first = 0.0, last = 0.0;
    zoom_shown_span(list, view, &first, &last);
    const double middle = (first + last) / 2.0;
    switch (key) {
    case '+':
    case '=':
        *changed = scaled(list, view, 0.5, middle);
        return true;
    case '-':
        *changed = scaled(list, view, 2.0, middle);
        return true;
    case '<':
    case ',':
        *changed = panned(list, view, -1.0);
        return true;
    case '>':
    case '.':
        *changed = panned(list, view, 1.0);
        return true;
    case '0':
        *changed = everything(view);
        return true;
    case 'Y':
    case 'y':
        *changed = view;
        changed->fit = view.fit == 0 ? 1 : 0;
        return true;
    default:
        return false;
    }
}

bool zoom_pointer_event(plot_list list, const pointer_event& event, zoom_drag* drag, plot_view* view)
{
    const int panel = panel_at(list, event.x, event.y);
    switch (event.action) {
    case POINTER_PRESS:
        if (event.button == POINTER_BUTTON_RIGHT)
            return change(view, everything(*view));
        if (event.button == POINTER_BUTTON_LEFT && panel >= 0) {
            drag->panel = static_cast<std::int16_t>(panel);
            drag->from = event.x;
        }
        return false;
    case POINTER_DOUBLE_CLICK:
        plt_hide_drag_frame(&drag->frame);
        drag->panel = -1;
        return change(view, everything(*view));
    case POINTER_MOVE:
        if (drag->panel >= 0)
            plt_show_drag_frame(&drag->frame, list[drag->panel], drag->from, event.x);
        return false;
    case POINTER_RELEASE: {
        if (event.button != POINTER_BUTTON_LEFT || drag->panel < 0)
            return false;
        plt_hide_drag_frame(&drag->frame);
        const plot* dragged = list[drag->panel];
        const int from = drag->from;
        drag->panel = -1;
        double first = 0, last = 0;
        if (std::abs(event.x - from) < smallest_drag || !span_at(list, dragged, from, &first) ||
            !span_at(list, dragged, event.x, &last))
            return false;
        return change(view, zoom_span_view(list, *view, first, last));
    }
    case POINTER_WHEEL: {
        double about = 0;
        if (panel < 0 || event.wheel_steps == 0 || !span_at(list, list[panel], event.x, &about))
            return false;
        return change(view, scaled(list, *view, std::pow(wheel_factor, event.wheel_steps), about));
    }
    default:
        return false;
    }
}

plot_view zoom_start_span(plot_list list, const plot_view& view, const char* from, const char* to)
{
    const span_units units = units_of(list);
    double first = 0.0, last = 0.0, data_first = 0.0, data_last = 0.0;
    zoom_shown_span(list, whole_view, &data_first, &data_last);
    if (!read_bound(list, units, from, &first) || !read_bound(list, units, to, &last) || !(first < last) ||
        last < data_first ||
        first > data_last) {
        std::printf("-T value of %s %s is bad, value unchanged\n", from != nullptr ? from : "",
                    to != nullptr ? to : "");
        return view;
    }
    return zoom_span_view(list, view, std::max(first, data_first), std::min(last, data_last));
}
