#include "io/load_plot.h"

// Not yet: the COMPACT reader. Every file is refused until it exists.
std::int16_t io_load_plot(const char* file_name, std::FILE*, plot*)
{
    std::printf("Reading COMPACT files is not built yet: %s\n", file_name);
    return -1;
}
void plt_data_range(plot*) {}
void plt_init_time_axis(axis*) {}
void plt_init_distance_axis(axis*) {}
