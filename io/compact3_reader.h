// The COMPACT3 file reader.
//
// A COMPACT3 file is text: the line "COMPACT3", a line "GPS_START_TIME year
// month day hour minute seconds" (other lines beginning with a letter are
// skipped), then epoch lines "seconds n NAME ..." or "seconds -1" (the
// seconds since the start, then as in io/named_epochs.h), each followed by
// its value line. Epochs without values are not written. The sample interval
// T is the smallest positive step between the seconds of consecutive epoch
// lines, and a line's epoch is 1 + seconds / T, rounded to the nearest whole
// number: a gap in the seconds is a gap in the epochs. Seconds that do not
// rise refuse the file.
#pragma once

#include <cstdint>

#include "io/trace_reading.h"

// Reads a COMPACT3 file whose first line was read; the rest as io_rdfl.
std::int16_t io_read_compact3(trace_reader& r);
