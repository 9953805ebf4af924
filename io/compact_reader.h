// The COMPACT file reader.
//
// A COMPACT file is text: the line "COMPACT", lines beginning with a letter
// (ignored), the header line ("EPOCH..." or "SVS...") with one entry "n:..."
// per SV, more letter lines, then the data: pairs of an epoch line (a count
// and that many SV positions from 1; a negative count repeats the previous
// list; 0 lists none) and a value line (one value token per listed SV, only
// when the count in force is above 0). The data ends at an empty epoch line,
// a line "END" or the end of the file.
#pragma once

#include <cstdint>
#include <cstdio>

#include "io/plot.h"

// Reads one COMPACT file from an open text stream into a zero-filled plot:
// file name, one trace per SV of the header line, and every trace's points
// and flags, averaged (-S) and decimated (-D) as the option settings say.
// Reads the data section twice (count, then store), going back to where the
// first pass found it, and leaves the stream open.
// Returns 1 on success, -1 on failure (after printing why).
std::int16_t io_rdfl(const char* file_name, std::FILE* stream, plot* filled);

// Number of SV entries in a header line: the ':' characters after its first word.
std::int16_t io_count_svs(const char* header_line);

// Reads one epoch line (blanks already stripped) of a plot whose traces have
// their SV numbers: a count of 0 or more becomes the count in force and its
// SV positions the list of trace indices (from 0) and their SV numbers; a
// negative count leaves all three as they were. Returns 1, or -1 after saying
// why when the line lists more SVs than the header or a position outside it.
std::int16_t io_parse_epoch_line(const plot* filled, const char* line, std::int16_t* count_in_force,
                                 std::int16_t* trace_indices, std::int16_t* sv_numbers);
