// The one entry point of the file readers. The first line names the layout:
// "COMPACT2" and "COMPACT3" go to their readers, anything else to the COMPACT
// reader, which refuses what is not "COMPACT". Every reader fills the same
// plot through the same two passes and prints the same messages (see
// io/trace_reading.h); after loading only the SV names and the times tell the
// layouts apart.
#pragma once

#include <cstdint>
#include <cstdio>

#include "io/plot.h"

// Reads one file from an open text stream into a zero-filled plot: file
// name, one trace per SV, and every trace's points and flags, averaged (-S)
// and decimated (-D) as the option settings say, and the times when the
// header gives them. Reads the data section twice (count, then store), going
// back to where the first pass found it, and leaves the stream open; a
// regular file's lines are read where they stand in windows of its bytes
// (io/line_source.h), without moving the stream.
// Returns 1 on success, -1 on failure (after printing why).
std::int16_t io_rdfl(const char* file_name, std::FILE* stream, plot* filled);
