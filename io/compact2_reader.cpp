#include "io/compact2_reader.h"

#include "io/named_epochs.h"

namespace {

constexpr const char* layout = "COMPACT2";

// An epoch line begins with its count: nothing stands before it, and every
// line is the next epoch, so that the first reading can count as well.
std::int16_t nothing_before_count(trace_reader&, std::int16_t*)
{
    return 1;
}

}  // namespace

std::int16_t io_read_compact2(trace_reader& r)
{
    if (io_find_named_data(r, layout) == -1 ||
        io_read_named_data(r, layout, nothing_before_count, nothing_before_count, true) == -1)
        return -1;
    io_set_plot_times(r.filled, r.times, false, 1.0, 0.0);
    return 1;
}
