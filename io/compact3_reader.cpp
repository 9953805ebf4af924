#include "io/compact3_reader.h"

#include <cmath>
#include <cstdio>

#include "io/named_epochs.h"
#include "io/number_scan.h"
#include "io/options.h"

namespace {

constexpr const char* layout = "COMPACT3";

// The seconds of the epoch line in r's line; the position moves past them.
double read_seconds(trace_reader& r, std::int16_t* position)
{
    io_next_token(r.line, position, r.token, io_token_capacity);
    return io_decimal_value(r.token);
}

// What the first reading learns of the seconds.
struct seconds_steps {
    bool any;          // an epoch line was read
    double previous;   // its seconds
    double interval;   // the smallest positive step so far; 0 before the second line
};

}  // namespace

std::int16_t io_read_compact3(trace_reader& r)
{
    if (io_find_named_data(r, layout) == -1)
        return -1;
    if (!r.times.has_gps_start)
        return io_refuse_line(r, layout, "no GPS_START_TIME line before the epochs");
    seconds_steps steps{};
    const auto learn_seconds = [&steps](trace_reader& reading, std::int16_t* position) -> std::int16_t {
        const double seconds = read_seconds(reading, position);
        if (steps.any && !(seconds > steps.previous)) {
            char wrong[120];
            // Ten digits tell apart the seconds of a long session, past a million too.
            std::snprintf(wrong, sizeof wrong, "seconds %.10g do not rise after %.10g", seconds, steps.previous);
            return io_refuse_line(reading, layout, wrong);
        }
        const double step = seconds - steps.previous;
        if (steps.any && (steps.interval == 0.0 || step < steps.interval))
            steps.interval = step;
        steps.any = true;
        steps.previous = seconds;
        return 1;
    };
    // The passes come after the first reading: the interval is known by then.
    // With a single epoch line there is no step, and T_SAMP gives it, if anything.
    const auto interval = [&steps, &r] {
        if (steps.interval > 0.0)
            return steps.interval;
        return r.times.has_interval ? r.times.interval : 0.0;
    };
    const auto pass_seconds = [&interval](trace_reader& reading, std::int16_t* position) -> std::int16_t {
        const double seconds = read_seconds(reading, position);
        const double epoch = 1.0 + (interval() > 0.0 ? std::round(seconds / interval()) : 0.0);
        // Whole epochs a float holds exactly, and far more than a file has.
        if (!(std::fabs(epoch) <= 16777216.0))
            return io_refuse_line(reading, layout, "seconds too far from the start for their epoch");
        reading.epoch = float(epoch);
        // Its turn in the decimation, counted from epoch 1 across the gaps.
        const std::int64_t from_first = std::int64_t(epoch) - 1;
        reading.decimation = static_cast<std::int16_t>((from_first % decimate_step + decimate_step) % decimate_step + 1);
        return 1;
    };
    // Only averaging and decimation need the epochs' numbers, and those
    // wait for the interval; without them the first reading counts as well.
    const bool count_while_learning = smooth_count == 1 && decimate_step == 1;
    if (io_read_named_data(r, layout, learn_seconds, pass_seconds, count_while_learning) == -1)
        return -1;
    io_set_plot_times(r.filled, r.times, true, 1.0, interval());
    return 1;
}
