#include "io/labelled_alloc.h"

#include <cstdio>
#include <cstdlib>

#include "io/messages.h"

void* labelled_calloc(std::size_t count, std::size_t size, const char* label)
{
    // Compared without multiplying, so that no product can wrap past the limit.
    const bool too_large = size != 0 && count > labelled_alloc_limit / size;
    void* block = too_large ? nullptr : std::calloc(count == 0 ? 1 : count, size == 0 ? 1 : size);
    if (block == nullptr)
        labelled_alloc_failed(label);
    return block;
}

void* labelled_calloc_big(std::size_t count, std::size_t size, const char* label)
{
    void* block = std::calloc(count == 0 ? 1 : count, size == 0 ? 1 : size);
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
    std::free(block);
}
