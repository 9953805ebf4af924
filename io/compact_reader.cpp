#include "io/compact_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "io/messages.h"
#include "io/number_scan.h"
#include "io/options.h"
#include "io/text_scan.h"

namespace {

bool is_header_line(const char* line)
{
    return std::strncmp(line, "EPOCH", 5) == 0 || std::strncmp(line, "SVS", 3) == 0;
}

// The SV numbers of the header line's entries, in order (the keyword and the
// blanks around it already removed), and the names they give.
void read_sv_numbers(char* line, plot* filled)
{
    for (int i = 0; i < filled->trace_count; ++i) {
        std::int16_t sv = 0;  // an entry the line has run out of
        if (line[0] != '\0') {
            sv = io_digit_value(line[0]);
            // Anything but ':' after the first character makes a second
            // digit, the line's end too: a last entry '5' without its ':'
            // reads as 10 x 5 plus the end's value -48.
            if (line[1] != ':') {
                // A blank after a lone digit becomes a '0', so that this entry
                // runs on into the next one: '5 12:x' reads as SV 50.
                if (line[1] == ' ')
                    line[1] = '0';
                sv = static_cast<std::int16_t>(10 * sv + io_digit_value(line[1]));
            }
        }
        filled->traces[i].sv = sv;
        // A COMPACT file's SVs are GPS satellites by their numbers; the
        // name keeps the last three digits of a number the quirks above made.
        std::snprintf(filled->traces[i].name, sizeof filled->traces[i].name, "G%02u",
                      static_cast<unsigned>(static_cast<std::uint16_t>(sv)) % 1000u);
        io_drop_word(line);
        io_strip_blanks(line);
    }
}

// One pass over the data section, from the first epoch line (already in
// line) to its end: counting when storing is false, else storing.
template <bool storing>
std::int16_t read_data_section(trace_reader& r)
{
    while (!io_data_ended(r)) {
        io_strip_line_blanks(r);
        // Most epoch lines repeat the list before them, and leave it as it is.
        if (!io_repeats_list(r.line)) {
            if (!storing)
                io_count_held_epochs(r);
            if (io_parse_epoch_line(r.filled, r.line, &r.count_in_force, r.state.trace_indices, r.state.sv_numbers) ==
                -1)
                return -1;
        }
        if (io_take_epoch<storing>(r) == -1)
            return -1;
    }
    return 1;
}

// Reads lines up to the first that does not begin with a letter, the first
// epoch line, and notes where it starts; false when the end of the stream
// came first.
bool find_data_section(trace_reader& r)
{
    do {
        io_note_data_start(r);
        io_reader_line(r);
        if (io_reader_ended(r))
            return false;
        io_note_time_line(r.line, &r.times);
    } while (io_is_letter(r.line[0]));
    return true;
}

// The first line, the header line with its SV numbers, and the tables they
// size: the trace table and the working arrays.
std::int16_t read_header(trace_reader& r)
{
    if (std::strcmp(r.line, "COMPACT") != 0)
        return io_refuse(r, "File is not COMPACT format, can not read");
    while (!is_header_line(r.line)) {
        io_reader_line(r);
        if (io_reader_ended(r))
            return io_refuse(r, "No EPOCH or SVS line");
        io_note_time_line(r.line, &r.times);
    }

    const std::int16_t trace_count = io_count_svs(r.line);
    if (trace_count == 0) {
        // The message's spelling and its "File" without ':' are the program's own.
        io_print("No SVS poairs in the header line!\nFile %s\n", r.filled->file_name);
        return -1;
    }
    io_allocate_traces_and_state(r, trace_count, trace_count);
    io_strip_blanks(r.line);
    io_drop_word(r.line);
    io_strip_blanks(r.line);
    read_sv_numbers(r.line, r.filled);
    return 1;
}

// The first epoch line, whose count is the first epoch number, and every
// trace's state before the first pass.
std::int16_t start_data(trace_reader& r)
{
    if (!find_data_section(r))
        return io_refuse(r, "No data lines found");
    r.first_epoch = float(io_integer_value(r.line));
    io_start_traces(r);
    return 1;
}

}  // namespace

std::int16_t io_read_compact(trace_reader& r)
{
    r.line_capacity = io_line_capacity;
    r.big = big_traces != 0;
    if (read_header(r) == -1 || start_data(r) == -1)
        return -1;
    io_begin_count_pass(r);
    if (read_data_section<false>(r) == -1 || io_end_count_pass(r) == -1)
        return -1;
    io_allocate_arrays(r);
    if (io_begin_store_pass(r) == -1 || read_data_section<true>(r) == -1 || io_end_store_pass(r) == -1)
        return -1;
    // The first epoch line is at the start time.
    io_set_plot_times(r.filled, r.times, false, r.first_epoch, 0.0);
    return 1;
}

std::int16_t io_count_svs(const char* header_line)
{
    const char* c = header_line;
    while (*c == ' ')
        ++c;
    while (*c != '\0' && *c != ' ' && *c != '\n')
        ++c;
    std::int16_t count = 0;
    for (; *c != '\0'; ++c)
        if (*c == ':')
            ++count;
    return count;
}

std::int16_t io_parse_epoch_line(const plot* filled, const char* line, std::int16_t* count_in_force,
                                 std::int16_t* trace_indices, std::int16_t* sv_numbers)
{
    if (io_repeats_list(line))
        return 1;
    char token[io_token_capacity];
    std::int16_t position = 0;
    io_next_token(line, &position, token, io_token_capacity);
    const std::int16_t count = io_integer_value(token);
    if (count < 0)
        return 1;
    if (count > filled->trace_count) {
        io_print("Too many SVs in epoch line\nFile: %s\n", filled->file_name);
        return -1;
    }
    for (int k = 0; k < count; ++k) {
        io_skip_blanks(line, &position);
        io_next_token(line, &position, token, io_token_capacity);
        const int index = io_integer_value(token) - 1;
        if (index < 0 || index >= filled->trace_count) {
            io_print("Bad SV index in epoch line\nFile: %s\n", filled->file_name);
            return -1;
        }
        trace_indices[k] = static_cast<std::int16_t>(index);
        sv_numbers[k] = filled->traces[index].sv;
    }
    *count_in_force = count;
    return 1;
}
