#include "driver/common_range.h"

#include "io/axis_ticks.h"

void plt_common_y_range(plot_list list)
{
    const std::int16_t count = plot_list_count(list);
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
        list[i]->world_box.y_max = high;
        list[i]->world_box.y_min = low;
        plt_axis_ticks(list[i], DISTANCE_AXIS);
    }
}
