// The COMPACT file reader.
//
// A COMPACT file is text: the line "COMPACT", lines beginning with a letter
// (ignored but for the times, see io/time_header.h), the header line
// ("EPOCH..." or "SVS...") with one entry "n:..." per SV, more letter lines,
// then the data: pairs of an epoch line (a count and that many SV positions
// from 1; a negative count repeats the previous list; 0 lists none) and a
// value line (one value token per listed SV, only when the count in force is
// above 0). The data ends at an empty epoch line, a line "END" or the end of
// the file. The first epoch line's count is the first epoch number.
#pragma once

#include <cstdint>
#include <cstdio>

#include "io/layout_reader.h"
#include "io/plot.h"
#include "io/trace_reading.h"

// Reads a COMPACT file whose first line is in r's line; the rest as io_rdfl.
std::int16_t io_read_compact(trace_reader& r);

// Number of SV entries in a header line: the ':' characters after its first word.
std::int16_t io_count_svs(const char* header_line);

// Reads one epoch line (blanks already stripped) of a plot whose traces have
// their SV numbers: a count of 0 or more becomes the count in force and its
// SV positions the list of trace indices (from 0) and their SV numbers; a
// negative count leaves all three as they were. Returns 1, or -1 after saying
// why when the line lists more SVs than the header or a position outside it.
std::int16_t io_parse_epoch_line(const plot* filled, const char* line, std::int16_t* count_in_force,
                                 std::int16_t* trace_indices, std::int16_t* sv_numbers);
