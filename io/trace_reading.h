// What every layout's reader fills its plot through: the working state, the
// two passes over the data section (count, then store) with averaging (-S)
// and decimation (-D), the value lines, the arrays and the messages. A reader
// reads its header and, per epoch line, finds the epoch and the listed
// traces; everything from there on is the same for every layout.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "io/line_source.h"
#include "io/plot.h"
#include "io/text_scan.h"
#include "io/time_header.h"

// Room a layout that names its SVs gives one line: 32,766 characters and the
// terminator, as long as 16-bit positions reach.
constexpr std::int16_t io_long_line_capacity = 32767;

// The reader's per-trace working state, allocated with the trace table and
// released on every return.
struct reader_state {
    std::int16_t* value_count;     // values at taken epochs (first pass)
    std::int16_t* point_count;     // points the trace will hold (first pass)
    std::int16_t* flag_count;      // flag characters at taken epochs (first pass)
    std::int16_t* warned;          // 1 until the "*" warning of the trace was printed
    std::int16_t* group_count;     // values in the open averaging group; 0 when none is open
    std::int16_t* trace_indices;   // the current epoch line's traces (from 0)
    std::int16_t* sv_numbers;      // the current epoch line's SV numbers
    float* last_epoch;             // epoch of the trace's most recent value
    // The 16-bit counts above wrap as the printed counts must; these hold the
    // true numbers, so that a count past 32,767 can neither shrink an array
    // nor let the second pass store past its end, and 32-bit counts print them.
    std::int32_t* counted_values;  // values the first pass counted
    std::int32_t* counted_points;  // points the first pass counted
    std::int32_t* counted_flags;   // flag characters the first pass counted
};

// Everything one call of a reader works with.
struct trace_reader {
    line_source lines;           // the file's lines
    plot* filled;
    reader_state state;
    std::int16_t line_capacity;  // io_line_capacity, or io_long_line_capacity for the named layouts
    char* line;                  // the current line's text: in the held file, or in line_buffer
    char line_buffer[io_long_line_capacity + 8];  // a line read from a stream; 8 bytes more, read by the
                                                  // blank skipping of the second pass
    char token[io_token_capacity];
    std::int64_t line_number;    // lines read so far: the number of the line in line
    std::int16_t count_in_force;
    std::int32_t held_epochs;    // taken epochs of the list in force not yet counted (first pass, -S 1)
    float epoch;                 // the current epoch number
    float first_epoch;
    std::int16_t decimation;     // the current epoch's turn, 1 to decimate_step: taken at decimate_step
    float reciprocal;            // 1 / smooth_count, as a 32-bit float
    line_place data_start;       // where the first epoch line starts
    std::int64_t data_line;      // its line number
    bool data_found;             // data_start could be noted
    bool big;                    // 32-bit counts and no block limit (-BIG, COMPACT2, COMPACT3)
    const char* checked_layout;  // the layout whose value lines the second pass refuses when they hold
                                 // fewer or more values than listed; null for COMPACT, which reads them as they come
    time_header times;           // what the skipped header lines said about the times
    bool holding_stars;          // the "*" warnings wait in held_stars (a named layout counting while it learns its names)
    std::vector<std::int16_t> held_stars;  // the SV numbers of the warnings held, in their order
};

// Reads the next line into line and counts it; returns its length (0 for an
// empty line and at the end of the stream).
inline std::int16_t io_reader_line(trace_reader& r)
{
    ++r.line_number;
    return io_next_line(&r.lines, r.line_buffer, r.line_capacity, &r.line);
}

// Whether the stream has ended, or can no longer be read.
bool io_reader_ended(const trace_reader& r);

// Notes that the next line read starts the data section.
void io_note_data_start(trace_reader& r);

// Passes over the blanks at the start of the current line.
inline void io_strip_line_blanks(trace_reader& r)
{
    while (*r.line == ' ')
        ++r.line;
}

// Prints a refusal, "reason\nFile: name\n"; returns -1.
std::int16_t io_refuse(const trace_reader& r, const char* reason);

// Prints a refusal of a file that breaks its layout, naming the layout, the
// current line's number and what is wrong; returns -1.
std::int16_t io_refuse_line(const trace_reader& r, const char* layout, const char* wrong);

// Whether the line in r is where the data section ends: empty, or "END".
bool io_data_ended(const trace_reader& r);

// Copies the file name into the plot, as far as its field holds it.
void io_copy_file_name(plot* filled, const char* file_name);

// The trace table of trace_count traces and the working state, with room for
// listed_capacity traces on one epoch line; prints "%d SV's found\n".
void io_allocate_traces_and_state(trace_reader& r, std::int16_t trace_count, std::int32_t listed_capacity);

// A trace table and working state with room for capacity traces (a named
// layout learning its names while it counts), trace_count 0; no message.
void io_allocate_room_for_traces(trace_reader& r, std::int32_t capacity);

// Trace i's state before the first pass.
void io_start_trace(trace_reader& r, int i);

// Prints the "*" warnings held back, in their order.
void io_print_held_stars(trace_reader& r);

// Releases the working state.
void io_release_state(trace_reader& r);

// Every trace's state before the first pass, the first epoch number set.
void io_start_traces(trace_reader& r);

// Goes back to the first epoch line and reads it again; returns 1, or -1
// after saying why.
std::int16_t io_return_to_data(trace_reader& r);

// The first pass over the data section (from the first epoch line, already
// read, to its end) runs read_section<false> between these two; the second
// pass runs read_section<true> between io_begin_store_pass and
// io_end_store_pass, after io_allocate_arrays. Each returns 1, or -1 after
// saying why.
void io_begin_count_pass(trace_reader& r);
std::int16_t io_end_count_pass(trace_reader& r);
void io_allocate_arrays(trace_reader& r);
std::int16_t io_begin_store_pass(trace_reader& r);
std::int16_t io_end_store_pass(trace_reader& r);

// Counts the taken epochs held for the list in force into its traces; the
// first pass calls it before the list changes and at its end.
void io_count_held_epochs(trace_reader& r);

// The start of each pass's loop over the epoch lines.
void io_begin_section(trace_reader& r);

// One epoch whose line set count_in_force, the listed traces and the epoch
// number: taken or skipped by the decimation; its value line, when its count
// is above 0, counted (first pass) or stored (second pass). Then reads the
// next line and moves to the next epoch. Returns 1, or -1 after saying why.
template <bool storing>
std::int16_t io_take_epoch(trace_reader& r);
