#include "io/trace_reading.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "io/labelled_alloc.h"
#include "io/messages.h"
#include "io/number_scan.h"
#include "io/options.h"

namespace {

constexpr const char* working_label = "io_rdfl temp";

template <typename T>
T* working_array(const trace_reader& r, std::int32_t count)
{
    // The named layouts' tables have room for every trace a plot can hold.
    if (r.checked_layout != nullptr)
        return static_cast<T*>(labelled_calloc_big(std::size_t(count), sizeof(T), working_label));
    return static_cast<T*>(labelled_calloc(std::size_t(count), sizeof(T), working_label));
}

// The working state for trace_count traces and listed_capacity on one epoch line.
void allocate_state(trace_reader& r, std::int32_t trace_count, std::int32_t listed_capacity)
{
    reader_state& s = r.state;
    s.value_count = working_array<std::int16_t>(r, trace_count);
    s.point_count = working_array<std::int16_t>(r, trace_count);
    s.flag_count = working_array<std::int16_t>(r, trace_count);
    s.warned = working_array<std::int16_t>(r, trace_count);
    s.group_count = working_array<std::int16_t>(r, trace_count);
    s.trace_indices = working_array<std::int16_t>(r, listed_capacity);
    s.sv_numbers = working_array<std::int16_t>(r, listed_capacity);
    s.last_epoch = working_array<float>(r, trace_count);
    s.counted_values = working_array<std::int32_t>(r, trace_count);
    s.counted_points = working_array<std::int32_t>(r, trace_count);
    s.counted_flags = working_array<std::int32_t>(r, trace_count);
}

void add_count(std::int16_t& counter, int added)
{
    // 16-bit counters wrap, and the messages print them wrapped.
    counter = static_cast<std::int16_t>(counter + added);
}

void add_count(std::int32_t& counter, int added)
{
    counter = counter > INT32_MAX - added ? INT32_MAX : counter + added;
}

template <typename T>
void add_one(T& counter)
{
    add_count(counter, 1);
}

// What each character is in a value token, as a weight: flag characters
// weigh 1 and "*" weighs 256, so that one sum over a token (at most 119
// characters) gives both its flag count and whether it holds a "*". The
// blank and the line's end, which end a token, carry a stop mark instead, so
// that one look-up per character both weighs it and finds the token's end.
constexpr std::uint16_t flag_weight = 1;
constexpr std::uint16_t star_weight = 256;
constexpr std::uint16_t token_stop = 0x8000;

struct character_weights {
    std::uint16_t weight[256];
    constexpr character_weights() : weight{}
    {
        for (int code = 1; code < 256; ++code) {
            const bool number = (code >= '0' && code <= '9') || code == '-' || code == '.' || code == '*';
            weight[code] = number ? 0 : flag_weight;
        }
        weight[static_cast<unsigned char>('*')] = star_weight;
        weight[static_cast<unsigned char>(' ')] = token_stop;
        weight[0] = token_stop;
    }
};
constexpr character_weights token_weights;

inline std::uint16_t weight_of(char character)
{
    return token_weights.weight[static_cast<unsigned char>(character)];
}

inline bool is_flag_character(char character)
{
    return weight_of(character) == flag_weight;
}

// Whether a character ends a value token: a blank or the line's end, the
// only two characters without a bit outside the blank's.
inline bool ends_token(char character)
{
    return (static_cast<unsigned char>(character) & ~0x20u) == 0;
}

// Turns the last point's sum of value x r shares into the mean of its group
// of values. The sum's quotient by r is no value of its own: it stays in
// double and only the mean is rounded to a float.
void close_group(trace_header& trace, float reciprocal, std::int16_t group)
{
    float& y = trace.y[trace.point_count - 1];
    y = float(double(y) / reciprocal / group);
}

// The averaging step (-S above 1) for one value of trace i at the current
// taken epoch; count_single_values and store_single_values do without it.
// Counting, it counts the points; storing, it appends them (at most as many as
// were counted: false when the second pass meets more).
// It is made once for each pass, so that neither tests which it is.
template <bool storing>
inline bool average_value(trace_reader& r, int i)
{
    reader_state& s = r.state;
    trace_header& trace = r.filled->traces[i];
    std::int16_t& group = s.group_count[i];
    bool starts_point = false;
    if (group == 0) {
        starts_point = true;
    } else if (s.last_epoch[i] + 1.0 != r.epoch) {
        if constexpr (storing)
            close_group(trace, r.reciprocal, group);
        starts_point = true;
    } else {
        add_one(group);
    }
    if (starts_point) {
        if constexpr (storing) {
            if (trace.point_count >= s.counted_points[i])
                return false;
            trace.x[trace.point_count] = r.epoch;
            trace.y[trace.point_count] = 0.0f;
            ++trace.point_count;
        } else {
            add_one(s.point_count[i]);
            add_one(s.counted_points[i]);
        }
        group = 1;
    }
    if (group >= smooth_count)
        group = 0;
    s.last_epoch[i] = r.epoch;
    return true;
}

// Whether a value line holds neither flag characters nor a "*", as nearly
// every line does: the first pass then has nothing to count in its tokens.
// Measured, one scan of the line so spares a fifth of a file's loading.
bool holds_plain_numbers_only(const char* line)
{
    return line[std::strspn(line, "0123456789-. ")] == '\0';
}

typedef unsigned char bytes16 __attribute__((vector_size(16)));

// The lanes of 16 characters that are neither digits, '-', '.' nor blanks.
inline bytes16 unplain_lanes(const char* at)
{
    bytes16 c;
    std::memcpy(&c, at, sizeof c);
    // '-', '.', '/' and the digits are 13 codes in a row; '/' is the one left out.
    const bytes16 from_minus = c - static_cast<unsigned char>('-');
    const auto plain = ((from_minus <= 12) & (c != '/')) | (c == ' ');
    return reinterpret_cast<bytes16>(~plain);
}

// holds_plain_numbers_only for a line of the given length: the same answer
// for every line without a NUL byte, and for one with a NUL byte inside, "no",
// which counting its tokens then answers as the scan up to the NUL would. A
// line of 16 characters or more is looked at 16 at a time without a call,
// the last 16 overlapping the ones before: measured, it spares a tenth of the
// loading of a file of short lines (nine values each); long lines load as
// fast as before.
bool holds_plain_numbers_only(const char* line, std::size_t length)
{
    if (length < sizeof(bytes16))
        return holds_plain_numbers_only(line);
    bytes16 unplain = unplain_lanes(line + length - sizeof(bytes16));
    for (std::size_t at = 0; at + sizeof(bytes16) < length; at += sizeof(bytes16))
        unplain |= unplain_lanes(line + at);
    std::uint64_t halves[2];
    std::memcpy(halves, &unplain, sizeof halves);
    return (halves[0] | halves[1]) == 0;
}

// Epochs held before they are counted: far fewer than a 32-bit sum of them
// and a count can reach.
constexpr std::int32_t most_held_epochs = std::int32_t{1} << 30;

// First pass without averaging (-S 1): every value of a taken epoch is a
// point more. The epochs of one list are held and counted together when the
// list changes (io_count_held_epochs), since nearly every epoch line repeats
// the list before it. Measured, it spares a twentieth of a file's loading.
void count_single_values(trace_reader& r)
{
    if (++r.held_epochs == most_held_epochs)
        io_count_held_epochs(r);
}

// First pass: skips blanks and takes the next value token, for the "*"
// warning and its flag characters. It reads the token where it stands in the
// line, as far as the token buffer would hold it, instead of copying it.
void count_next_token(trace_reader& r, std::int16_t& position, int i)
{
    reader_state& s = r.state;
    io_skip_blanks(r.line, &position);
    const char* const first = r.line + position;
    const char* c = first;
    unsigned sum = 0;
    for (unsigned weight; ((weight = weight_of(*c)) & token_stop) == 0; ++c)
        sum += weight;
    const std::size_t length = static_cast<std::size_t>(c - first);
    // Only what the token buffer holds counts; a longer token is rare, so it
    // is weighed again over its held part rather than checked per character.
    if (length > std::size_t(io_token_capacity - 1)) {
        sum = 0;
        for (const char* held = first; held < first + (io_token_capacity - 1); ++held)
            sum += weight_of(*held);
    }
    position = static_cast<std::int16_t>(position + length);
    const int flags = static_cast<int>(sum & 255);
    if (sum >= star_weight && s.warned[i] != 0) {
        if (r.holding_stars)
            r.held_stars.push_back(r.filled->traces[i].sv);
        else
            io_print_error("*'s in data! sv %d\n", r.filled->traces[i].sv);
        s.warned[i] = 0;
    }
    add_count(s.flag_count[i], flags);
    add_count(s.counted_flags[i], flags);
}

// First pass: the flag characters and "*" warnings of the current value line.
void count_value_line(trace_reader& r, std::int16_t length)
{
    if (holds_plain_numbers_only(r.line, std::size_t(length)))
        return;
    std::int16_t position = 0;
    for (int k = 0; k < r.count_in_force; ++k)
        count_next_token(r, position, r.state.trace_indices[k]);
}

bool append_flag(trace_reader& r, int i, char character)
{
    trace_header& trace = r.filled->traces[i];
    if (trace.flag_count >= r.state.counted_flags[i])
        return false;
    trace.flags[trace.flag_count] = trace_flag{trace.point_count - 1, character};
    ++trace.flag_count;
    return true;
}

// float(io_plain_value(number)), but for the sign of a zero: a -0 reads as 0,
// as every point's sum makes of it anyway. The sign is taken without a
// branch, since the signs of a file's values follow no pattern: measured, it
// spares 4% of a file's loading.
float stored_value(const io_plain_number& number)
{
    const std::int64_t negate = -std::int64_t{number.negative};
    const std::int64_t mantissa = (static_cast<std::int64_t>(number.mantissa) ^ negate) - negate;
    return float(double(mantissa) / io_powers_of_ten[number.scale]);
}

// Adds one value of a group of smooth_count values to the last point of a
// trace: its share of the mean, rounded to a float before it is added.
void add_to_point(trace_header& trace, float value, float reciprocal)
{
    float& y = trace.y[trace.point_count - 1];
    const float share = float(double(value) * reciprocal);
    y = float(double(y) + share);
}

// Second pass: the value token from first to end (at most what the token
// buffer holds) into the last point of trace i. Its leading and trailing flag
// characters are stored, and the number between them is converted where it
// stands: nothing after it can extend it, since what follows is flags without
// a digit, a blank or the line's end. False when the token holds more flags
// than the first pass counted.
bool store_token(trace_reader& r, int i, const char* first, const char* end)
{
    const char* value_first = first;
    while (value_first < end && is_flag_character(*value_first)) {
        if (!append_flag(r, i, *value_first))
            return false;
        ++value_first;
    }
    for (const char* flag = end; flag > value_first && is_flag_character(flag[-1]); --flag)
        if (!append_flag(r, i, flag[-1]))
            return false;
    add_to_point(r.filled->traces[i], float(io_decimal_value(value_first)), r.reciprocal);
    return true;
}

// Second pass: store_next_value for a token that is not a plain number of at
// most 15 digits alone, whose scan as one ended at number_end. Returns the
// position after the token, or -1 when it holds more flags than counted.
// NOTE: it takes and gives the position by value, so that the callers' loops
// keep theirs in a register rather than in memory.
std::int16_t store_unusual_value(trace_reader& r, std::int16_t position, int i, const char* number_end)
{
    const char* const first = r.line + position;
    const char* end = number_end;
    while (!ends_token(*end))
        ++end;
    const std::int16_t after = static_cast<std::int16_t>(position + (end - first));
    bool stored = false;
    if (end - first <= io_token_capacity - 1) {
        stored = store_token(r, i, first, end);
    } else {
        // A longer token is read as the token buffer cuts it.
        std::memcpy(r.token, first, io_token_capacity - 1);
        r.token[io_token_capacity - 1] = '\0';
        stored = store_token(r, i, r.token, r.token + (io_token_capacity - 1));
    }
    return stored ? after : -1;
}

// Second pass: stores the value token at the position (its blanks skipped)
// into the last point of trace i.
bool store_next_value(trace_reader& r, std::int16_t& position, int i)
{
    const char* const first = r.line + position;
    // Nearly every token is a plain number alone: converted in the one walk
    // over its digits that also finds its end.
    const io_plain_number number = io_scan_plain(first);
    if (ends_token(*number.end) && number.digits != 0 && number.digits <= 15) {
        position = static_cast<std::int16_t>(position + (number.end - first));
        add_to_point(r.filled->traces[i], stored_value(number), r.reciprocal);
        return true;
    }
    position = store_unusual_value(r, position, i, number.end);
    return position != -1;
}

// Passes over the blanks from c on (in a line padded for it), eight
// characters at a time: the values of the layouts stand right-aligned in wide
// columns. Measured, it spares 6% of the second pass's instructions.
const char* skip_padded_blanks(const char* c)
{
    for (;;) {
        std::uint64_t word;
        std::memcpy(&word, c, sizeof word);
        const std::uint64_t not_blank = word ^ 0x2020202020202020;
        if (not_blank != 0) {
            // The first character in memory is the lowest byte, or the highest.
            const int bits = std::endian::native == std::endian::little ? std::countr_zero(not_blank)
                                                                        : std::countl_zero(not_blank);
            return c + bits / 8;
        }
        c += 8;
    }
}

// The blanks before a value. A single blank is taken at sight, so that the
// next value's place is known ahead rather than computed from the eight
// characters: measured, it spares a tenth of the second pass's time.
const char* skip_value_blanks(const char* c)
{
    if (*c == ' ' && *++c == ' ')
        c = skip_padded_blanks(c);
    return c;
}

void skip_value_blanks(const char* line, std::int16_t& position)
{
    position = static_cast<std::int16_t>(skip_value_blanks(line + position) - line);
}

// The values on the current line from the position on.
int values_from(const char* line, std::int16_t position)
{
    int values = 0;
    for (const char* c = line + position; *c != '\0';) {
        while (*c == ' ')
            ++c;
        if (*c == '\0')
            break;
        ++values;
        while (*c != ' ' && *c != '\0')
            ++c;
    }
    return values;
}

// Refuses a value line with the given number of values for count_in_force SVs.
std::int16_t refuse_value_count(const trace_reader& r, int values)
{
    char wrong[80];
    std::snprintf(wrong, sizeof wrong, "value line too %s: %d values for %d SVs",
                  values < r.count_in_force ? "short" : "long", values, int(r.count_in_force));
    return io_refuse_line(r, r.checked_layout, wrong);
}

// Second pass, after the listed values: 1, or -1 after refusing a line of a
// checked layout with values left from the position on.
std::int16_t refuse_more_values(const trace_reader& r, std::int16_t position)
{
    // With nothing listed no value line was read, and none is checked.
    if (r.checked_layout != nullptr && r.count_in_force > 0) {
        const int more = values_from(r.line, position);
        if (more != 0)
            return refuse_value_count(r, r.count_in_force + more);
    }
    return 1;
}

// Second pass without averaging (-S 1): store_value_line with every value a
// point of its own, appended where it is converted. Measured, it spares 7% of
// the second pass's instructions.
std::int16_t store_single_values(trace_reader& r)
{
    const char* const line = r.line;
    const bool checked = r.checked_layout != nullptr;
    trace_header* const traces = r.filled->traces;
    const std::int16_t* const indices = r.state.trace_indices;
    const std::int32_t* const counted_points = r.state.counted_points;
    const float epoch = r.epoch;
    const char* c = line;
    for (int k = 0, count = r.count_in_force; k < count; ++k) {
        const int i = indices[k];
        c = skip_value_blanks(c);
        const io_plain_number number = io_scan_plain(c);
        // The line's end holds no digits, so only a token off the plain path can be it.
        const bool plain = ends_token(*number.end) && number.digits != 0 && number.digits <= 15;
        if (!plain && checked && *c == '\0')
            return refuse_value_count(r, k);
        trace_header& trace = traces[i];
        const std::int32_t point = trace.point_count;
        if (point >= counted_points[i])
            return 0;
        trace.x[point] = epoch;
        trace.point_count = point + 1;
        if (plain) {
            c = number.end;
            // add_to_point's share (times 1) added onto the new point's 0.
            trace.y[point] = stored_value(number);
            continue;
        }
        trace.y[point] = 0.0f;
        const std::int16_t after = store_unusual_value(r, static_cast<std::int16_t>(c - line), i, number.end);
        if (after == -1)
            return 0;
        c = line + after;
    }
    return refuse_more_values(r, static_cast<std::int16_t>(c - line));
}

// Second pass: the values of the current value line into the listed traces.
// Returns 1; 0 when they hold more points or flags than the first pass
// counted; -1 after refusing a line of a checked layout with fewer or more
// values than listed.
std::int16_t store_value_line(trace_reader& r)
{
    std::int16_t position = 0;
    for (int k = 0; k < r.count_in_force; ++k) {
        const int i = r.state.trace_indices[k];
        skip_value_blanks(r.line, position);
        if (r.checked_layout != nullptr && r.line[position] == '\0')
            return refuse_value_count(r, k);
        if (!average_value<true>(r, i) || !store_next_value(r, position, i))
            return 0;
    }
    return refuse_more_values(r, position);
}

// The old memory model's block limit, for a COMPACT file without -BIG:
// elements of old_size bytes, the size of its 16-bit records.
bool over_block_limit(const trace_reader& r, std::size_t count, std::size_t old_size)
{
    return !r.big && count > labelled_alloc_limit / old_size;
}

// One of a trace's arrays: refused as today over the block limit, else of any
// size memory allows.
void* trace_array(const trace_reader& r, std::size_t count, std::size_t size, std::size_t old_size,
                  const char* label)
{
    if (over_block_limit(r, count, old_size))
        labelled_alloc_failed(label);
    return labelled_calloc_big(count, size, label);
}

// Sizes of the records of the old memory model, whose block limit a COMPACT
// file without -BIG keeps: a float, and a flag of a 16-bit index and a character.
constexpr std::size_t old_float_size = 4;
constexpr std::size_t old_flag_size = 4;

}  // namespace

