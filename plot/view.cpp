#include "plot/view.h"

#include <algorithm>

#include "io/axis_ticks.h"
#include "io/gps_time.h"
#include "io/labelled_alloc.h"
#include "io/options.h"
#include "plot/epoch_search.h"

namespace {

// Four floats as the compiler's vector type, for the scan below.
typedef float float4 __attribute__((vector_size(16)));

// The smallest and largest of count values, NaNs passed over (a NaN mean
// stands nowhere); false when every value is NaN or there is none. NOTE:
// four lanes at a time, as a fit scans every point in view (make bench: the
// fit of a 1 Hz day, 59 ms to 36 ms).
bool value_range(const float* ys, int count, float* low, float* high)
{
    const float infinity = __builtin_inff();
    float4 lows = {infinity, infinity, infinity, infinity};
    float4 highs = -lows;
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        float4 v;
        __builtin_memcpy(&v, ys + i, sizeof v);
        lows = v < lows ? v : lows;
        highs = v > highs ? v : highs;
    }
    float lo = infinity, hi = -infinity;
    for (int lane = 0; lane < 4; ++lane) {
        lo = lows[lane] < lo ? lows[lane] : lo;
        hi = highs[lane] > hi ? highs[lane] : hi;
    }
    for (; i < count; ++i) {
        lo = ys[i] < lo ? ys[i] : lo;
        hi = ys[i] > hi ? ys[i] : hi;
    }
    // Nothing but NaNs leaves the start values crossed.
    const bool found = lo <= hi;
    if (found) {
        *low = lo;
        *high = hi;
    }
    return found;
}

// The points of one block of a plot's y_ranges.
constexpr int block_points = 256;

// Plots of fewer points are fitted by scanning them alone.
constexpr std::int64_t fewest_summed_points = 64 * block_points;

int block_count(const trace_header& trace)
{
    return (trace.point_count + block_points - 1) / block_points;
}

// The plot's y_ranges, made afresh when its traces' points changed; null
// for a plot too small to need them. NOTE: a fit reads every block's lowest
// and highest y instead of every point in view (make bench, the fit of four
// panels of 30 SVs: of a 1 Hz day 23 million instructions to 1.6 million).
const float* block_ranges(plot* viewed)
{
    std::int64_t points = 0, blocks = 0;
    for (int t = 0; t < viewed->trace_count; ++t) {
        points += viewed->traces[t].point_count;
        blocks += block_count(viewed->traces[t]);
    }
    if (points < fewest_summed_points)
        return nullptr;
    if (viewed->y_ranges != nullptr && viewed->y_ranges_points == points)
        return viewed->y_ranges;
    labelled_free(viewed->y_ranges);
    viewed->y_ranges = static_cast<float*>(labelled_calloc_big(std::size_t(2 * blocks), sizeof(float), "y ranges"));
    viewed->y_ranges_points = points;
    float* range = viewed->y_ranges;
    for (int t = 0; t < viewed->trace_count; ++t) {
        const trace_header& trace = viewed->traces[t];
        for (int from = 0; from < trace.point_count; from += block_points, range += 2) {
            // A block of NaNs only is left crossed, lowest above highest.
            range[0] = __builtin_inff();
            range[1] = -__builtin_inff();
            value_range(trace.y + from, std::min(block_points, trace.point_count - from), &range[0], &range[1]);
        }
    }
    return viewed->y_ranges;
}

// The distances of points from to to of a trace, widened into *low and
// *high, from the trace's block ranges where whole blocks lie between.
bool span_range(const trace_header& trace, const float* ranges, int from, int to, float* low, float* high)
{
    const int first_block = (from + block_points - 1) / block_points, end_block = to / block_points;
    if (ranges == nullptr || first_block >= end_block)
        return value_range(trace.y + from, to - from, low, high);
    float lo = 0.0f, hi = 0.0f;
    bool found = value_range(trace.y + from, first_block * block_points - from, &lo, &hi);
    for (int b = first_block; b < end_block; ++b) {
        const float block_low = ranges[2 * b], block_high = ranges[2 * b + 1];
        if (!(block_low <= block_high))
            continue;
        lo = !found || block_low < lo ? block_low : lo;
        hi = !found || block_high > hi ? block_high : hi;
        found = true;
    }
    float tail_low = 0.0f, tail_high = 0.0f;
    if (value_range(trace.y + end_block * block_points, to - end_block * block_points, &tail_low, &tail_high)) {
        lo = !found || tail_low < lo ? tail_low : lo;
        hi = !found || tail_high > hi ? tail_high : hi;
        found = true;
    }
    if (found) {
        *low = lo;
        *high = hi;
    }
    return found;
}

