#include "io/load_plot.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "io/axis_ticks.h"
#include "io/layout_reader.h"
#include "io/messages.h"

namespace {

// The largest and smallest of the values met so far; a NaN or infinite value
// has no place on an axis and is passed over. They start beyond every finite
// value, so that the first one met replaces both without a test of its own.
struct value_range {
    float largest = -INFINITY;
    float smallest = INFINITY;
};

// take_values over the values in their order.
void take_values_in_order(value_range* range, const float* values, std::int32_t count)
{
    float largest = range->largest;
    float smallest = range->smallest;
    for (std::int32_t k = 0; k < count; ++k) {
        // A NaN fails every comparison; an infinity fails the one with the
        // largest finite float.
        const float value = values[k];
        largest = value > largest && value <= FLT_MAX ? value : largest;
        smallest = value < smallest && value >= -FLT_MAX ? value : smallest;
    }
    range->largest = largest;
    range->smallest = smallest;
}

constexpr int range_lanes = 8;

typedef float float4 __attribute__((vector_size(16)));

// One step of four lanes of take_values_in_order's tests, joined without a branch.
inline void take_four(float4& largest, float4& smallest, const float* values)
{
    float4 value;
    std::memcpy(&value, values, sizeof value);
    const float4 finite_max = {FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX};
    largest = (value > largest) & (value <= finite_max) ? value : largest;
    smallest = (value < smallest) & (value >= -finite_max) ? value : smallest;
}

// Takes the values into the range. The largest and smallest finite values are
// the same in any order, but for the sign of a zero, the first one met: where
// a zero could be an end, the values are taken again in order. Measured, the
// eight lanes spare a fifth of the range's instructions (2% of a 1 Hz day's
// loading), and held in vector registers rather than in memory between steps,
// a third of its time (2% of a 1 MB file's loading).
void take_values(value_range* range, const float* values, std::int32_t count)
{
    float4 largest_low, largest_high, smallest_low, smallest_high;
    for (int lane = 0; lane < 4; ++lane) {
        largest_low[lane] = largest_high[lane] = range->largest;
        smallest_low[lane] = smallest_high[lane] = range->smallest;
    }
    std::int32_t k = 0;
    for (; k + range_lanes <= count; k += range_lanes) {
        take_four(largest_low, smallest_low, values + k);
        take_four(largest_high, smallest_high, values + k + 4);
    }
    float largest[range_lanes], smallest[range_lanes];
    for (int lane = 0; lane < 4; ++lane) {
        largest[lane] = largest_low[lane];
        largest[lane + 4] = largest_high[lane];
        smallest[lane] = smallest_low[lane];
        smallest[lane + 4] = smallest_high[lane];
    }
    value_range lanes = *range;
    take_values_in_order(&lanes, largest, range_lanes);
    take_values_in_order(&lanes, smallest, range_lanes);
    if (lanes.largest == 0.0f || lanes.smallest == 0.0f) {
        take_values_in_order(range, values, count);
        return;
    }
    *range = lanes;
    take_values_in_order(range, values + k, count - k);
}

// The range's ends, or 0 and 0 when no value was met.
void take_range(const value_range& range, float* smallest, float* largest)
{
    const bool met = range.smallest <= range.largest;
    *smallest = met ? range.smallest : 0.0f;
    *largest = met ? range.largest : 0.0f;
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
    value_range x;
    value_range y;
    for (std::int16_t i = 0; i < ranged->trace_count; ++i) {
        const trace_header& trace = ranged->traces[i];
        take_values(&x, trace.x, trace.point_count);
        take_values(&y, trace.y, trace.point_count);
    }
    float x_min, x_max, y_min, y_max;
    take_range(x, &x_min, &x_max);
    take_range(y, &y_min, &y_max);
    // The drawing divides by the widths, so an empty range (one epoch, equal
    // values, no points) gets a width of its own.
    plt_widen_range(&x_min, &x_max);
    plt_widen_range(&y_min, &y_max);
    ranged->world_box.x_max = x_max;
    ranged->world_box.x_min = x_min;
    ranged->world_box.y_max = y_max;
    ranged->world_box.y_min = y_min;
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