bool io_reader_ended(const trace_reader& r)
{
    // A stream that can no longer be read has ended too: its end-of-file
    // state would never be set, and the searches would wait for it for ever.
    return io_lines_ended(&r.lines) || io_lines_failed(&r.lines);
}

void io_note_data_start(trace_reader& r)
{
    r.data_found = io_note_line_place(&r.lines, &r.data_start);
    r.data_line = r.line_number + 1;
}

std::int16_t io_refuse(const trace_reader& r, const char* reason)
{
    io_print("%s\nFile: %s\n", reason, r.filled->file_name);
    return -1;
}

std::int16_t io_refuse_line(const trace_reader& r, const char* layout, const char* wrong)
{
    io_print("Bad %s file, line %lld: %s\nFile: %s\n", layout, static_cast<long long>(r.line_number), wrong,
             r.filled->file_name);
    return -1;
}

bool io_data_ended(const trace_reader& r)
{
    const char* line = r.line;
    return line[0] == '\0' || (line[0] == 'E' && line[1] == 'N' && line[2] == 'D' && line[3] == '\0');
}

void io_copy_file_name(plot* filled, const char* file_name)
{
    std::size_t length = std::strlen(file_name);
    if (length > plot_file_name_capacity - 1)
        length = plot_file_name_capacity - 1;
    std::memcpy(filled->file_name, file_name, length);
    filled->file_name[length] = '\0';
}

