// Loading a file: the data range over every trace with its widening, the two
// axes' unit tables, and what the loader prints.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "io/axis_ticks.h"
#include "io/load_plot.h"

namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// The point count is later taken from x alone, so y must hold at least as many values as x. Both
// may be empty, which stands for a trace without points.
struct filled_trace {
    std::int16_t shown;
    std::vector<float> x;
    std::vector<float> y;
};

// A plot whose traces point into the given vectors, as the reader would leave it.
struct hand_filled_plot {
    // The headers point into these vectors and the record points into the headers, so the three
    // members belong together. A copy of the struct would still point into the vectors of the one
    // it was copied from, so use it where it was built.
    std::vector<filled_trace> data;
    std::vector<trace_header> headers;
    plot record{};

    explicit hand_filled_plot(std::vector<filled_trace> traces) : data(std::move(traces))
    {
        // The loop takes each trace by reference because the header keeps the addresses of its
        // values. With a copy, those addresses would dangle as soon as the turn ended.
        for (filled_trace& t : data) {
            trace_header header{};
            // The count is 16 bits wide, so a trace made by hand may have at most 32767 points.
            header.point_count = static_cast<std::int16_t>(t.x.size());
            header.shown = t.shown;
            header.x = t.x.data();
            header.y = t.y.data();
            headers.push_back(header);
        }
        record.trace_count = static_cast<std::int16_t>(headers.size());
        // Set only after the loop, since push_back may move the headers to new storage while they
        // are being added.
        record.traces = headers.data();
    }
};

struct range_case {
    const char* what;
    std::vector<filled_trace> traces;
    box expected;  // x_max, x_min, y_max, y_min
};

// Only a range of zero width is widened, by 0.5 on each side. In "one epoch", x runs from 100 to
// 100 and becomes 99.5 to 100.5, while y already spans -2 to 3 and stays. A point whose y is not
// finite still counts for x: in the row with nan first and -inf last, x is still 1 to 5, though y
// comes from the values 1 and 3 alone. At 1.0e10 neighbouring floats are 1024 apart, so there the
// widening is one part in 10000.
const range_case range_cases[] = {
    {"no points at all", {{1, {}, {}}, {0, {}, {}}}, {0.5f, -0.5f, 0.5f, -0.5f}},
    {"one epoch", {{1, {100}, {3}}, {0, {100}, {-2}}}, {100.5f, 99.5f, 3, -2}},
    {"every value the same", {{1, {1, 2, 5}, {7, 7, 7}}, {0, {3}, {7}}}, {5, 1, 7.5f, 6.5f}},
    {"an unshown trace widens", {{1, {1, 2}, {0, 1}}, {0, {4, 20}, {-4, 9}}}, {20, 1, 9, -4}},
    {"largest and smallest from any point", {{1, {3, 1, 2}, {5, -1, 4}}}, {3, 1, 5, -1}},
    {"values that are not finite are passed over",
     {{1, {1, 2, 3, 4, 5}, {nan, 1, inf, 3, -inf}}}, {5, 1, 3, 1}},
    {"no finite value", {{1, {1, 2}, {nan, inf}}}, {2, 1, 0.5f, -0.5f}},
    // v +- 0.5 rounds back to v above 2^23: widened by a part of v instead.
    {"equal values beyond 2^23", {{1, {1, 2}, {1.0e10f, 1.0e10f}}}, {2, 1, 1.0001e10f, 0.9999e10f}},
};

}  // namespace

// Each row gets a plot of its own, so no range carries over from the row before. The comparison
// allows a few units in the last place, which the widened values near 1.0e10 need.
TEST(LoadPlot, DataRangeCoversEveryPointAndWidensEmptyRanges)
{
    for (const range_case& c : range_cases) {
        hand_filled_plot filled(c.traces);
        plt_data_range(&filled.record);
        const box& got = filled.record.world_box;
        EXPECT_FLOAT_EQ(got.x_max, c.expected.x_max) << c.what;
        EXPECT_FLOAT_EQ(got.x_min, c.expected.x_min) << c.what;
        EXPECT_FLOAT_EQ(got.y_max, c.expected.y_max) << c.what;
        EXPECT_FLOAT_EQ(got.y_min, c.expected.y_min) << c.what;
    }
}

