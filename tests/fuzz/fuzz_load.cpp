// Fuzzes the whole load path: the bytes as a COMPACT file, read with
// averaging and decimation chosen by the first byte, loaded and discarded.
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
#include "io/labelled_alloc.h"
#include "io/load_plot.h"
#include "io/plot.h"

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
    try {
        io_load_plot("fuzz.cmp", stream, loaded);
    } catch (const refused&) {
        was_refused = true;
    }
    plot_discard(loaded);
    std::fclose(stream);
    if (!was_refused && !live_blocks().empty())
        __builtin_trap();  // the reader kept a block it should have released
    release_live_blocks();
    return 0;
}
