// The text of a gzip file, unpacked while it is read: one member after
// another, as gzip writes them, from a file descriptor that is read forward
// only. The data file reads it as it reads a pipe (see io/data_file.h).
#pragma once

#include <sys/types.h>

#include <cstddef>

// True when the first bytes are gzip's magic number.
bool io_is_gzip(const unsigned char* first, std::size_t size);

struct gzip_source;

// Starts unpacking from descriptor; the first bytes (already read from it,
// possibly none) come before what it holds. Null when zlib cannot be opened
// or memory ran out, with *reason saying why.
gzip_source* io_gzip_open(int descriptor, const unsigned char* first, std::size_t first_size, const char** reason);

// Unpacks up to size bytes into buffer: the count, 0 at the end of the last
// member, -1 when the data are corrupt or cut short (or cannot be read).
ssize_t io_gzip_read(gzip_source* source, char* buffer, std::size_t size);

// Ends the unpacking; the descriptor stays open.
void io_gzip_close(gzip_source* source);
