// Every block of the file reader is allocated here. A block above 65,535 bytes
// is refused like exhausted memory, so a trace can hold at most 16,382 points,
// unless the block is asked for as a big one.
#pragma once

#include <cstddef>

// Largest block handed out, in bytes.
constexpr std::size_t labelled_alloc_limit = 65535;

// A zero-filled block of count * size bytes; never null. On failure prints
// "calloc failed!" and the label on standard error and ends the program with
// exit status 255.
void* labelled_calloc(std::size_t count, std::size_t size, const char* label);

// A zero-filled block of count * size bytes of any size memory allows (-BIG
// and the layouts that name their SVs), from this thread's open region when
// it has room (io/labelled_region.h); never null. On failure as labelled_calloc.
void* labelled_calloc_big(std::size_t count, std::size_t size, const char* label);

// Prints "calloc failed!" and the label on standard error and ends the
// program with exit status 255, as a refused block does.
[[noreturn]] void labelled_alloc_failed(const char* label);

// Releases a block from labelled_calloc or labelled_calloc_big; a null block is ignored.
void labelled_free(void* block);
