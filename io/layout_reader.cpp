#include "io/layout_reader.h"

#include <cstring>

#include "io/compact2_reader.h"
#include "io/compact3_reader.h"
#include "io/compact_reader.h"
#include "io/trace_reading.h"

namespace {

// The first line, and the reader of the layout it names.
std::int16_t read_layout(trace_reader& r)
{
    r.line_capacity = io_line_capacity;
    if (io_reader_line(r) == 0)
        return io_refuse(r, "First line of data file is empty!");
    if (std::strcmp(r.line, "COMPACT2") == 0)
        return io_read_compact2(r);
    if (std::strcmp(r.line, "COMPACT3") == 0)
        return io_read_compact3(r);
    return io_read_compact(r);
}

}  // namespace

std::int16_t io_rdfl(const char* file_name, std::FILE* stream, plot* filled)
{
    // Large: the line buffer of the named layouts.
    trace_reader r{};
    io_open_lines(&r.lines, stream);
    r.line = r.line_buffer;
    r.filled = filled;
    // Messages name the file as the plot will hold it.
    io_copy_file_name(filled, file_name);
    std::int16_t result = -1;
    // A file loading beside others stops by an exception when memory runs
    // out, to load again alone: its working arrays must not stay taken.
    try {
        result = read_layout(r);
    } catch (...) {
        io_release_state(r);
        io_close_lines(&r.lines);
        throw;
    }
    io_release_state(r);
    io_close_lines(&r.lines);
    return result;
}
