// One full screen: plt_draw_screen and plt_draw_flags for four panels of 30
// shown SVs with 14,400 points each, with and without point squares, on the
// 640 x 480 screen and on a 1920 x 1080 one (-SCREEN 1920x1080; aim < 8 ms).
#include <benchmark/benchmark.h>

#include "bench/large_screen.h"
#include "io/options.h"
#include "platform/graphics.h"
#include "plot/flags.h"
#include "plot/screen.h"

namespace {

void BM_DrawScreenWithFlags(benchmark::State& state)
{
    options_reset();
    graphics_reset();
    show_squares = static_cast<std::int16_t>(state.range(0));
    static large_screen screen(true);
    for (auto _ : state) {
        plt_draw_screen(screen.list);
        plt_draw_flags(screen.list);
        benchmark::DoNotOptimize(graphics_framebuffer()[0]);
    }
    state.counters["points"] = large_screen::plot_count * large_screen::sv_count * large_screen::point_count;
    options_reset();
}
BENCHMARK(BM_DrawScreenWithFlags)->ArgName("squares")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DrawScreen1920x1080(benchmark::State& state)
{
    graphics_set_size(1920, 1080);
    BM_DrawScreenWithFlags(state);
    graphics_set_size(screen_width, screen_height);
}
BENCHMARK(BM_DrawScreen1920x1080)->ArgName("squares")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
