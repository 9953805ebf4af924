// The PostScript dump of a busy colour screen against the bare write of as
// many bytes, and the time from a step key to the redrawn panels of four
// large plots.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/large_screen.h"
#include "driver/key_loop.h"
#include "io/options.h"
#include "hardcopy/postscript.h"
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
    return static_cast<long>(ps_page_text(true).size());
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

// The first screen of the large plots, as after loading.
void draw_first_screen(const large_screen& screen)
{
    options_reset();
    graphics_reset();
    plt_draw_screen(screen.list);
    plt_draw_flags(screen.list);
}

// One step key: every panel cleared and drawn again with the next SV. Walks
// forward and back so each press really changes the SV.
void BM_StepKeyRedraw(benchmark::State& state)
{
    large_screen screen(false);
    draw_first_screen(screen);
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
    large_screen screen(false);
    draw_first_screen(screen);
    for (auto _ : state)
        handle_key(screen.list, 'a');
}
BENCHMARK(BM_ShowAllRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
