// Opening a file argument for the reader, which reads its data twice and so
// needs a stream that can go back.
#pragma once

#include <cstdint>
#include <cstdio>

// One open data file.
struct data_file {
    std::FILE* stream;  // at the file's start; a stream that can go back
    char* buffer;       // owned: the stream's buffer, or null for the library's own
    bool copied;        // read through a copy (a stream, a gzip file): it cannot be read again whole
};

// Opens the named file for reading. A stream that cannot go back (a pipe, a
// named pipe, a terminal) is read through an unlinked temporary file that
// keeps a copy of what was read of it, so that it loads as any file would,
// and is read no further than the reader reads. A file's stream gets a
// buffer of 64 KiB, so that reading it takes few system calls (the reader
// reads a regular file's bytes through its descriptor itself, in windows:
// see io/line_source.h). Returns 1, or
// -1 after printing why on standard error: "Could not open file '%s'\n" (a
// directory too), or "Could not copy file '%s'\n" when no temporary copy
// can be made. Reading such a stream later prints "Could not read file '%s'\n"
// when it fails part-way, or "Could not copy file '%s'\n" when the copy
// cannot be written, and the reader then refuses the file.
// A file (or stream) whose first two bytes are gzip's magic number is read
// as such a stream is, its text unpacked through zlib as it is read; data
// that turn out corrupt or cut short print "Corrupt or cut gzip file '%s'\n",
// and the reader refuses the file. When zlib cannot be opened it prints
// "Could not read gzip file '%s': reason\n" and returns -1.
std::int16_t io_open_data_file(const char* name, data_file* opened);

// Closes a file io_open_data_file opened.
void io_close_data_file(data_file* opened);
