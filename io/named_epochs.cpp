/*
 * Turns the SV names listed on epoch lines into trace numbers. A first reading learns each new
 * name in a table indexed by a key computed from the name, then the traces are named from that
 * table, and a later reading looks the names up in it to fill the trace indices in force. When the
 * trace table and working state already exist during the first reading, learning also adds the
 * traces and fills the indices as it goes. Epoch lines that repeat the list leave the indices and
 * count in force untouched.
 */
#include "io/named_epochs.h"

#include <cstdio>
#include <cstring>

#include "io/messages.h"
#include "io/number_scan.h"
#include "io/text_scan.h"

namespace {

// Names of one, two and three digits after each letter: 10 + 100 + 1,000.
constexpr std::int32_t keys_per_letter = 1110;
constexpr std::int32_t name_key_count = 52 * keys_per_letter;

// The most traces a plot holds: its 16-bit trace count.
constexpr std::size_t most_traces = 32767;

// Capitals give 0 to 25 and small letters 26 to 51, so names that differ only in case are
// different SVs.
std::int32_t letter_index(char letter)
{
    if (letter >= 'A' && letter <= 'Z')
        return letter - 'A';
    if (letter >= 'a' && letter <= 'z')
        return 26 + (letter - 'a');
    return -1;
}

bool is_digit(char character)
{
    return character >= '0' && character <= '9';
}

// The number of a name's digits (it is a valid name).
std::int16_t name_number(const char* name)
{
    // A name that has a key has at most three digits, so the number stays within 999.
    std::int16_t number = 0;
    for (const char* c = name + 1; *c != '\0'; ++c)
        number = static_cast<std::int16_t>(number * 10 + (*c - '0'));
    return number;
}

// The count at the line's position; the position moves past it.
std::int16_t read_count(trace_reader& r, std::int16_t* position)
{
    io_skip_blanks(r.line, position);
    io_next_token(r.line, position, r.token, io_token_capacity);
    return io_integer_value(r.token);
}

// The next name at the position, or an empty token at the line's end.
const char* next_name(trace_reader& r, std::int16_t* position)
{
    io_skip_blanks(r.line, position);
    io_next_token(r.line, position, r.token, io_token_capacity);
    return r.token;
}

// Whether the first reading counts too: the trace table and the working
// state are there from its start.
bool counting(const trace_reader& r)
{
    return r.state.trace_indices != nullptr;
}

// The next trace of a plot whose first reading counts.
void add_trace(trace_reader& r, const trace_header& named)
{
    // Traces are appended in step with the table's list of names, so a key's entry less one
    // indexes both.
    const int i = r.filled->trace_count;
    trace_header& trace = r.filled->traces[i];
    std::memcpy(trace.name, named.name, sizeof trace.name);
    trace.sv = named.sv;
    io_start_trace(r, i);
    r.filled->trace_count = static_cast<std::int16_t>(i + 1);
}

}  // namespace

// Gives every valid name a key of its own below name_key_count, leading zeros included: "G5" is 6
// * 1110 + 0 + 5 = 6665, while "G05" is 6 * 1110 + 10 + 5 = 6675. A name without a leading letter,
// without digits, with more than three of them or with any other character gives -1.
std::int32_t io_sv_name_key(const char* name)
{
    const std::int32_t letter = letter_index(name[0]);
    if (letter < 0)
        return -1;
    std::int32_t digits = 0, number = 0;
    for (const char* c = name + 1; *c != '\0'; ++c) {
        if (!is_digit(*c) || ++digits > 3)
            return -1;
        number = number * 10 + (*c - '0');
    }
    // One-digit names first, then two-digit, then three-digit ones.
    constexpr std::int32_t offset_of[] = {0, 0, 10, 110};
    if (digits == 0)
        return -1;
    return letter * keys_per_letter + offset_of[digits] + number;
}

void io_start_name_table(sv_name_table* names)
{
    // An entry of 0 means the name was not met; otherwise it is the trace index plus one.
    names->trace_of_key.assign(name_key_count, 0);
    names->named.clear();
    names->most_listed = 0;
}