TEST(LoadPlot, HugeEqualValuesGiveARangeWhoseTicksCanBeSummed)
{
    // The first value is 2^23 + 2, where floats are 1 apart: adding 0.5 lands halfway and rounds
    // back to the even 8388610. The last is the largest float, where any widening upwards would
    // overflow to infinity. The negative value checks that the widening does not turn the range
    // round.
    for (float v : {8388610.0f, 2.2e7f, -3.0e9f, 1.0e30f, std::numeric_limits<float>::max()}) {
        hand_filled_plot filled({{1, {7}, {v}}});
        plt_data_range(&filled.record);
        plt_init_time_axis(&filled.record.time_axis);
        plt_init_distance_axis(&filled.record.distance_axis);
        // The ticks come last, after the range and the unit tables have been filled in.
        plt_axis_ticks(&filled.record, DISTANCE_AXIS);
        const box& range = filled.record.world_box;
        EXPECT_GT(range.y_max, range.y_min) << v;
        EXPECT_TRUE(std::isfinite(range.y_max - range.y_min)) << v;
        // The drawing walks the ticks by adding the step in floats: every
        // step must advance the sum, and the walk must end.
        const axis& a = filled.record.distance_axis;
        // This has to stop the test. With a minor_last that is not a number the loop below would
        // not run at all, and the step count of 0 would pass.
        ASSERT_TRUE(std::isfinite(a.minor_first) && std::isfinite(a.minor_last)) << v;
        float tick = a.minor_first;
        int steps = 0;
        // The cap keeps the test from hanging when a step is too small to change the sum. The body
        // can run 101 times, so a walk that was cut off leaves steps at 101 and fails the check
        // after the loop.
        while (tick <= a.minor_last && steps <= 100) {
            const float next = tick + a.minor_step;
            EXPECT_GT(next, tick) << v;
            tick = next;
            ++steps;
        }
        EXPECT_LE(steps, 100) << v;
    }
}

TEST(LoadPlot, AxesGetTheirNamesUnitTablesAndNativeUnits)
{
    // Both axes start zeroed, so whatever is not zero or empty at the end was written by the two
    // init functions.
    axis time{};
    axis distance{};
    plt_init_time_axis(&time);
    plt_init_distance_axis(&distance);

    EXPECT_STREQ(time.name, "TIME");
    EXPECT_STREQ(time.units[0].name, "epochs");
    EXPECT_EQ(time.units[0].scale, 1.0f);
    // The table has no length of its own: an entry named "last" with scale 0 closes it. That scale
    // must not be used as a divisor.
    EXPECT_STREQ(time.units[1].name, "last");
    EXPECT_EQ(time.units[1].scale, 0);
    EXPECT_EQ(time.native_unit, 0);
    EXPECT_EQ(time.display_unit, 0);

    EXPECT_STREQ(distance.name, "DISTANCE");
    const struct {
        const char* name;
        float scale;
    } units[] = {{"mm", 0.001f}, {"cm", 0.01f}, {"m", 1.0f}, {"km", 1000.0f}, {"last", 0}};
    // Five turns for four units, because the closing entry is checked as well.
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(distance.units[i].name, units[i].name);
        EXPECT_EQ(distance.units[i].scale, units[i].scale);
    }
    // Index 2 is "m", the entry with scale 1, so the other scales are lengths in metres.
    EXPECT_EQ(distance.native_unit, 2);
    EXPECT_EQ(distance.display_unit, 2);

    // No tick field is set here.
    for (const axis* a : {&time, &distance}) {
        EXPECT_EQ(a->major_step, 0);
        EXPECT_EQ(a->minor_step, 0);
        EXPECT_STREQ(a->label_format, "");
    }
}

TEST(LoadPlot, DisplayUnitValuesConvertToTheNativeUnitThroughTheScales)
{
    axis distance{};
    plt_init_distance_axis(&distance);
    distance.display_unit = 0;  // "mm"
    // A value goes through the scale of its own unit and is divided by that of the native one: 5
    // mm is 5 * 0.001 / 1 = 0.005 m.
    const float native = float(5.0 * distance.units[distance.display_unit].scale /
                               distance.units[distance.native_unit].scale);
    EXPECT_FLOAT_EQ(native, 0.005f);
}

TEST(LoadPlot, AFailedReadReturnsMinusOneAndPrintsNoAutoscaling)
{
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    std::fputs("not a COMPACT file\n", stream);
    // Reading must start at the first byte, and C asks for a repositioning between writing and
    // reading the same stream.
    std::rewind(stream);
    plot* loaded = plot_create();
    testing::internal::CaptureStdout();
    const std::int16_t result = io_load_plot("refused.cmp", stream, loaded);
    const std::string printed = testing::internal::GetCapturedStdout();
    // The stream and the plot stay the caller's after a failed read too, so the test closes the
    // one and discards the other itself.
    std::fclose(stream);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(printed.find("Autoscaling data"), std::string::npos) << printed;
    // A zero range and an empty axis name show that neither the range nor the axes were prepared
    // after the refusal.
    EXPECT_EQ(loaded->world_box.x_max, 0);
    EXPECT_STREQ(loaded->time_axis.name, "");
    plot_discard(loaded);
}

