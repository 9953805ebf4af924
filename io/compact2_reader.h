// The COMPACT2 file reader.
//
// A COMPACT2 file is text: the line "COMPACT2", lines beginning with a letter
// (the header: T_SAMP and START_TIME_MJD give the times, the rest is
// skipped), then the epochs: epoch lines that name their SVs (see
// io/named_epochs.h), each with values followed by one value line, the values
// in the same order. Epoch 1 is the first epoch line, at the start time, and
// each epoch line is the next epoch. The data end at an empty line where an
// epoch line is due, at "END", or at the end of the file.
#pragma once

#include <cstdint>

#include "io/trace_reading.h"

// Reads a COMPACT2 file whose first line was read; the rest as io_rdfl.
std::int16_t io_read_compact2(trace_reader& r);