std::int16_t io_learn_epoch_names(trace_reader& r, sv_name_table* names, std::int16_t position, const char* layout)
{
    io_skip_blanks(r.line, &position);
    if (io_repeats_list(r.line + position))
        return 1;
    // Comes before the indices and the count change below, so the call still finds the list of the
    // lines before.
    if (counting(r))
        io_count_held_epochs(r);
    char wrong[2 * io_token_capacity];
    const std::int16_t count = read_count(r, &position);
    std::int32_t listed = 0;
    for (const char* name = next_name(r, &position); name[0] != '\0'; name = next_name(r, &position)) {
        const std::int32_t key = io_sv_name_key(name);
        if (key < 0) {
            std::snprintf(wrong, sizeof wrong, "SV name '%s' is not a letter and digits", name);
            return io_refuse_line(r, layout, wrong);
        }
        if (names->trace_of_key[key] == 0) {
            // Checked before the name is added, so trace numbers and the trace count always fit 16
            // bits.
            if (names->named.size() == most_traces)
                return io_refuse_line(r, layout, "more SV names than a plot holds");
            trace_header named{};
            std::memcpy(named.name, name, std::strlen(name) + 1);
            named.sv = name_number(name);
            names->named.push_back(named);
            names->trace_of_key[key] = std::int32_t(names->named.size());
            if (counting(r))
                add_trace(r, named);
        }
        if (counting(r)) {
            const int trace = names->trace_of_key[key] - 1;
            r.state.trace_indices[listed] = static_cast<std::int16_t>(trace);
            r.state.sv_numbers[listed] = r.filled->traces[trace].sv;
        }
        ++listed;
    }
    // A negative count is accepted only without names, and then the list before stays in force.
    // Any other count must match exactly: "3 G01 G05" lists two names and is refused.
    if (count < 0 ? listed != 0 : listed != count) {
        std::snprintf(wrong, sizeof wrong, "count %d disagrees with the %d names", count, int(listed));
        return io_refuse_line(r, layout, wrong);
    }
    if (count >= 0)
        r.count_in_force = count;
    if (listed > names->most_listed)
        names->most_listed = listed;
    return 1;
}

std::int16_t io_find_named_data(trace_reader& r, const char* layout)
{
    r.line_capacity = io_long_line_capacity;
    // Nothing in these layouts carries the old memory model's limits.
    r.big = true;
    r.checked_layout = layout;
    do {
        // Noted before each read, so when the loop stops the place is the start of the first line
        // that does not begin with a letter, not of the line after it.
        io_note_data_start(r);
        io_reader_line(r);
        // A last line without a line feed can also set the end state, so only an empty line there
        // means that no data was found.
        if (io_reader_ended(r) && r.line[0] == '\0')
            return io_refuse(r, "No data lines found");
        io_note_time_line(r.line, &r.times);
    } while (io_is_letter(r.line[0]));
    return 1;
}

std::int16_t io_name_traces(trace_reader& r, const sv_name_table& names)
{
    if (names.named.empty())
        return io_refuse(r, "No SVs named in the epoch lines");
    // With counting under way the traces were added as their names were met, so only the messages
    // and the first trace's shown flag remain; otherwise the traces are allocated now, in the
    // order the names were first met.
    r.filled->named_svs = 1;
    // Counted while learnt: the table is there, and the messages held back come now.
    if (counting(r)) {
        io_print("%d SV's found\n", r.filled->trace_count);
        r.filled->traces[0].shown = 1;
        io_print("Will now count data points in file\n");
        io_print_held_stars(r);
        return 1;
    }
    const std::int16_t trace_count = static_cast<std::int16_t>(names.named.size());
    io_allocate_traces_and_state(r, trace_count, names.most_listed > 0 ? names.most_listed : 1);
    for (int i = 0; i < trace_count; ++i) {
        trace_header& trace = r.filled->traces[i];
        trace.sv = names.named[i].sv;
        std::memcpy(trace.name, names.named[i].name, sizeof trace.name);
    }
    r.filled->named_svs = 1;
    return 1;
}

std::int16_t io_parse_epoch_names(trace_reader& r, const sv_name_table& names, std::int16_t position,
                                  const char* layout)
{
    io_skip_blanks(r.line, &position);
    if (io_repeats_list(r.line + position))
        return 1;
    io_count_held_epochs(r);
    const std::int16_t count = read_count(r, &position);
    if (count < 0)
        return 1;
    // No line of the first reading listed more names, so a larger count means the line differs; it
    // is refused before the loop stores that many indices.
    if (count > names.most_listed)
        return io_refuse_line(r, layout, "epoch line changed while the file was read");
    for (int k = 0; k < count; ++k) {
        const std::int32_t key = io_sv_name_key(next_name(r, &position));
        // Key -1 also comes from the empty token at the line's end, so a line with fewer names
        // than its count is refused just like one with an unknown name.
        const std::int32_t trace = key < 0 ? 0 : names.trace_of_key[key];
        if (trace == 0)
            return io_refuse_line(r, layout, "epoch line changed while the file was read");
        r.state.trace_indices[k] = static_cast<std::int16_t>(trace - 1);
        r.state.sv_numbers[k] = r.filled->traces[trace - 1].sv;
    }
    // Set only once every name has been found, so a refused line never puts its count in force.
    r.count_in_force = count;
    return 1;
}
