#include "io/load_plot.h"

#include <cmath>
#include <cstring>

#include "io/axis_ticks.h"
#include "io/layout_reader.h"
#include "io/messages.h"

namespace {

// The largest and smallest of the values met so far; a NaN or infinite value
// has no place on an axis and is passed over.
struct value_range {
    bool met;
    float largest;
    float smallest;
};

void take_value(value_range* range, float value)
{
    if (!std::isfinite(value))
        return;
    if (!range->met) {
        range->met = true;
        range->largest = range->smallest = value;
        return;
    }
    if (value > range->largest)
        range->largest = value;
    if (value < range->smallest)
        range->smallest = value;
}

void set_unit(axis_unit* unit, const char* name, float scale)
{
    std::strcpy(unit->name, name);
    unit->scale = scale;
}

}  // namespace

std::int16_t io_load_plot(const char* file_name, std::FILE* stream, plot* loaded)
{
    const std::int16_t result = io_rdfl(file_name, stream, loaded);
    if (result == -1)
        return -1;
    loaded->prev_index = 0;
    io_print("Autoscaling data\n");
    plt_data_range(loaded);
    plt_init_time_axis(&loaded->time_axis);
    plt_init_distance_axis(&loaded->distance_axis);
    plt_axis_ticks(loaded, TIME_AXIS);
    plt_axis_ticks(loaded, DISTANCE_AXIS);
    return result;
}

void plt_data_range(plot* ranged)
{
    // Every trace counts, shown or not, so choosing another SV later never
    // changes the axes.
    value_range x{};
    value_range y{};
    for (std::int16_t i = 0; i < ranged->trace_count; ++i) {
        const trace_header& trace = ranged->traces[i];
        for (std::int32_t k = 0; k < trace.point_count; ++k) {
            take_value(&x, trace.x[k]);
            take_value(&y, trace.y[k]);
        }
    }
    // The drawing divides by the widths, so an empty range (one epoch, equal
    // values, no points) gets a width of its own.
    plt_widen_range(&x.smallest, &x.largest);
    plt_widen_range(&y.smallest, &y.largest);
    ranged->world_box.x_max = x.largest;
    ranged->world_box.x_min = x.smallest;
    ranged->world_box.y_max = y.largest;
    ranged->world_box.y_min = y.smallest;
}

void plt_init_time_axis(axis* time_axis)
{
    std::strcpy(time_axis->name, "TIME");
    set_unit(&time_axis->units[0], "epochs", 1.0f);
    std::strcpy(time_axis->units[1].name, "last");
    time_axis->native_unit = 0;
}

void plt_init_distance_axis(axis* distance_axis)
{
    std::strcpy(distance_axis->name, "DISTANCE");
    set_unit(&distance_axis->units[0], "mm", 0.001f);
    set_unit(&distance_axis->units[1], "cm", 0.01f);
    set_unit(&distance_axis->units[2], "m", 1.0f);
    set_unit(&distance_axis->units[3], "km", 1000.0f);
    std::strcpy(distance_axis->units[4].name, "last");
    distance_axis->native_unit = 2;
    distance_axis->display_unit = 2;
}
