// Display units, tick steps, first and last ticks and label formats, from
// world-box ranges; the expected ticks depend on every intermediate being
// rounded to a 32-bit float.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "io/axis_ticks.h"
#include "io/load_plot.h"

namespace {

struct tick_case {
    std::int16_t axis_number;
    float low, high;  // world box, native unit
    const char* unit;
    float minor_step, major_step;
    float major_first, major_last;
    float minor_first, minor_last;
    const char* format;
};

// Expected values are the decimals the ticks stand for; the float ticks lie
// within rounding of them. Where truncation decides, a whole step tells.
const tick_case tick_cases[] = {
    {DISTANCE_AXIS, 0, 0.005f, "mm", 0.2f, 1, 0, 4, 0, 4.8f, "%.1f"},
    {DISTANCE_AXIS, 0, 0.5f, "cm", 2, 10, 0, 50, 0, 50, "%.1f"},
    {DISTANCE_AXIS, 0, 0.37f, "cm", 1, 5, 0, 35, 0, 37, "%.1f"},
    // The float steps lie just above 0.1 and 0.2: 1 / step truncates to 9
    // and 4, so 1 itself is no tick.
    {DISTANCE_AXIS, 0, 1000, "km", 0.1f, 0.2f, 0, 0.8f, 0, 0.9f, "%.1f"},
    {DISTANCE_AXIS, -0.012f, 0.034f, "cm", 0.2f, 1, -1, 3, -1.2f, 3.4f, "%.1f"},
    // Exact multiples move inward: 2 (positive) and -0.5 (negative) for the
    // major steps; the minor steps 0.2 and 0.1 are no exact divisors in floats.
    {DISTANCE_AXIS, 2, 7, "m", 0.2f, 1, 3, 7, 2, 6.8f, "%.1f"},
    {DISTANCE_AXIS, -3, -0.5f, "m", 0.1f, 0.5f, -3, -1, -2.9f, -0.5f, "%.1f"},
    {TIME_AXIS, 1, 288, "epochs", 10, 50, 50, 250, 10, 280, "%.1f"},
    // 200 epochs normalise to exactly 2, which still takes the finer steps.
    {TIME_AXIS, 1, 201, "epochs", 10, 20, 20, 200, 10, 200, "%.1f"},
    {TIME_AXIS, 99.5f, 100.5f, "epochs", 0.1f, 0.2f, 99.6f, 100.4f, 99.5f, 100.4f, "%.1f"},
    // Thousands of kilometres, ticks far beyond 32767 steps from zero; the
    // step 200 is exact in floats, so 20000 moves inward.
    {DISTANCE_AXIS, 2.0e7f, 2.45e7f, "km", 200, 1000, 21000, 24000, 20200, 24400, "%.1f"},
    // 9 mm converts to just below 9.
    {DISTANCE_AXIS, 1.5e-3f, 9.0e-3f, "mm", 0.2f, 1, 2, 8, 1.6f, 8.8f, "%.1f"},
};

void expect_near_float(float actual, float expected, const char* what)
{
    EXPECT_NEAR(actual, expected, 1e-5 * std::fmax(1.0f, std::fabs(expected))) << what;
}

plot ticked_plot(std::int16_t axis_number, float low, float high)
{
    plot ticked{};
    plt_init_time_axis(&ticked.time_axis);
    plt_init_distance_axis(&ticked.distance_axis);
    ticked.world_box = {1, 0, 1, 0};
    if (axis_number == TIME_AXIS) {
        ticked.world_box.x_max = high;
        ticked.world_box.x_min = low;
    } else {
        ticked.world_box.y_max = high;
        ticked.world_box.y_min = low;
    }
    plt_axis_ticks(&ticked, axis_number);
    return ticked;
}

}  // namespace

TEST(AxisTicks, UnitsStepsTicksAndFormatFromTheRange)
{
    for (const tick_case& c : tick_cases) {
        SCOPED_TRACE(testing::Message() << c.low << " to " << c.high);
        const plot ticked = ticked_plot(c.axis_number, c.low, c.high);
        const axis& a = c.axis_number == TIME_AXIS ? ticked.time_axis : ticked.distance_axis;
        EXPECT_STREQ(a.units[a.display_unit].name, c.unit);
        expect_near_float(a.minor_step, c.minor_step, "minor step");
        expect_near_float(a.major_step, c.major_step, "major step");
        expect_near_float(a.major_first, c.major_first, "first major tick");
        expect_near_float(a.major_last, c.major_last, "last major tick");
        expect_near_float(a.minor_first, c.minor_first, "first minor tick");
        expect_near_float(a.minor_last, c.minor_last, "last minor tick");
        EXPECT_STREQ(a.label_format, c.format);
    }
}

TEST(AxisTicks, TheOtherAxisAndTheWorldBoxStayAsTheyWere)
{
    plot ticked = ticked_plot(DISTANCE_AXIS, 0, 0.5f);
    EXPECT_EQ(ticked.time_axis.major_step, 0);
    EXPECT_STREQ(ticked.time_axis.label_format, "");
    EXPECT_EQ(ticked.world_box.y_max, 0.5f);
    EXPECT_EQ(ticked.world_box.y_min, 0);
}

