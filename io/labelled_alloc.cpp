/*
 * Hands out zero-filled blocks from the heap or the thread's region, ending the program rather
 * than returning null.
 */
#include "io/labelled_alloc.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "io/labelled_region.h"
#include "io/messages.h"

void* labelled_calloc(std::size_t count, std::size_t size, const char* label)
{
    // Compared without multiplying, so that no product can wrap past the limit.
    const bool too_large = size != 0 && count > labelled_alloc_limit / size;
    // With a size of 4, 65535 / 4 lets 16383 items through and refuses 16384. Zero becomes 1
    // because calloc may answer zero bytes with null, which would pass for failure.
    void* block = too_large ? nullptr : std::calloc(count == 0 ? 1 : count, size == 0 ? 1 : size);
    if (block == nullptr)
        labelled_alloc_failed(label);
    return block;
}

void* labelled_calloc_big(std::size_t count, std::size_t size, const char* label)
{
    count = count == 0 ? 1 : count;
    size = size == 0 ? 1 : size;
    // A product that would wrap skips the region and goes to calloc, which refuses it.
    void* block = count <= SIZE_MAX / size ? labelled_region_take(count * size) : nullptr;
    if (block == nullptr)
        block = std::calloc(count, size);
    if (block == nullptr)
        labelled_alloc_failed(label);
    return block;
}

void labelled_alloc_failed(const char* label)
{
    io_print_error("calloc failed!\n%s\n", label);
    io_end_program();
}

void labelled_free(void* block)
{
    // Region blocks lie inside a mapping, so free must never get them.
    if (block != nullptr && !labelled_region_release(block))
        std::free(block);
}
