/*
 * Finds the extremes over the whole list first, then writes them to each plot and recomputes its
 * ticks, so that the ticks follow the final range. Distances are compared as they stand; epochs
 * are first turned into times, and the joint span is turned back into each plot's own epochs.
 */
#include "driver/common_range.h"

#include "io/axis_ticks.h"
#include "io/clock_ticks.h"
#include "io/gps_time.h"

void plt_common_y_range(plot_list list)
{
    const std::int16_t count = plot_list_count(list);
    // The first plot seeds both extremes, so an empty list has to leave here.
    if (count == 0)
        return;
    float high = list[0]->world_box.y_max;
    float low = list[0]->world_box.y_min;
    for (std::int16_t i = 1; i < count; ++i) {
        if (list[i]->world_box.y_max > high)
            high = list[i]->world_box.y_max;
        if (list[i]->world_box.y_min < low)
            low = list[i]->world_box.y_min;
    }
    for (std::int16_t i = 0; i < count; ++i) {
        // Ranges 2 to 10 and 5 to 20 both become 2 to 20.
        list[i]->world_box.y_max = high;
        list[i]->world_box.y_min = low;
        plt_axis_ticks(list[i], DISTANCE_AXIS);
    }
}

void plt_common_x_range(plot_list list)
{
    const std::int16_t count = plot_list_count(list);
    bool met = false;
    double earliest = 0;
    double latest = 0;
    for (std::int16_t i = 0; i < count; ++i) {
        if (!io_knows_times(list[i]))
            continue;
        const double low = io_epoch_time(list[i], list[i]->world_box.x_min);
        const double high = io_epoch_time(list[i], list[i]->world_box.x_max);
        // Until a plot has been met, the zeros above are not times to compare with.
        if (!met || low < earliest)
            earliest = low;
        if (!met || high > latest)
            latest = high;
        met = true;
    }
    for (std::int16_t i = 0; i < count; ++i) {
        // The same test as above: with no times known, the zeros are never stored.
        if (!io_knows_times(list[i]))
            continue;
        float low = float(io_time_epoch(list[i], earliest));
        float high = float(io_time_epoch(list[i], latest));
        plt_usable_range(&low, &high);
        list[i]->world_box.x_min = low;
        list[i]->world_box.x_max = high;
        plt_axis_ticks(list[i], TIME_AXIS);
    }
}

void plt_clock_axes(plot_list list)
{
    const std::int16_t count = plot_list_count(list);
    for (std::int16_t i = 0; i < count; ++i)
        plt_init_clock_axis(list[i]);
}