// A count of whole steps has no sign of its own: ticks that land on zero
// from below are 0, and their labels read 0.0, not -0.0.
TEST(AxisTicks, TicksAtZeroFromBelowAreZeroNotMinusZero)
{
    const plot below = ticked_plot(DISTANCE_AXIS, -0.03f, 0.5f);  // "cm": first major tick 0
    ASSERT_EQ(below.distance_axis.major_first, 0);
    EXPECT_FALSE(std::signbit(below.distance_axis.major_first));
    const plot above = ticked_plot(DISTANCE_AXIS, -0.5f, 0.03f);  // "cm": last major tick 0
    ASSERT_EQ(above.distance_axis.major_last, 0);
    EXPECT_FALSE(std::signbit(above.distance_axis.major_last));
    char label[32];
    std::snprintf(label, sizeof label, below.distance_axis.label_format,
                  double(below.distance_axis.major_first));
    EXPECT_STREQ(label, "0.0");
}

TEST(AxisTicks, LabelFormatFollowsTheFloatFractionOfTheStep)
{
    const struct {
        float step;
        const char* format;
    } cases[] = {
        {1, "%.1f"},        {2, "%.1f"},       {5, "%.1f"},          {10, "%.1f"},
        {20, "%.1f"},       {50, "%.1f"},      {100, "%.1f"},        {1.0e6f, "%.1f"},
        {0.5f, "%.1f"},     {0.2f, "%.1f"},    {0.1f, "%.1f"},       {0.05f, "%.2f"},
        {0.125f, "%.3f"},   {0.0625f, "%.4f"},
        {0.02f, "%11.5g"},  {0.01f, "%11.5g"}, {0.005f, "%11.5g"},   {0.002f, "%11.5g"},
        {1.0e-4f, "%11.5g"}, {0, "%11.5g"},    {-1, "%11.5g"},
        // The steps as the normalisation makes them: base times a power of
        // ten formed by repeated float division.
        {float(0.5 * float(1.0 / 10)), "%.2f"},
        {float(double(0.2f) * float(1.0 / 10)), "%11.5g"},
    };
    for (const auto& c : cases) {
        char format[10] = "unset";
        plt_label_format(c.step, format);
        EXPECT_STREQ(format, c.format) << "step " << c.step;
    }
}

TEST(AxisTicks, UnusableRangesGiveFiniteTicksAndEnd)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float low, high;
    } cases[] = {
        {0, 0},          {5, 5},          {3, -3},          {0, inf},
        {-inf, inf},     {nan, nan},      {nan, 4},         {-FLT_MAX, FLT_MAX},
        {1.0e30f, 1.0e30f}, {0, 1.0e-40f}, {0, FLT_MIN},    {1.0e10f, std::nextafter(1.0e10f, inf)},
        {-1.0e38f, 3.0e38f},
    };
    for (const auto& c : cases) {
        for (std::int16_t axis_number : {TIME_AXIS, DISTANCE_AXIS}) {
            SCOPED_TRACE(testing::Message() << c.low << " to " << c.high << " axis " << axis_number);
            const plot ticked = ticked_plot(axis_number, c.low, c.high);
            const axis& a = axis_number == TIME_AXIS ? ticked.time_axis : ticked.distance_axis;
            for (float v : {a.minor_step, a.major_step, a.minor_first, a.minor_last, a.major_first, a.major_last})
                EXPECT_TRUE(std::isfinite(v)) << v;
            EXPECT_GT(a.minor_step, 0);
            EXPECT_GE(a.major_step, a.minor_step);
            EXPECT_GE(a.display_unit, 0);
            EXPECT_STRNE(a.units[a.display_unit].name, "last");
        }
    }
}

TEST(AxisTicks, WideningKeepsUsableRangesAndGivesEmptyOnesAWidth)
{
    const struct {
        float low, high;
        float widened_low, widened_high;
    } cases[] = {
        {2, 7, 2, 7},
        {100, 100, 99.5f, 100.5f},
        {0, 0, -0.5f, 0.5f},
        {0, 1.0e-40f, -0.5f, 0.5f},  // too narrow to map onto a panel
        {8388609, 8388609, 8388608, 8388610},  // v +- 0.5 rounds to the even neighbours
        // v +- 0.5 rounds back to v: widened by a part of v.
        {8388610, 8388610, 8387771.139f, 8389448.861f},
        {-2.0e7f, -2.0e7f, -20002000, -19998000},
        {1.0e30f, 1.0e30f, 0.9999e30f, 1.0001e30f},
        {FLT_MAX, FLT_MAX, FLT_MAX * 0.9999f, FLT_MAX},
    };
    for (const auto& c : cases) {
        float low = c.low;
        float high = c.high;
        plt_widen_range(&low, &high);
        EXPECT_FLOAT_EQ(low, c.widened_low) << c.low << " to " << c.high;
        EXPECT_FLOAT_EQ(high, c.widened_high) << c.low << " to " << c.high;
    }
}
