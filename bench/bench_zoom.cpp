// The redraws of the zoom, pan and fit keys on four panels of 30 shown SVs:
// the whole screen drawn with the view each key gives, flags included. Days
// of 30 s epochs (14,400 points a trace) and of 1 Hz (86,400 points).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/large_screen.h"
#include "driver/zoom.h"
#include "io/options.h"
#include "platform/graphics.h"
#include "plot/drag_frame.h"
#include "plot/flags.h"
#include "plot/screen.h"

namespace {

// The keys that lead to each measured view, from the whole data.
const char* const view_keys[] = {"0", "+", "+>", "+y", "y", "++++", "++++y", "++++++++"};

plot_view view_after(plot_list list, const std::string& keys)
{
    plot_view view = whole_view;
    for (const char key : keys)
        zoom_key_view(list, view, key, &view);
    return view;
}

void redraws(benchmark::State& state, large_screen& screen)
{
    options_reset();
    graphics_reset();
    const std::string keys = view_keys[state.range(0)];
    const plot_view view = view_after(screen.list, keys);
    for (auto _ : state) {
        plt_draw_screen(screen.list, view);
        plt_draw_flags(screen.list);
        benchmark::DoNotOptimize(graphics_framebuffer()[0]);
    }
    state.SetLabel("keys " + keys);
    // The next view starts from the whole data again.
    plt_apply_view(screen.list, whole_view);
    options_reset();
}

void BM_ZoomRedraw(benchmark::State& state)
{
    static large_screen screen(true);
    redraws(state, screen);
}
BENCHMARK(BM_ZoomRedraw)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

void BM_ZoomRedrawOneHertzDay(benchmark::State& state)
{
    static large_screen screen(true, 86400);
    redraws(state, screen);
}
BENCHMARK(BM_ZoomRedrawOneHertzDay)->DenseRange(1, 7)->Unit(benchmark::kMillisecond);

// One step of a drag: the frame taken away from the pointer's last column and
// drawn at its new one, over the top panel of a full screen. The window then
// shows it at its next copy.
void BM_DragFrameStep(benchmark::State& state)
{
    static large_screen screen(true);
    options_reset();
    graphics_reset();
    plt_draw_screen(screen.list);
    const box& panel = screen.list[0]->screen_box;
    const std::int16_t from = static_cast<std::int16_t>(panel.x_min + 20);
    drag_frame frame;
    std::int16_t to = from;
    for (auto _ : state) {
        to = static_cast<std::int16_t>(to + 7 > panel.x_max ? from : to + 7);
        plt_show_drag_frame(&frame, screen.list[0], from, to);
        benchmark::DoNotOptimize(graphics_framebuffer()[0]);
    }
    plt_hide_drag_frame(&frame);
    options_reset();
}
BENCHMARK(BM_DragFrameStep)->Unit(benchmark::kMicrosecond);

}  // namespace
