#include "tests/fuzz/load_input.h"

#include <cstdlib>
#include <unordered_set>

#include "io/options.h"
#include "io/labelled_alloc.h"
#include "io/load_plot.h"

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

void* labelled_calloc_big(std::size_t count, std::size_t size, const char*)
{
    void* block = std::calloc(count == 0 ? 1 : count, size == 0 ? 1 : size);
    if (block == nullptr)
        throw refused{};
    live_blocks().insert(block);
    return block;
}

void labelled_alloc_failed(const char*)
{
    throw refused{};
}

void labelled_free(void* block)
{
    if (block == nullptr)
        return;
    live_blocks().erase(block);
    std::free(block);
}

fuzz_loading fuzz_load_input(const std::uint8_t* data, std::size_t size)
{
    static const bool silenced = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)silenced;
    options_reset();
    smooth_count = static_cast<std::int16_t>(1 + data[0] % 4);
    decimate_step = static_cast<std::int16_t>(1 + data[0] / 4 % 3);
    fuzz_loading loading{};
    // A memory stream reads the bytes as they are, NUL bytes included, line
    // by line as a pipe is read; a real (temporary) file, as the first
    // byte's top bit asks and for an empty input, is read in windows.
    if (size > 1 && (data[0] & 0x80) == 0) {
        loading.stream = fmemopen(const_cast<std::uint8_t*>(data + 1), size - 1, "r");
    } else {
        loading.stream = std::tmpfile();
        if (loading.stream != nullptr && size > 1) {
            std::fwrite(data + 1, 1, size - 1, loading.stream);
            std::rewind(loading.stream);
        }
    }
    if (loading.stream == nullptr)
        return loading;
    loading.loaded = plot_create();
    try {
        loading.was_loaded = io_load_plot("fuzz.cmp", loading.stream, loading.loaded) != -1;
    } catch (const refused&) {
        loading.was_refused = true;
    }
    return loading;
}

void fuzz_finish_input(fuzz_loading& loading)
{
    if (loading.stream == nullptr)
        return;
    plot_discard(loading.loaded);
    std::fclose(loading.stream);
    if (!loading.was_refused && !live_blocks().empty())
        __builtin_trap();  // the reader kept a block it should have released
    release_live_blocks();
}
