#include "io/axis_ticks.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "io/clock_ticks.h"

namespace {

constexpr int unit_capacity = static_cast<int>(std::size(axis{}.units));

// Half the largest float: the difference of two clamped limits stays finite.
constexpr float largest_tickable = FLT_MAX / 2;

// The steps for a normalised range 1 <= r <= 10: between 4 and 10 major intervals.
void step_bases(float r, float* minor_base, float* major_base)
{
    if (r <= 2) {
        *minor_base = 0.1f;
        *major_base = 0.2f;
    } else if (r <= 4) {
        *minor_base = 0.1f;
        *major_base = 0.5f;
    } else if (r <= 8) {
        *minor_base = 0.2f;
        *major_base = 1.0f;
    } else {
        *minor_base = 0.5f;
        *major_base = 1.0f;
    }
}

bool usable_width(float low, float high)
{
    return high > low && float(double(high) - low) >= smallest_usable_width;
}

// The smallest multiple of step not below low; one step more when low is a
// positive exact multiple. The multiple is counted in a double: limits far
// beyond 32767 steps from zero still give their tick, and no conversion to an
// integer can overflow. NOTE: adding 0.0 turns the -0.0 that truncating a
// small negative quotient gives into the 0 an integer count would be, so that
// the tick at zero is labelled 0.0, never -0.0.
float first_tick(float low, float step)
{
    const double n = std::trunc(double(low) / step) + 0.0;
    return low > 0 ? float((n + 1) * step) : float(n * step);
}

// The largest multiple of step not above high; one step less when high is a
// negative exact multiple.
float last_tick(float high, float step)
{
    const double n = std::trunc(double(high) / step) + 0.0;
    return high < 0 ? float((n - 1) * step) : float(n * step);
}

}  // namespace

void plt_widen_range(float* low, float* high)
{
    if (usable_width(*low, *high))
        return;
    const float value = *high;
    *low = float(double(value) - 0.5);
    *high = float(double(value) + 0.5);
    if (usable_width(*low, *high))
        return;
    // Above 2^23 a float cannot hold value +- 0.5. The neighbouring floats
    // alone would do for the map, but tick steps below the float spacing would
    // never advance a sum of steps: widen by a part of the value instead.
    const float width = std::fabs(value) * empty_range_relative_width;
    *low = std::fmax(value - width, -FLT_MAX);
    *high = std::fmin(value + width, FLT_MAX);
}

void plt_usable_range(float* low, float* high)
{
    if (std::isnan(*low) && std::isnan(*high))
        *low = *high = 0;
    else if (std::isnan(*low))
        *low = *high;
    else if (std::isnan(*high))
        *high = *low;
    *low = std::fmax(-largest_tickable, std::fmin(*low, largest_tickable));
    *high = std::fmax(-largest_tickable, std::fmin(*high, largest_tickable));
    plt_widen_range(low, high);
}

tick_steps plt_tick_steps(float low, float high, const axis_unit* units, std::int16_t native_unit)
{
    plt_usable_range(&low, &high);
    const float native_scale = units[native_unit].scale;
    const float range = float(double(high) - low);

    // The last unit in which the range reads as at least 1, else the first.
    std::int16_t u = 0;
    while (true) {
        const float t = float(double(native_scale) * range / units[u].scale);
        if (t < 1)
            break;
        ++u;
        if (u + 1 >= unit_capacity || std::strcmp(units[u].name, "last") == 0)
            break;
    }
    if (u > 0)
        --u;

    tick_steps chosen{};
    chosen.display_unit = u;
    chosen.high = float(double(native_scale) * high / units[u].scale);
    chosen.low = float(double(native_scale) * low / units[u].scale);
    float r = float(double(chosen.high) - chosen.low);
    if (!std::isfinite(r) || r < smallest_usable_width) {
        // Converting into a much finer unit can overflow, or two neighbouring
        // floats can meet in a coarser one.
        plt_usable_range(&chosen.low, &chosen.high);
        r = float(double(chosen.high) - chosen.low);
    }

    // r now lies between smallest_usable_width and FLT_MAX, so this ends and m
    // stays a normal float.
    float m = 1;
    while (r < 1 || r > 10) {
        if (r < 1) {
            m = float(double(m) / 10);
            r = float(double(r) * 10);
        } else {
            m = float(double(m) * 10);
            r = float(double(r) / 10);
        }
    }
    float minor_base = 0;
    float major_base = 0;
    step_bases(r, &minor_base, &major_base);
    chosen.minor_step = float(double(minor_base) * m);
    chosen.major_step = float(double(major_base) * m);
    return chosen;
}

void plt_axis_ticks(plot* ticked, std::int16_t axis_number)
{
    const bool time = axis_number == TIME_AXIS;
    if (time && ticked->time_axis.clock == 1) {
        plt_clock_ticks(ticked);
        return;
    }
    axis& ticks = time ? ticked->time_axis : ticked->distance_axis;
    const float low = time ? ticked->world_box.x_min : ticked->world_box.y_min;
    const float high = time ? ticked->world_box.x_max : ticked->world_box.y_max;

    const tick_steps chosen = plt_tick_steps(low, high, ticks.units, ticks.native_unit);
    ticks.display_unit = chosen.display_unit;
    ticks.minor_step = chosen.minor_step;
    ticks.major_step = chosen.major_step;
    ticks.major_first = first_tick(chosen.low, chosen.major_step);
    ticks.major_last = last_tick(chosen.high, chosen.major_step);
    ticks.minor_first = first_tick(chosen.low, chosen.minor_step);
    ticks.minor_last = last_tick(chosen.high, chosen.minor_step);
    plt_label_format(ticks.major_step, ticks.label_format);
}

void plt_label_format(float major_step, char* format_buffer)
{
    // The first pass starts from the whole step, so a whole-number step still
    // gets one decimal. The float error of steps such as 0.02 keeps a fraction
    // above 1.0e-7 for five passes: they get the general format.
    int i = 0;
    float f = major_step;
    while (double(f) > 1.0e-7 && i < 5) {
        ++i;
        const double p = double(f) * 10;
        f = float(p - std::floor(float(p)));
    }
    if (i >= 1 && i <= 4)
        std::snprintf(format_buffer, sizeof(axis{}.label_format), "%%.%df", i);
    else
        std::snprintf(format_buffer, sizeof(axis{}.label_format), "%s", "%11.5g");
}
