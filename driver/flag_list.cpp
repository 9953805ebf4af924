#include "driver/flag_list.h"

#include <cstdio>

#include "io/gps_time.h"
#include "io/options.h"

void print_flag_list(plot_list list)
{
    const int count = plot_list_count(list);
    for (int p = 0; p < count; ++p) {
        const plot* listed = list[p];
        for (int t = 0; t < listed->trace_count; ++t) {
            const trace_header& trace = listed->traces[t];
            // The reader stores each trace's flags in the order of their points.
            for (int f = 0; f < trace.flag_count; ++f) {
                const trace_flag& flag = trace.flags[f];
                // The reader keeps every index inside the trace; one that is
                // not is left out rather than read past the points.
                if (flag.point_index < 0 || flag.point_index >= trace.point_count)
                    continue;
                // Eight digits print every whole epoch a float holds, past a million too.
                if (listed->named_svs != 0)
                    std::printf("%s\t%s\t%.8g\t%c", listed->file_name, trace.name,
                                double(trace.x[flag.point_index]), flag.character);
                else
                    std::printf("%s\tSV%02d\t%.8g\t%c", listed->file_name, trace.sv,
                                double(trace.x[flag.point_index]), flag.character);
                // -TIME adds the flag's GPS time where the file gives its times.
                if (clock_time == 1 && io_knows_times(listed)) {
                    char time[gps_text_capacity];
                    io_time_text(io_epoch_time(listed, trace.x[flag.point_index]), time);
                    std::printf("\t%s", time);
                }
                std::printf("\n");
            }
        }
    }
}