// The distances of the shown traces' points within the epochs first to last,
// widened into *low and *high; false when there is none.
bool points_in_view(plot* viewed, float first, float last, float* low, float* high)
{
    const float* ranges = block_ranges(viewed);
    bool found = false;
    for (int t = 0; t < viewed->trace_count; ++t) {
        const trace_header& trace = viewed->traces[t];
        const float* trace_ranges = ranges;
        if (ranges != nullptr)
            ranges += 2 * block_count(trace);
        if (trace.shown == 0)
            continue;
        int from = 0, to = 0;
        plt_epochs_in_span(trace.x, trace.point_count, first, last, &from, &to);
        float lo = 0.0f, hi = 0.0f;
        if (!span_range(trace, trace_ranges, from, to, &lo, &hi))
            continue;
        *low = found ? std::min(*low, lo) : lo;
        *high = found ? std::max(*high, hi) : hi;
        found = true;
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
    plt_usable_range(&low, &high);
    viewed->world_box.y_max = high;
    viewed->world_box.y_min = low;
}

}  // namespace

void plt_data_span(plot_list list, std::int16_t by_time, double* first, double* last)
{
    const std::int16_t n = plot_list_count(list);
    bool met = false;
    *first = *last = 0.0;
    for (int i = 0; i < n; ++i) {
        const plot* spanned = list[i];
        if (by_time != 0 && !io_knows_times(spanned))
            continue;
        const box& whole = spanned->viewed != 0 ? spanned->data_box : spanned->world_box;
        const double low = by_time != 0 ? io_epoch_time(spanned, whole.x_min) : whole.x_min;
        const double high = by_time != 0 ? io_epoch_time(spanned, whole.x_max) : whole.x_max;
        if (!met || low < *first)
            *first = low;
        if (!met || high > *last)
            *last = high;
        met = true;
    }
}

namespace {

// The plot's world box as the view shows it, before any fit: its whole data,
// the view's span in time, and while fitting the distances it showed last
// (a view without points keeps them).
void show_span(plot* viewed, const plot_view& view)
{
    remember_data(viewed);
    const box before = viewed->world_box;
    viewed->world_box = viewed->data_box;
    if (view.fit != 0) {
        viewed->world_box.y_max = before.y_max;
        viewed->world_box.y_min = before.y_min;
    }
    if (view.zoomed == 0)
        return;
    if (view.by_time == 0) {
        viewed->world_box.x_min = float(view.first);
        viewed->world_box.x_max = float(view.last);
    } else if (io_knows_times(viewed)) {
        float first = float(io_time_epoch(viewed, view.first));
        float last = float(io_time_epoch(viewed, view.last));
        plt_usable_range(&first, &last);
        viewed->world_box.x_min = first;
        viewed->world_box.x_max = last;
    }
}

// Each plot's distances fitted to its points in view, or with -YTOGETHER
// every plot's to all their points in view.
void fit_distances(plot_list list, std::int16_t n)
{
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

}  // namespace

void plt_apply_view(plot_list list, const plot_view& view)
{
    const std::int16_t n = plot_list_count(list);
    // The whole view leaves alone the plots that never showed another.
    const bool whole = view.zoomed == 0 && view.fit == 0;
    for (int i = 0; i < n; ++i)
        if (!whole || list[i]->viewed != 0)
            show_span(list[i], view);
    if (view.fit != 0)
        fit_distances(list, n);
    for (int i = 0; i < n; ++i) {
        plot* viewed = list[i];
        if (viewed->viewed == 0)
            continue;
        plt_axis_ticks(viewed, TIME_AXIS);
        plt_axis_ticks(viewed, DISTANCE_AXIS);
        if (whole)
            viewed->viewed = 0;
    }
}