void io_allocate_traces_and_state(trace_reader& r, std::int16_t trace_count, std::int32_t listed_capacity)
{
    plot* filled = r.filled;
    io_print("%d SV's found\n", trace_count);
    filled->traces = static_cast<trace_header*>(
        r.big ? labelled_calloc_big(trace_count, sizeof(trace_header), "trace header")
              : labelled_calloc(trace_count, sizeof(trace_header), "trace header"));
    // Set together with the table, so that discarding a plot after any later
    // failure finds every array attached to it.
    filled->trace_count = trace_count;
    allocate_state(r, trace_count, listed_capacity);
}

void io_allocate_room_for_traces(trace_reader& r, std::int32_t capacity)
{
    r.filled->traces =
        static_cast<trace_header*>(labelled_calloc_big(std::size_t(capacity), sizeof(trace_header), "trace header"));
    allocate_state(r, capacity, capacity);
}

void io_print_held_stars(trace_reader& r)
{
    for (std::int16_t sv : r.held_stars)
        io_print_error("*'s in data! sv %d\n", sv);
    r.held_stars.clear();
    r.holding_stars = false;
}

void io_release_state(trace_reader& r)
{
    reader_state& s = r.state;
    labelled_free(s.value_count);
    labelled_free(s.point_count);
    labelled_free(s.flag_count);
    labelled_free(s.warned);
    labelled_free(s.group_count);
    labelled_free(s.trace_indices);
    labelled_free(s.sv_numbers);
    labelled_free(s.last_epoch);
    labelled_free(s.counted_values);
    labelled_free(s.counted_points);
    labelled_free(s.counted_flags);
    s = reader_state{};
}

