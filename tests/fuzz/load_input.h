// What the two fuzz targets share: the bytes as a COMPACT file, loaded as the
// viewer loads a file argument, through an allocation that keeps account of
// every block.
//
// The real allocation ends the program when a trace outgrows its 65,535-byte
// block, which is how the viewer must behave but would stop the fuzzer. The
// targets therefore bring their own allocation (the library's is then not
// linked in): the same limit, but a refusal throws, and every block still held
// is released at the end of each input. That also proves that a load that
// returns, failed or not, leaves no block behind once the plot is discarded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "io/plot.h"

struct fuzz_loading {
    std::FILE* stream;  // the bytes after the first, as a file; null when none could be made
    plot* loaded;       // the record, whether it loaded or not
    bool was_loaded;    // io_load_plot took the file
    bool was_refused;   // an allocation was refused part-way
};

// Loads data[1] .. data[size - 1] with averaging and decimation chosen by
// data[0] (size at least 1). Standard output goes to /dev/null from the first call.
fuzz_loading fuzz_load_input(const std::uint8_t* data, std::size_t size);

// Discards the plot and the stream; traps when the loader kept a block it
// should have released.
void fuzz_finish_input(fuzz_loading& loading);
