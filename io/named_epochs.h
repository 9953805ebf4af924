// Epoch lines that name their SVs, as COMPACT2 and COMPACT3 write them:
// "n NAME NAME ..." (n names of a system letter and one to three digits),
// "-1" for the previous epoch's names again, "0" for an epoch without values.
// A first reading of the data section (before the two passes) checks every
// epoch line against the layout and learns the names, one trace per name in
// the order of first appearance; the passes then read the names as trace
// indices, and the second checks the value lines.
#pragma once

#include <cstdint>
#include <vector>

#include "io/trace_reading.h"

// The names met so far and the trace each stands for.
struct sv_name_table {
    std::vector<std::int32_t> trace_of_key;  // per name key (io_sv_name_key): trace index + 1, 0 for none yet
    std::vector<trace_header> named;         // per trace in order of first appearance: its name and SV number
    std::int32_t most_listed;                // the most names on one epoch line
};

// A number for each name a letter and one to three digits can make, from 0
// up; -1 for a text that is no such name.
std::int32_t io_sv_name_key(const char* name);

// An empty table, ready for every name key.
void io_start_name_table(sv_name_table* names);

// First reading: the count and names of the epoch line in r's line from
// position on. Learns new names and sets count_in_force (a negative count
// leaves it). Returns 1, or -1 after refusing the file (the layout's name
// in the message) for a name that is no letter and digits, or a count that
// disagrees with the names.
std::int16_t io_learn_epoch_names(trace_reader& r, sv_name_table* names, std::int16_t position, const char* layout);

// The trace table from the names learnt: trace_count traces with their names
// and SV numbers (the names' digits), and the working state. Returns 1, or
// -1 after refusing a file that named no SV.
std::int16_t io_name_traces(trace_reader& r, const sv_name_table& names);

// Both passes: the count and names of the epoch line in r's line from
// position on, as the listed traces and count_in_force (a negative count
// leaves them). Returns 1, or -1 after refusing a line that the first
// reading did not see (the file changed in between).
std::int16_t io_parse_epoch_names(trace_reader& r, const sv_name_table& names, std::int16_t position,
                                  const char* layout);

// Reads the header's lines (those that begin with a letter, noting what they
// say of the times) up to the first epoch line, and notes where it starts;
// sets the reader up for the layout: long lines, 32-bit counts, and value
// lines checked for their number of values by the second pass. Returns 1, or
// -1 after refusing a file that ends first.
std::int16_t io_find_named_data(trace_reader& r, const char* layout);

// The reading of a named layout's data section, from its first epoch line
// (in r's line, its place noted in data_start): the first reading, the
// trace table, and the two passes. Before the count of each epoch line stands
// what the layout puts there: learn_start (first reading) and pass_start
// (both passes) read it from the line's start, leave the position after it,
// and set the epoch where the layout gives it; each returns 1, or -1 after
// refusing the file. Returns 1, or -1 after saying why.
// With count_while_learning (when the counts do not depend on the epochs'
// numbers) the first reading counts as well, and the first pass is left out.
template <typename learn_start_reader, typename pass_start_reader>
std::int16_t io_read_named_data(trace_reader& r, const char* layout, learn_start_reader learn_start,
                                pass_start_reader pass_start, bool count_while_learning);

// Definitions of the templates above.

template <typename learn_start_reader>
std::int16_t io_learn_data_section(trace_reader& r, sv_name_table* names, const char* layout,
                                   learn_start_reader learn_start)
{
    const bool counting = r.state.trace_indices != nullptr;
    io_begin_section(r);
    while (!io_data_ended(r)) {
        io_strip_line_blanks(r);
        std::int16_t position = 0;
        if (learn_start(r, &position) == -1 || io_learn_epoch_names(r, names, position, layout) == -1)
            return -1;
        // The value line: counted, or passed over; the second pass checks its
        // number of values as it reads it.
        if (counting) {
            io_take_epoch<false>(r);
            continue;
        }
        if (r.count_in_force > 0)
            io_reader_line(r);
        io_reader_line(r);
    }
    return io_end_count_pass(r);
}

template <bool storing, typename pass_start_reader>
std::int16_t io_read_named_section(trace_reader& r, const sv_name_table& names, const char* layout,
                                   pass_start_reader pass_start)
{
    while (!io_data_ended(r)) {
        io_strip_line_blanks(r);
        std::int16_t position = 0;
        if (pass_start(r, &position) == -1 || io_parse_epoch_names(r, names, position, layout) == -1 ||
            io_take_epoch<storing>(r) == -1)
            return -1;
    }
    return 1;
}

template <typename learn_start_reader, typename pass_start_reader>
std::int16_t io_read_named_data(trace_reader& r, const char* layout, learn_start_reader learn_start,
                                pass_start_reader pass_start, bool count_while_learning)
{
    sv_name_table names;
    io_start_name_table(&names);
    r.first_epoch = 1.0f;
    if (count_while_learning) {
        // Measured, counting in the reading that learns the names spares a
        // tenth of a large file's loading.
        io_allocate_room_for_traces(r, 32767);
        r.holding_stars = true;
    }
    if (io_learn_data_section(r, &names, layout, learn_start) == -1 || io_name_traces(r, names) == -1)
        return -1;
    if (!count_while_learning) {
        if (io_return_to_data(r) == -1)
            return -1;
        io_start_traces(r);
        io_begin_count_pass(r);
        if (io_read_named_section<false>(r, names, layout, pass_start) == -1 || io_end_count_pass(r) == -1)
            return -1;
    }
    io_allocate_arrays(r);
    if (io_begin_store_pass(r) == -1 || io_read_named_section<true>(r, names, layout, pass_start) == -1)
        return -1;
    return io_end_store_pass(r);
}
