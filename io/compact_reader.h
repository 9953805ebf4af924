// The COMPACT file reader.
#pragma once

#include <cstdint>
#include <cstdio>

#include "io/plot.h"

// Reads one COMPACT file from an open text stream into a zero-filled plot:
// file name, one trace per SV of the header line, and every trace's points
// and flags, averaged (-S) and decimated (-D) as the option settings say.
// Reads the stream twice (count, then store) and leaves it open.
// Returns 1 on success, -1 on failure (after printing why).
std::int16_t io_rdfl(const char* file_name, std::FILE* stream, plot* filled);
