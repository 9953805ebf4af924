#include "driver/zoom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "io/number_scan.h"

namespace {

// One wheel notch halves or doubles the span.
constexpr double wheel_factor = 0.5;
// A press and release fewer columns apart than this are a click, not a drag.
constexpr int smallest_drag = 3;

// The view showing first..last, which already lies in the data and is at
// least smallest_span wide unless the data is narrower.
plot_view showing(const plot_view& view, double first, double last, double data_first, double data_last)
{
    plot_view changed = view;
    if (first <= data_first && last >= data_last) {
        changed.zoomed = 0;
        changed.first = changed.last = 0.0f;
        return changed;
    }
    changed.zoomed = 1;
    changed.first = float(first);
    changed.last = float(last);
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
    double first = 0.0, last = 0.0, data_first = 0.0, data_last = 0.0;
    zoom_shown_span(list, view, &first, &last);
    zoom_shown_span(list, whole_view, &data_first, &data_last);
    const double width = last - first;
    double new_width = width * factor;
    if (factor < 1.0 && new_width < smallest_span) {
        if (width <= smallest_span)
            return view;
        new_width = smallest_span;
    }
    const double part = width > 0.0 ? (about - first) / width : 0.5;
    double new_first = about - part * new_width;
    double new_last = new_first + new_width;
    move_into(&new_first, &new_last, data_first, data_last);
    return showing(view, new_first, new_last, data_first, data_last);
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
    return showing(view, first, last, data_first, data_last);
}

plot_view everything(const plot_view& view)
{
    plot_view changed = view;
    changed.zoomed = 0;
    changed.first = changed.last = 0.0f;
    return changed;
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

// The epoch shown at a column of a panel, within the panel's span.
double epoch_at(const plot* shown, int x)
{
    const box& s = shown->screen_box;
    const box& w = shown->world_box;
    const double columns = double(s.x_max) - s.x_min;
    const double part = columns > 0.0 ? std::clamp((x - double(s.x_min)) / columns, 0.0, 1.0) : 0.5;
    return w.x_min + part * (double(w.x_max) - w.x_min);
}

bool change(plot_view* view, const plot_view& changed)
{
    const bool differs = changed.zoomed != view->zoomed || changed.fit != view->fit ||
                         (changed.zoomed != 0 && (changed.first != view->first || changed.last != view->last));
    *view = changed;
    return differs;
}

// A bound of -T: a plain decimal number and nothing else.
bool read_bound(const char* text, double* value)
{
    if (text == nullptr)
        return false;
    const io_plain_number number = io_scan_plain(text);
    if (number.digits == 0 || number.digits > 15 || *number.end != '\0')
        return false;
    *value = io_plain_value(number);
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
    float data_first = 0.0f, data_last = 0.0f;
    plt_data_span(list, &data_first, &data_last);
    *first = data_first;
    *last = data_last;
}

plot_view zoom_span_view(plot_list list, const plot_view& view, double first, double last)
{
    if (last < first)
        std::swap(first, last);
    double data_first = 0.0, data_last = 0.0;
    zoom_shown_span(list, whole_view, &data_first, &data_last);
    if (last - first < smallest_span) {
        const double middle = (first + last) / 2.0;
        first = middle - smallest_span / 2.0;
        last = middle + smallest_span / 2.0;
    }
    move_into(&first, &last, data_first, data_last);
    return showing(view, first, last, data_first, data_last);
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
        if (std::abs(event.x - from) < smallest_drag)
            return false;
        return change(view, zoom_span_view(list, *view, epoch_at(dragged, from), epoch_at(dragged, event.x)));
    }
    case POINTER_WHEEL:
        if (panel < 0 || event.wheel_steps == 0)
            return false;
        return change(view, scaled(list, *view, std::pow(wheel_factor, event.wheel_steps),
                                   epoch_at(list[panel], event.x)));
    default:
        return false;
    }
}

plot_view zoom_start_span(plot_list list, const plot_view& view, const char* from, const char* to)
{
    double first = 0.0, last = 0.0, data_first = 0.0, data_last = 0.0;
    zoom_shown_span(list, whole_view, &data_first, &data_last);
    if (!read_bound(from, &first) || !read_bound(to, &last) || !(first < last) || last < data_first ||
        first > data_last) {
        std::printf("-T value of %s %s is bad, value unchanged\n", from != nullptr ? from : "",
                    to != nullptr ? to : "");
        return view;
    }
    return zoom_span_view(list, view, std::max(first, data_first), std::min(last, data_last));
}