void io_start_trace(trace_reader& r, int i)
{
    r.state.last_epoch[i] = float(r.first_epoch - 1.0);
    r.state.warned[i] = 1;
    trace_header& trace = r.filled->traces[i];
    trace.point_count = 0;
    trace.flag_count = 0;
    trace.shown = 0;
}

void io_start_traces(trace_reader& r)
{
    for (int i = 0; i < r.filled->trace_count; ++i)
        io_start_trace(r, i);
    r.filled->traces[0].shown = 1;
}

void io_begin_count_pass(trace_reader& r)
{
    io_print("Will now count data points in file\n");
    io_begin_section(r);
}

void io_count_held_epochs(trace_reader& r)
{
    const std::int32_t held = r.held_epochs;
    if (held == 0)
        return;
    r.held_epochs = 0;
    reader_state& s = r.state;
    for (int k = 0; k < r.count_in_force; ++k) {
        const int i = s.trace_indices[k];
        add_count(s.value_count[i], held);
        // Only 32-bit counts print the true number of values.
        if (r.big)
            add_count(s.counted_values[i], held);
        add_count(s.point_count[i], held);
        add_count(s.counted_points[i], held);
    }
}

std::int16_t io_end_count_pass(trace_reader& r)
{
    io_count_held_epochs(r);
    // A read that failed part-way ended the data early: no half-read file is shown.
    if (io_lines_failed(&r.lines))
        return io_refuse(r, "Read error in data file");
    return 1;
}

