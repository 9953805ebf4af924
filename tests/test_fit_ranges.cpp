// The fit of a large plot, read from its traces' block ranges, against the
// distances of its points in view read one by one: spans that start and end
// inside blocks or on their edges, a block of NaNs, a hidden trace, and a
// trace that loses points after the ranges were made.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "io/axis_ticks.h"
#include "io/labelled_alloc.h"
#include "io/plot.h"
#include "io/plot_list.h"
#include "io/options.h"
#include "plot/view.h"

namespace {

constexpr int points = 20000;

// Two traces of points at epochs 0 to points - 1: the shown one wanders by
// a metre, with a spike at 700, a dip at 10,001, a rise at 18,000 and NaNs
// over the block from 1,280; the hidden one reaches far beyond.
plot* large_plot()
{
    plot* record = plot_create();
    record->trace_count = 2;
    record->traces = static_cast<trace_header*>(labelled_calloc_big(2, sizeof(trace_header), "test traces"));
    for (int t = 0; t < 2; ++t) {
        trace_header& trace = record->traces[t];
        trace.shown = t == 0 ? 1 : 0;
        trace.point_count = points;
        trace.x = static_cast<float*>(labelled_calloc_big(points, sizeof(float), "test x"));
        trace.y = static_cast<float*>(labelled_calloc_big(points, sizeof(float), "test y"));
        for (int k = 0; k < points; ++k) {
            trace.x[k] = float(k);
            trace.y[k] = t == 0 ? float(100.0 + std::sin(k / 50.0)) : 1.0e6f;
        }
    }
    float* y = record->traces[0].y;
    y[700] = 1000.0f;
    y[10001] = -500.0f;
    y[18000] = 2000.0f;
    for (int k = 1280; k < 1536; ++k)
        y[k] = std::numeric_limits<float>::quiet_NaN();
    record->world_box = box{float(points - 1), 0.0f, 1.0e6f, 0.0f};
    return record;
}

// The fitted range of the shown trace's points from first to last, one by one.
void scanned_range(const plot* record, float first, float last, float* low, float* high)
{
    const trace_header& trace = record->traces[0];
    *low = std::numeric_limits<float>::infinity();
    *high = -*low;
    for (int k = 0; k < trace.point_count; ++k)
        if (trace.x[k] >= first && trace.x[k] <= last && !std::isnan(trace.y[k])) {
            *low = std::min(*low, trace.y[k]);
            *high = std::max(*high, trace.y[k]);
        }
    plt_usable_range(low, high);
}

TEST(FitRanges, BlockRangesFitAsThePointsThemselves)
{
    options_reset();
    plot* record = large_plot();
    plot_list list = nullptr;
    plot_list_create(&list);
    plot_list_append(&list, record);
    struct span_case {
        float first, last;
    };
    const span_case spans[] = {
        {0, points - 1},  // every block whole
        {1, 600},         // in the first blocks, short of the spike
        {650, 19999},     // the spike in the part block at the start
        {300, 9000},      // the spike in a whole block
        {10000, 10100},   // the dip, within one block
        {1024, 2047},     // whole blocks only, the NaN block among them
        {1279, 1535},     // the NaNs' block and one point before
    };
    for (const span_case& c : spans) {
        plot_view view = whole_view;
        view.zoomed = 1;
        view.first = c.first;
        view.last = c.last;
        view.fit = 1;
        plt_apply_view(list, view);
        float low = 0.0f, high = 0.0f;
        scanned_range(record, c.first, c.last, &low, &high);
        EXPECT_EQ(record->world_box.y_min, low) << c.first << " to " << c.last;
        EXPECT_EQ(record->world_box.y_max, high) << c.first << " to " << c.last;
    }
    // Fewer points than the ranges were made for: the rise at 18,000 is gone.
    record->traces[0].point_count = 15000;
    plot_view fitted = whole_view;
    fitted.fit = 1;
    plt_apply_view(list, fitted);
    float low = 0.0f, high = 0.0f;
    scanned_range(record, 0, points, &low, &high);
    EXPECT_EQ(record->world_box.y_max, high);
    EXPECT_LT(record->world_box.y_max, 2000.0f);
    std::free(list);
    plot_discard(record);
    options_reset();
}

}  // namespace
