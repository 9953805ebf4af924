// Fuzzes the whole load and draw path: the bytes as a COMPACT file, read with
// averaging and decimation chosen by the first byte, loaded, drawn into the
// off-screen framebuffer (first with its first SV, then with every SV and the
// flags, as the keys F and A would show it), and discarded.
//
// The real allocation ends the program when a trace outgrows its 65,535-byte
// block, which is how the viewer must behave but would stop the fuzzer. This
// target therefore brings its own allocation (the library's is then not
// linked in): the same limit, but a refusal throws, and the target releases
// every block still held. It also proves that a load that returns, failed or
// not, leaves no block behind once the plot is discarded.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "driver/options.h"
#include "driver/plot_list.h"
#include "driver/select.h"
#include "io/labelled_alloc.h"
#include "io/load_plot.h"
#include "io/plot.h"
#include "plot/flags.h"
#include "plot/screen.h"

namespace {

struct refused {};

std::unordered_set<void*>& live_blocks()
{
    static std::unordered_set<void*> blocks;
    return blocks;
}

void release_live_blocks()
{
    for (void* block : live_blocks())
        std::free(block);
    live_blocks().clear();
}

}  // namespace

void* labelled_calloc(std::size_t count, std::size_t size, const char*)
{
    if (size != 0 && count > labelled_alloc_limit / size)
        throw refused{};
    void* block = std::calloc(count == 0 ? 1 : count, size == 0 ? 1 : size);
    if (block == nullptr)
        throw refused{};
    live_blocks().insert(block);
    return block;
}

void labelled_free(void* block)
{
    if (block == nullptr)
        return;
    live_blocks().erase(block);
    std::free(block);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool silenced = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)silenced;
    if (size < 1)
        return 0;
    smooth_count = static_cast<std::int16_t>(1 + data[0] % 4);
    decimate_step = static_cast<std::int16_t>(1 + data[0] / 4 % 3);
    // A memory stream reads the bytes as they are, NUL bytes included; it
    // cannot be empty, so an empty file is a real (temporary) one.
    std::FILE* stream = size > 1 ? fmemopen(const_cast<std::uint8_t*>(data + 1), size - 1, "r") : std::tmpfile();
    if (stream == nullptr)
        return 0;

    plot* loaded = plot_create();
    bool was_refused = false;
    bool was_loaded = false;
    try {
        was_loaded = io_load_plot("fuzz.cmp", stream, loaded) != -1;
    } catch (const refused&) {
        was_refused = true;
    }
    if (was_loaded) {
        // The list the drawing walks: this plot and its null end.
        plot* list[2] = {loaded, nullptr};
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
    plot_discard(loaded);
    std::fclose(stream);
    if (!was_refused && !live_blocks().empty())
        __builtin_trap();  // the reader kept a block it should have released
    release_live_blocks();
    return 0;
}