void io_allocate_arrays(trace_reader& r)
{
    reader_state& s = r.state;
    std::int16_t total_values = 0, total_points = 0, total_flags = 0;
    std::int64_t true_values = 0, true_points = 0, true_flags = 0;
    for (int i = 0; i < r.filled->trace_count; ++i) {
        trace_header& trace = r.filled->traces[i];
        // Sized from the true counts: without -BIG, past 16,382 points or
        // flags the block is over the limit and refused, as it must be,
        // however the 16-bit count wrapped.
        const std::size_t points = std::size_t(s.counted_points[i]) + 1;
        const std::size_t flags = std::size_t(s.counted_flags[i]) + 1;
        if (over_block_limit(r, points, old_float_size))
            io_print_error("drovik: SV %d of %s has more than 16382 points; -BIG reads it whole\n", trace.sv,
                           r.filled->file_name);
        trace.x = static_cast<float*>(trace_array(r, points, sizeof(float), old_float_size, "trace x values"));
        trace.y = static_cast<float*>(trace_array(r, points, sizeof(float), old_float_size, "trace y values"));
        trace.flags = static_cast<trace_flag*>(
            trace_array(r, flags, sizeof(trace_flag), old_flag_size, "trace flags"));
        if (r.big)
            io_print("%d points (%d allocated) and %d flags for SV%d\n", s.counted_values[i], s.counted_points[i],
                     s.counted_flags[i], trace.sv);
        else
            io_print("%d points (%d allocated) and %d flags for SV%d\n", s.value_count[i], s.point_count[i],
                     s.flag_count[i], trace.sv);
        s.group_count[i] = 0;
        total_values = static_cast<std::int16_t>(total_values + s.value_count[i]);
        total_points = static_cast<std::int16_t>(total_points + s.point_count[i]);
        total_flags = static_cast<std::int16_t>(total_flags + s.flag_count[i]);
        true_values += s.counted_values[i];
        true_points += s.counted_points[i];
        true_flags += s.counted_flags[i];
    }
    if (r.big)
        io_print("\n%lld points (%lld allocated) and %lld flags\n", static_cast<long long>(true_values),
                 static_cast<long long>(true_points), static_cast<long long>(true_flags));
    else
        io_print("\n%d points (%d allocated) and %d flags\n", total_values, total_points, total_flags);
}

