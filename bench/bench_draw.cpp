// One full screen: plt_draw_screen and plt_draw_flags for four panels of 30
// shown SVs with 14,400 points each, with and without point squares.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "driver/options.h"
#include "driver/plot_list.h"
#include "io/axis_ticks.h"
#include "io/load_plot.h"
#include "platform/graphics.h"
#include "plot/flags.h"
#include "plot/screen.h"

namespace {

// Ranges of satellites in the thousands of kilometres, each a slow wave with
// its own phase, as a few days of 30-second epochs give; every SV shown and a
// flag every 2,000 points.
struct drawn_screen {
    static constexpr int plot_count = 4;
    static constexpr int sv_count = 30;
    static constexpr int point_count = 14400;
    std::vector<std::vector<float>> xs, ys;
    std::vector<std::vector<trace_flag>> flags;
    std::vector<std::vector<trace_header>> traces;
    plot records[plot_count]{};
    plot_list list = nullptr;

    drawn_screen()
    {
        plot_list_create(&list);
        traces.resize(plot_count);
        for (int p = 0; p < plot_count; ++p) {
            for (int s = 0; s < sv_count; ++s) {
                std::vector<float> x(point_count), y(point_count);
                for (int k = 0; k < point_count; ++k) {
                    x[k] = float(k + 1);
                    y[k] = float(2.2e7 + 3.0e6 * std::sin(k / 1900.0 + s * 0.7 + p) +
                                 2.0e4 * std::sin(k / 37.0 + s));
                }
                std::vector<trace_flag> marks;
                for (int k = 1000 + 97 * s; k < point_count; k += 2000)
                    marks.push_back(trace_flag{static_cast<std::int16_t>(k), static_cast<char>('A' + s % 26)});
                xs.push_back(std::move(x));
                ys.push_back(std::move(y));
                flags.push_back(std::move(marks));
                trace_header trace{};
                trace.sv = static_cast<std::int16_t>(s + 1);
                trace.shown = 1;
                trace.point_count = point_count;
                trace.x = xs.back().data();
                trace.y = ys.back().data();
                trace.flag_count = static_cast<std::int16_t>(flags.back().size());
                trace.flags = flags.back().data();
                traces[p].push_back(trace);
            }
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
    ~drawn_screen() { std::free(list); }
};

void BM_DrawScreenWithFlags(benchmark::State& state)
{
    options_reset();
    graphics_reset();
    show_squares = static_cast<std::int16_t>(state.range(0));
    static drawn_screen screen;
    for (auto _ : state) {
        plt_draw_screen(screen.list);
        plt_draw_flags(screen.list);
        benchmark::DoNotOptimize(graphics_framebuffer()[0]);
    }
    graphics_reset_counts();
    plt_draw_screen(screen.list);
    plt_draw_flags(screen.list);
    state.counters["lineto"] = static_cast<double>(graphics_counts().lineto);
    state.counters["points"] = drawn_screen::plot_count * drawn_screen::sv_count * drawn_screen::point_count;
    options_reset();
}
BENCHMARK(BM_DrawScreenWithFlags)->ArgName("squares")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
