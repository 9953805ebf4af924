#include "io/clock_ticks.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "io/gps_time.h"

namespace {

struct clock_step {
    float major;  // seconds
    float minor;  // seconds
};

constexpr float day = 86400;

// Every step up to 12 h divides a day, so 0 h of every day is a labelled
// tick. Spans of many days, where even 12 h labels would touch, step by whole
// days, every tick then a new day's 0 h with its date under it.
constexpr clock_step clock_step_table[] = {
    {1, 0.2f},       {2, 0.5f},        {5, 1},           {10, 2},          {15, 5},
    {30, 5},         {60, 10},         {120, 30},        {300, 60},        {600, 120},
    {900, 300},      {1800, 300},      {3600, 600},      {7200, 1800},     {10800, 1800},
    {21600, 3600},   {43200, 7200},    {day, 21600},     {2 * day, 43200}, {5 * day, day},
    {10 * day, 2 * day},     {20 * day, 5 * day},     {50 * day, 10 * day},  {100 * day, 20 * day},
    {200 * day, 50 * day},   {500 * day, 100 * day},  {1000 * day, 200 * day},
    {2000 * day, 500 * day}, {5000 * day, 1000 * day}, {10000 * day, 2000 * day},
};

// Steps under a minute show the seconds; steps of whole days are as wide as
// the dates under them.
std::int16_t label_length_of(float major_step)
{
    if (major_step < 60)
        return 8;
    return major_step < day ? 5 : 10;
}

// The smallest multiple of step not below low, and the largest not above high.
float first_multiple(float low, float step)
{
    return float(std::ceil(double(low) / step) * step);
}

float last_multiple(float high, float step)
{
    return float(std::floor(double(high) / step) * step);
}

void set_unit(axis_unit* unit, const char* name, float scale)
{
    std::strcpy(unit->name, name);
    unit->scale = scale;
}

}  // namespace

clock_steps plt_clock_steps(float low, float high, float panel_width)
{
    const double span = double(high) - low;
    const clock_step* chosen = &clock_step_table[std::size(clock_step_table) - 1];
    for (const clock_step& step : clock_step_table) {
        const double room = (label_length_of(step.major) + 1) * double(clock_character_width);
        if (span > 0 && step.major * double(panel_width) / span >= room) {
            chosen = &step;
            break;
        }
    }
    return clock_steps{chosen->minor, chosen->major, label_length_of(chosen->major)};
}

void plt_init_clock_axis(plot* timed)
{
    if (!io_knows_times(timed))
        return;
    axis& time = timed->time_axis;
    set_unit(&time.units[0], "epochs", float(timed->sample_interval));
    set_unit(&time.units[1], "GPS", 1.0f);
    std::strcpy(time.units[2].name, "last");
    time.native_unit = 0;
    time.display_unit = 1;
    time.clock = 1;
    plt_clock_ticks(timed);
}

void plt_clock_ticks(plot* ticked)
{
    axis& time = ticked->time_axis;
    const box& world = ticked->world_box;
    time.clock_day = io_gps_day(io_epoch_time(ticked, world.x_min));
    time.origin = float(io_time_epoch(ticked, time.clock_day * seconds_per_day));
    const float low = float(plt_clock_seconds(time, world.x_min));
    const float high = float(plt_clock_seconds(time, world.x_max));

    const float width = float(double(ticked->screen_box.x_max) - ticked->screen_box.x_min);
    const clock_steps steps = plt_clock_steps(low, high, width > 0 ? width : clock_unlaid_panel_width);
    time.minor_step = steps.minor_step;
    time.major_step = steps.major_step;
    time.major_first = first_multiple(low, steps.major_step);
    time.major_last = last_multiple(high, steps.major_step);
    time.minor_first = first_multiple(low, steps.minor_step);
    time.minor_last = last_multiple(high, steps.minor_step);
    // Clock labels are written by plt_clock_label, not by a printf format.
    time.label_format[0] = '\0';
}

double plt_clock_seconds(const axis& clock_axis, double native)
{
    return (native - clock_axis.origin) * clock_axis.units[clock_axis.native_unit].scale /
           clock_axis.units[clock_axis.display_unit].scale;
}

double plt_clock_tick(const axis& clock_axis, double native)
{
    const double step = clock_axis.major_step;
    const double seconds = plt_clock_seconds(clock_axis, native);
    return step > 0 ? std::round(seconds / step) * step : seconds;
}

void plt_clock_label(const axis& clock_axis, double seconds, char* label)
{
    io_clock_text(seconds, label_length_of(clock_axis.major_step) == 8, label);
}