std::int16_t io_return_to_data(trace_reader& r)
{
    if (!r.data_found || !io_return_to_line(&r.lines, r.data_start))
        return io_refuse(r, "Could not go back to the data lines");
    r.line_number = r.data_line - 1;
    io_reader_line(r);
    return 1;
}

std::int16_t io_begin_store_pass(trace_reader& r)
{
    // The second pass reads the very lines the first pass counted.
    if (io_return_to_data(r) == -1)
        return -1;
    io_print("Will now read data points into memory\n");
    r.reciprocal = float(1.0 / smooth_count);
    io_begin_section(r);
    return 1;
}

std::int16_t io_end_store_pass(trace_reader& r)
{
    if (io_lines_failed(&r.lines))
        return io_refuse(r, "Read error in data file");
    // The end of the data closes the groups still open.
    for (int i = 0; i < r.filled->trace_count; ++i) {
        // Fewer points than counted: the file was cut short between the passes.
        if (r.filled->traces[i].point_count != r.state.counted_points[i])
            return io_refuse(r, "More data points or flags than counted");
        if (r.state.group_count[i] != 0)
            close_group(r.filled->traces[i], r.reciprocal, r.state.group_count[i]);
    }
    io_print("Finished reading data\n");
    return 1;
}

void io_begin_section(trace_reader& r)
{
    r.held_epochs = 0;
    r.count_in_force = 0;
    r.epoch = r.first_epoch;
    r.decimation = 1;
}

