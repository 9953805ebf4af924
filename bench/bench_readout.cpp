// The readout and the colour key on the large screen (four panels of 30
// shown SVs with 14,400 points each): one pointer motion over a panel, from
// the event to the status line written, also over a 1 Hz day, and the key K.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/large_screen.h"
#include "driver/key_loop.h"
#include "io/options.h"
#include "platform/graphics.h"
#include "plot/flags.h"
#include "plot/screen.h"

namespace {

// Pointer positions all over the panels, each one a new readout, handled
// one after the other as the key loop does.
void measure_readouts(benchmark::State& state, large_screen& screen)
{
    options_reset();
    graphics_reset();
    plt_draw_screen(screen.list);
    plt_draw_flags(screen.list);
    std::vector<pointer_event> moves;
    std::mt19937 random(16);
    for (int n = 0; n < 256; ++n) {
        const box& panel = screen.records[n % large_screen::plot_count].screen_box;
        const int width = int(panel.x_max - panel.x_min), height = int(panel.y_max - panel.y_min);
        moves.push_back(pointer_event{POINTER_MOVE, std::int16_t(panel.x_min + random() % width),
                                      std::int16_t(panel.y_min + random() % height), 0, 0, 0});
    }
    key_loop_state loop = key_loop_start(whole_view);
    handle_pointer(screen.list, moves.back(), &loop);
    std::size_t n = 0;
    for (auto _ : state) {
        handle_pointer(screen.list, moves[n++ % moves.size()], &loop);
        benchmark::DoNotOptimize(graphics_framebuffer()[0]);
    }
    handle_pointer(screen.list, pointer_event{POINTER_LEFT, 0, 0, 0, 0, 0}, &loop);
    options_reset();
}

void BM_ReadoutUpdate(benchmark::State& state)
{
    static large_screen screen(true);
    measure_readouts(state, screen);
}
BENCHMARK(BM_ReadoutUpdate)->Unit(benchmark::kMicrosecond);

// The same over a whole day at 1 Hz: 86,400 points a trace, 149 a column.
void BM_ReadoutUpdateOneHertzDay(benchmark::State& state)
{
    static large_screen screen(true, 86400);
    measure_readouts(state, screen);
}
BENCHMARK(BM_ReadoutUpdateOneHertzDay)->Unit(benchmark::kMicrosecond);

// The key K: the legends written again in the other colours, then the flags.
void BM_ColourKeySwitch(benchmark::State& state)
{
    options_reset();
    graphics_reset();
    static large_screen screen(true);
    plt_draw_screen(screen.list);
    plt_draw_flags(screen.list);
    key_loop_state loop = key_loop_start(whole_view);
    for (auto _ : state) {
        handle_key(screen.list, 'k', &loop);
        benchmark::DoNotOptimize(graphics_framebuffer()[0]);
    }
    options_reset();
}
BENCHMARK(BM_ColourKeySwitch)->Unit(benchmark::kMicrosecond);

}  // namespace
