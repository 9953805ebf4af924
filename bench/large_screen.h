// Four large plots for the benchmarks: 30 SVs of 14,400 points each per
// panel, ranges in the thousands of kilometres as slow waves with their own
// phases and a ripple, as a few days of 30-second epochs give, and a flag
// every 2,000 points. Each plot's points lie in a region of their own, as
// the reader stores a large file's points: a file of such a plot holds at
// least 8 characters a value, and its region has room for four times it.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "io/plot_list.h"
#include "io/axis_ticks.h"
#include "io/labelled_alloc.h"
#include "io/labelled_region.h"
#include "io/load_plot.h"

struct large_screen {
    static constexpr int plot_count = 4;
    static constexpr int sv_count = 30;
    static constexpr int point_count = 14400;
    std::vector<float*> blocks;  // every x and y block, from a region
    std::vector<std::vector<trace_flag>> flags;
    std::vector<std::vector<trace_header>> traces;
    plot records[plot_count]{};
    plot_list list = nullptr;

    // Every SV shown, or only the first of each plot, as after loading; with
    // points a trace instead of point_count (86,400 for a day at 1 Hz).
    explicit large_screen(bool every_sv_shown, int points = point_count)
    {
        plot_list_create(&list);
        traces.resize(plot_count);
        for (int p = 0; p < plot_count; ++p) {
            labelled_region_open(4 * std::size_t(8) * std::size_t(points) * sv_count);
            for (int s = 0; s < sv_count; ++s) {
                float* x = static_cast<float*>(labelled_calloc_big(std::size_t(points), sizeof(float), "x"));
                float* y = static_cast<float*>(labelled_calloc_big(std::size_t(points), sizeof(float), "y"));
                blocks.push_back(x);
                blocks.push_back(y);
                for (int k = 0; k < points; ++k) {
                    x[k] = float(k + 1);
                    y[k] = float(2.2e7 + 3.0e6 * std::sin(k / 1900.0 + s * 0.7 + p) +
                                 2.0e4 * std::sin(k / 37.0 + s));
                }
                std::vector<trace_flag> marks;
                for (int k = 1000 + 97 * s; k < points; k += 2000)
                    marks.push_back(trace_flag{k, static_cast<char>('A' + s % 26)});
                flags.push_back(std::move(marks));
                trace_header trace{};
                trace.sv = static_cast<std::int16_t>(s + 1);
                trace.shown = every_sv_shown || s == 0 ? 1 : 0;
                trace.point_count = points;
                trace.x = x;
                trace.y = y;
                trace.flag_count = static_cast<std::int16_t>(flags.back().size());
                trace.flags = flags.back().data();
                traces[p].push_back(trace);
            }
            labelled_region_close();
            plot& record = records[p];
            std::snprintf(record.file_name, sizeof record.file_name, "range%d.cmp", p + 1);
            record.trace_count = sv_count;
            record.traces = traces[p].data();
            plt_data_range(&record);
            plt_init_time_axis(&record.time_axis);
            plt_init_distance_axis(&record.distance_axis);
            plt_axis_ticks(&record, TIME_AXIS);
            plt_axis_ticks(&record, DISTANCE_AXIS);
            plot_list_append(&list, &record);
        }
    }
    ~large_screen()
    {
        std::free(list);
        for (float* block : blocks)
            labelled_free(block);
    }
    large_screen(const large_screen&) = delete;
    large_screen& operator=(const large_screen&) = delete;
};
