// -YTOGETHER: every plot gets the union of all distance ranges, with its
// distance axis recomputed; time ranges and axes stay as they were.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "driver/common_range.h"
#include "io/axis_ticks.h"
#include "io/load_plot.h"

namespace {

// Checks that plt_common_y_range gives plots of different limits one distance range and leaves
// their time ranges alone. prepared_plot sets the limits, maximum before minimum in the box, and
// then has plt_axis_ticks work out both axes from them, so the order matters. expect_same_ticks
// compares two such axes field by field.
plot prepared_plot(float x_min, float x_max, float y_min, float y_max)
{
    plot prepared{};
    plt_init_time_axis(&prepared.time_axis);
    plt_init_distance_axis(&prepared.distance_axis);
    prepared.world_box = {x_max, x_min, y_max, y_min};
    plt_axis_ticks(&prepared, TIME_AXIS);
    plt_axis_ticks(&prepared, DISTANCE_AXIS);
    return prepared;
}

// The floats are compared exactly, without a tolerance: equal limits put through the same tick
// computation have to give equal steps and ticks.
void expect_same_ticks(const axis& got, const axis& expected)
{
    EXPECT_EQ(got.display_unit, expected.display_unit);
    EXPECT_EQ(got.minor_step, expected.minor_step);
    EXPECT_EQ(got.major_step, expected.major_step);
    EXPECT_EQ(got.minor_first, expected.minor_first);
    EXPECT_EQ(got.minor_last, expected.minor_last);
    EXPECT_EQ(got.major_first, expected.major_first);
    EXPECT_EQ(got.major_last, expected.major_last);
    EXPECT_STREQ(got.label_format, expected.label_format);
}

}  // namespace

TEST(CommonRange, EveryPlotGetsTheUnionOfTheDistanceRanges)
{
    plot first = prepared_plot(1, 288, 0, 10);
    plot second = prepared_plot(40, 41, -5, 3);
    plot third = prepared_plot(2, 9, -5, 10);  // equal limits change nothing
    const axis second_time_before = second.time_axis;
    plot_list list = nullptr;
    plot_list_create(&list);
    plot_list_append(&list, &first);
    plot_list_append(&list, &second);
    plot_list_append(&list, &third);

    plt_common_y_range(list);

    // The union runs from -5, out of the second and third plots, to 10, out of the first and
    // third. A plot prepared with these limits supplies the expected distance axis; its time range
    // of 0 to 1 is not compared.
    const plot fresh = prepared_plot(0, 1, -5, 10);
    for (const plot* p : {&first, &second, &third}) {
        EXPECT_EQ(p->world_box.y_max, 10);
        EXPECT_EQ(p->world_box.y_min, -5);
        expect_same_ticks(p->distance_axis, fresh.distance_axis);
    }
    EXPECT_EQ(first.world_box.x_max, 288);
    EXPECT_EQ(first.world_box.x_min, 1);
    EXPECT_EQ(second.world_box.x_max, 41);
    EXPECT_EQ(second.world_box.x_min, 40);
    expect_same_ticks(second.time_axis, second_time_before);
    std::free(list);
}

TEST(CommonRange, AnEmptyListChangesNothing)
{
    plot_list list = nullptr;
    plot_list_create(&list);
    // With no range to join, the call has to return and leave the count at 0.
    plt_common_y_range(list);
    EXPECT_EQ(plot_list_count(list), 0);
    std::free(list);
}
