#include "plot/view.h"

#include <algorithm>

#include "io/axis_ticks.h"
#include "io/options.h"

namespace {

// The index of the first point at or after epoch t: the points of a trace
// come in rising epochs, as the file's epochs do.
int first_point_from(const trace_header& trace, float t)
{
    return static_cast<int>(std::lower_bound(trace.x, trace.x + trace.point_count, t) - trace.x);
}

// The distances of the shown traces' points within the epochs first to last,
// widened into *low and *high; false when there is none.
bool points_in_view(const plot* viewed, float first, float last, float* low, float* high)
{
    bool found = false;
    for (int t = 0; t < viewed->trace_count; ++t) {
        const trace_header& trace = viewed->traces[t];
        if (trace.shown == 0)
            continue;
        for (int i = first_point_from(trace, first); i < trace.point_count && trace.x[i] <= last; ++i) {
            const float y = trace.y[i];
            if (!(y == y))  // a NaN mean stands nowhere
                continue;
            if (!found || y < *low)
                *low = y;
            if (!found || y > *high)
                *high = y;
            found = true;
        }
    }
    return found;
}

// Keeps the whole data range before the first other view changes world_box.
void remember_data(plot* viewed)
{
    if (viewed->viewed == 0) {
        viewed->data_box = viewed->world_box;
        viewed->viewed = 1;
    }
}

void set_distances(plot* viewed, float low, float high)
{
    plt_widen_range(&low, &high);
    viewed->world_box.y_max = high;
    viewed->world_box.y_min = low;
}

}  // namespace

void plt_data_span(plot_list list, float* first, float* last)
{
    const std::int16_t n = plot_list_count(list);
    for (int i = 0; i < n; ++i) {
        const box& whole = list[i]->viewed != 0 ? list[i]->data_box : list[i]->world_box;
        if (i == 0 || whole.x_min < *first)
            *first = whole.x_min;
        if (i == 0 || whole.x_max > *last)
            *last = whole.x_max;
    }
    if (n == 0)
        *first = *last = 0.0f;
}

void plt_apply_view(plot_list list, const plot_view& view)
{
    const std::int16_t n = plot_list_count(list);
    const bool whole = view.zoomed == 0 && view.fit == 0;
    for (int i = 0; i < n; ++i) {
        plot* viewed = list[i];
        if (whole && viewed->viewed == 0)
            continue;
        remember_data(viewed);
        const box before = viewed->world_box;
        viewed->world_box = viewed->data_box;
        // A fitted view without points keeps the distances it showed last.
        if (view.fit != 0) {
            viewed->world_box.y_max = before.y_max;
            viewed->world_box.y_min = before.y_min;
        }
        if (view.zoomed != 0) {
            viewed->world_box.x_min = view.first;
            viewed->world_box.x_max = view.last;
        }
    }
    if (view.fit != 0) {
        float together_low = 0.0f, together_high = 0.0f;
        bool together_found = false;
        for (int i = 0; i < n; ++i) {
            plot* viewed = list[i];
            float low = 0.0f, high = 0.0f;
            if (!points_in_view(viewed, viewed->world_box.x_min, viewed->world_box.x_max, &low, &high))
                continue;
            if (y_together != 1)
                set_distances(viewed, low, high);
            together_low = together_found ? std::min(together_low, low) : low;
            together_high = together_found ? std::max(together_high, high) : high;
            together_found = true;
        }
        for (int i = 0; y_together == 1 && together_found && i < n; ++i)
            set_distances(list[i], together_low, together_high);
    }
    for (int i = 0; i < n; ++i) {
        plot* viewed = list[i];
        if (whole && viewed->viewed == 0)
            continue;
        plt_axis_ticks(viewed, TIME_AXIS);
        plt_axis_ticks(viewed, DISTANCE_AXIS);
        if (whole)
            viewed->viewed = 0;
    }
}
