#include "io/compact_reader.h"

// Not yet: the reader.
std::int16_t io_rdfl(const char*, std::FILE*, plot*) { return -1; }