template <bool storing>
std::int16_t io_take_epoch(trace_reader& r)
{
    reader_state& s = r.state;
    // Every decimate_step-th epoch from the first is taken.
    if (r.decimation == decimate_step) {
        r.decimation = 1;
        if constexpr (!storing) {
            if (smooth_count == 1) {
                count_single_values(r);
            } else {
                for (int k = 0; k < r.count_in_force; ++k) {
                    add_one(s.value_count[s.trace_indices[k]]);
                    // Only 32-bit counts print the true number of values.
                    if (r.big)
                        add_one(s.counted_values[s.trace_indices[k]]);
                    average_value<false>(r, s.trace_indices[k]);
                }
            }
        }
        std::int16_t length = 0;
        if (r.count_in_force > 0) {
            length = io_reader_line(r);
            if (storing && length == 0 && io_lines_failed(&r.lines))
                return io_refuse(r, "Read error in data file");
            if (storing && length == 0 && r.checked_layout != nullptr)
                return refuse_value_count(r, 0);
            if (storing && length == 0) {
                io_print("Empty data line found!\n");
                return -1;
            }
        }
        if constexpr (storing) {
            const std::int16_t stored = smooth_count == 1 ? store_single_values(r) : store_value_line(r);
            if (stored == -1)
                return -1;
            if (stored == 0)
                return io_refuse(r, "More data points or flags than counted");
        } else {
            count_value_line(r, length);
        }
    } else {
        if (r.count_in_force > 0) {
            io_reader_line(r);
            // A value line that -D passes over breaks its layout as much as a taken one.
            if (storing && r.checked_layout != nullptr) {
                const int values = values_from(r.line, 0);
                if (values != r.count_in_force)
                    return refuse_value_count(r, values);
            }
        }
        ++r.decimation;
    }
    io_reader_line(r);
    r.epoch = float(r.epoch + 1.0);
    return 1;
}

template std::int16_t io_take_epoch<false>(trace_reader& r);
template std::int16_t io_take_epoch<true>(trace_reader& r);