TEST(LoadPlot, ASuccessfulLoadPrintsAutoscalingAfterTheReaderAndPreparesBothAxes)
{
    std::FILE* stream = std::fopen(DROVIK_FIXTURES "/axes-two-svs.cmp", "r");
    ASSERT_NE(stream, nullptr);
    plot* loaded = plot_create();
    // Any value but 0 would do here; it makes the reset by the load visible.
    loaded->prev_index = 5;
    testing::internal::CaptureStdout();
    const std::int16_t result = io_load_plot("axes-two-svs.cmp", stream, loaded);
    const std::string printed = testing::internal::GetCapturedStdout();
    std::fclose(stream);

    EXPECT_EQ(result, 1);
    const std::string last_line = "Autoscaling data\n";
    // The text must be longer than the last line, so the reader has printed something before it.
    // This also keeps the unsigned subtraction below from wrapping.
    ASSERT_GT(printed.size(), last_line.size());
    EXPECT_EQ(printed.substr(printed.size() - last_line.size()), last_line) << printed;
    // The first occurrence is also the one at the end, so the line is printed exactly once.
    EXPECT_EQ(printed.find(last_line), printed.size() - last_line.size()) << printed;
    EXPECT_EQ(loaded->prev_index, 0);
    // SV 3 at epochs 1 and 2 (1.5, 2.5), SV 7 at epoch 2 (-4), not shown.
    EXPECT_EQ(loaded->world_box.x_max, 2);
    EXPECT_EQ(loaded->world_box.x_min, 1);
    EXPECT_EQ(loaded->world_box.y_max, 2.5f);
    EXPECT_EQ(loaded->world_box.y_min, -4);
    EXPECT_STREQ(loaded->time_axis.units[loaded->time_axis.display_unit].name, "epochs");
    EXPECT_EQ(loaded->time_axis.major_step, 0.2f);
    EXPECT_STREQ(loaded->distance_axis.units[loaded->distance_axis.display_unit].name, "m");
    EXPECT_EQ(loaded->distance_axis.major_step, 1.0f);
    EXPECT_EQ(loaded->distance_axis.major_first, -4.0f);
    // The data ends at 2.5, but major ticks stand on whole steps of 1 from -4, and the last one
    // not beyond the data is 2.
    EXPECT_EQ(loaded->distance_axis.major_last, 2.0f);
    EXPECT_STREQ(loaded->distance_axis.label_format, "%.1f");
    plot_discard(loaded);
}

// Traces of more values than the range takes side by side: the ends, and of
// two zeros the first one met, are what one walk in order finds.
TEST(LoadPlot, LongTracesGiveTheEndsAndTheFirstZeroMet)
{
    struct long_case {
        const char* what;
        std::vector<float> y;
        float y_max, y_min;
    };
    std::vector<float> negatives(19, -1.0f);
    negatives[3] = -5.0f;
    std::vector<float> plus_zero_first = negatives, minus_zero_first = negatives, zero_below = negatives;
    plus_zero_first[2] = 0.0f;
    plus_zero_first[13] = -0.0f;
    minus_zero_first[5] = -0.0f;
    minus_zero_first[9] = 0.0f;
    // The signs are turned before the zeros are put in; the other way round, both zeros would
    // change sign and the case would test the opposite order.
    for (float& v : zero_below)
        v = -v;
    zero_below[4] = -0.0f;
    zero_below[17] = 0.0f;
    const float no_number = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> not_finite = {1, no_number, inf, -inf, 2, 3, 4, 5, no_number, 6, -7, inf, 8, 9, 10, 11, 12, 13, -inf, 42};
    const long_case cases[] = {
        {"+0 before -0 as the largest", plus_zero_first, 0.0f, -5.0f},
        {"-0 before +0 as the largest", minus_zero_first, -0.0f, -5.0f},
        {"-0 before +0 as the smallest", zero_below, 5.0f, -0.0f},
        {"not finite values in every lane, the largest in the tail", not_finite, 42.0f, -7.0f},
    };
    for (const long_case& c : cases) {
        std::vector<float> x(c.y.size());
        // The epochs are 1 to n, so the expected x range follows from the length alone.
        for (std::size_t k = 0; k < x.size(); ++k)
            x[k] = float(k + 1);
        hand_filled_plot filled({{1, x, c.y}});
        plt_data_range(&filled.record);
        const box& got = filled.record.world_box;
        EXPECT_EQ(got.y_max, c.y_max) << c.what;
        // +0 and -0 compare equal, so the check above cannot tell which zero was kept; only the
        // sign bit can.
        EXPECT_EQ(std::signbit(got.y_max), std::signbit(c.y_max)) << c.what;
        EXPECT_EQ(got.y_min, c.y_min) << c.what;
        EXPECT_EQ(std::signbit(got.y_min), std::signbit(c.y_min)) << c.what;
        EXPECT_EQ(got.x_max, float(x.size())) << c.what;
        EXPECT_EQ(got.x_min, 1.0f) << c.what;
    }
}
