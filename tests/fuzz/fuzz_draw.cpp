// Fuzzes the whole load and draw path: the bytes loaded as the reading target
// loads them, then drawn into the off-screen framebuffer (first with its first
// SV, then with every SV and the flags, as the keys F and A would show it),
// with the drawing settings chosen by the first byte.
#include "io/options.h"
#include "driver/select.h"
#include "plot/flags.h"
#include "plot/screen.h"
#include "tests/fuzz/load_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    fuzz_loading loading = fuzz_load_input(data, size);
    if (loading.was_loaded) {
        // The list the drawing walks: this plot and its null end.
        plot* list[2] = {loading.loaded, nullptr};
        // The first byte's higher digits choose the drawing settings.
        show_marks = static_cast<std::int16_t>(data[0] / 12 % 2);
        show_squares = static_cast<std::int16_t>(data[0] / 24 % 2);
        mono = static_cast<std::int16_t>(data[0] / 48 % 2);
        plt_draw_screen(list);
        plt_draw_flags(list);
        plt_select(list, SELECT_ALL);
        show_marks = 1;
        plt_draw_flags(list);
    }
    fuzz_finish_input(loading);
    return 0;
}
