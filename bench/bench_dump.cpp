// The PostScript dump of a busy colour screen against the bare write of as
// many bytes, and the time from a step key to the redrawn panels of four
// large plots.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/key_loop.h"
#include "driver/options.h"
#include "driver/plot_list.h"
#include "hardcopy/postscript.h"
#include "io/axis_ticks.h"
#include "io/load_plot.h"
#include "platform/graphics.h"
#include "plot/flags.h"
#include "plot/screen.h"

namespace {

char scratch_directory[] = "/tmp/drovik-bench-XXXXXX";

void leave_scratch_directory()
{
    std::remove(dump_file_name);
    if (chdir("/") == 0)
        rmdir(scratch_directory);
}

// A fresh directory for the pages, entered once for the whole run and
// removed at its end.
void enter_scratch_directory()
{
    static bool entered = false;
    if (entered)
        return;
    if (mkdtemp(scratch_directory) == nullptr || chdir(scratch_directory) != 0)
        std::abort();
    std::atexit(leave_scratch_directory);
    entered = true;
}

// Every pixel set, no two neighbours alike: the worst case for the packing.
void draw_busy_screen()
{
    graphics_reset();
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            putpixel(x, y, (x * 7 + y * 13 + (x * y) % 5) % 16);
}

long page_size()
{
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    ps_write_page(out, true);
    std::fclose(out);
    std::free(buffer);
    return static_cast<long>(size);
}

void BM_DumpScreen(benchmark::State& state)
{
    enter_scratch_directory();
    options_reset();
    draw_busy_screen();
    for (auto _ : state) {
        plt_dump_screen();
        state.PauseTiming();
        std::remove(dump_file_name);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * page_size());
}
BENCHMARK(BM_DumpScreen)->Unit(benchmark::kMillisecond);

// The floor: the same number of bytes into the same kind of file with one write.
void BM_WriteSameBytes(benchmark::State& state)
{
    enter_scratch_directory();
    options_reset();
    draw_busy_screen();
    const std::string bytes(static_cast<std::size_t>(page_size()), '7');
    for (auto _ : state) {
        std::FILE* out = std::fopen(dump_file_name, "w");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
        state.PauseTiming();
        std::remove(dump_file_name);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(bytes.size()));
}
BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond);

// Four panels of 30 SVs with 14,400 points each, smooth curves of distances
// in the thousands of kilometres, as a day of 6-second epochs gives.
struct large_screen {
    static constexpr int plot_count = 4;
    static constexpr int sv_count = 30;
    static constexpr int point_count = 14400;
    std::vector<std::vector<float>> xs, ys;
    std::vector<std::vector<trace_header>> traces;
    plot records[plot_count]{};
    plot_list list = nullptr;

    large_screen()
    {
        options_reset();
        graphics_reset();
        plot_list_create(&list);
        traces.resize(plot_count);
        for (int p = 0; p < plot_count; ++p) {
            for (int s = 0; s < sv_count; ++s) {
                std::vector<float> x(point_count), y(point_count);
                for (int k = 0; k < point_count; ++k) {
                    x[k] = float(k);
                    y[k] = float(2.2e7 + 3.0e6 * std::sin(k / 2000.0 + s * 0.7 + p));
                }
                xs.push_back(std::move(x));
                ys.push_back(std::move(y));
                trace_header trace{};
                trace.sv = static_cast<std::int16_t>(s + 1);
                trace.point_count = point_count;
                trace.x = xs.back().data();
                trace.y = ys.back().data();
                traces[p].push_back(trace);
            }
            traces[p][0].shown = 1;
            plot& record = records[p];
            std::snprintf(record.file_name, sizeof record.file_name, "large%d.cmp", p + 1);
            record.trace_count = sv_count;
            record.traces = traces[p].data();
            plt_data_range(&record);
            plt_init_time_axis(&record.time_axis);
            plt_init_distance_axis(&record.distance_axis);
            plt_axis_ticks(&record, TIME_AXIS);
            plt_axis_ticks(&record, DISTANCE_AXIS);
            plot_list_append(&list, &record);
        }
        plt_draw_screen(list);
        plt_draw_flags(list);
    }
    ~large_screen() { std::free(list); }
};

// One step key: every panel cleared and drawn again with the next SV. Walks
// forward and back so each press really changes the SV.
void BM_StepKeyRedraw(benchmark::State& state)
{
    large_screen screen;
    int step = 0;
    for (auto _ : state) {
        handle_key(screen.list, step++ % 58 < 29 ? 'n' : 'p');
        benchmark::DoNotOptimize(graphics_framebuffer()[0]);
    }
}
BENCHMARK(BM_StepKeyRedraw)->Unit(benchmark::kMillisecond);

// The key A: all 120 traces of the four panels at once.
void BM_ShowAllRedraw(benchmark::State& state)
{
    large_screen screen;
    for (auto _ : state)
        handle_key(screen.list, 'a');
}
BENCHMARK(BM_ShowAllRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
