#include "io/compact_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "io/options.h"
#include "io/labelled_alloc.h"
#include "io/messages.h"
#include "io/number_scan.h"
#include "io/text_scan.h"
#include "io/time_header.h"

namespace {

// The reader's per-trace working state, allocated from the header line's SV
// count and released on every return.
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
    // nor let the second pass store past its end.
    std::int32_t* counted_points;  // points the first pass counted
    std::int32_t* counted_flags;   // flag characters the first pass counted
};

constexpr const char* working_label = "io_rdfl temp";

template <typename T>
T* working_array(std::int16_t trace_count)
{
    return static_cast<T*>(labelled_calloc(trace_count, sizeof(T), working_label));
}

reader_state allocate_state(std::int16_t trace_count)
{
    reader_state state{};
    state.value_count = working_array<std::int16_t>(trace_count);
    state.point_count = working_array<std::int16_t>(trace_count);
    state.flag_count = working_array<std::int16_t>(trace_count);
    state.warned = working_array<std::int16_t>(trace_count);
    state.group_count = working_array<std::int16_t>(trace_count);
    state.trace_indices = working_array<std::int16_t>(trace_count);
    state.sv_numbers = working_array<std::int16_t>(trace_count);
    state.last_epoch = working_array<float>(trace_count);
    state.counted_points = working_array<std::int32_t>(trace_count);
    state.counted_flags = working_array<std::int32_t>(trace_count);
    return state;
}

void release_state(reader_state& state)
{
    labelled_free(state.value_count);
    labelled_free(state.point_count);
    labelled_free(state.flag_count);
    labelled_free(state.warned);
    labelled_free(state.group_count);
    labelled_free(state.trace_indices);
    labelled_free(state.sv_numbers);
    labelled_free(state.last_epoch);
    labelled_free(state.counted_points);
    labelled_free(state.counted_flags);
    state = reader_state{};
}

// Everything one call of the reader works with.
struct reader {
    std::FILE* stream;
    plot* filled;
    reader_state state;
    char line[io_line_capacity];
    char token[io_token_capacity];
    std::int16_t count_in_force;
    float epoch;                 // the current epoch number
    float first_epoch;
    float reciprocal;            // 1 / smooth_count, as a 32-bit float
    std::fpos_t data_start;      // where the first epoch line starts
    bool data_found;             // data_start could be noted
    time_header times;           // what the skipped header lines said about the times
};

void add_count(std::int16_t& counter, int added)
{
    // 16-bit counters wrap, and the messages print them wrapped.
    counter = static_cast<std::int16_t>(counter + added);
}

void add_count(std::int32_t& counter, int added)
{
    counter = counter > INT32_MAX - added ? INT32_MAX : counter + added;
}

void add_one(std::int16_t& counter)
{
    add_count(counter, 1);
}

void add_one(std::int32_t& counter)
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

// Whether a character ends a value token: a blank or the line's end.
inline bool ends_token(char character)
{
    return (weight_of(character) & token_stop) != 0;
}

bool line_is(const char* line, const char* text)
{
    return std::strcmp(line, text) == 0;
}

bool is_end_line(const char* line)
{
    return line[0] == 'E' && line[1] == 'N' && line[2] == 'D' && line[3] == '\0';
}

bool is_header_line(const char* line)
{
    return std::strncmp(line, "EPOCH", 5) == 0 || std::strncmp(line, "SVS", 3) == 0;
}

std::int16_t read_line(reader& r)
{
    return io_read_line(r.stream, r.line, io_line_capacity);
}

// Whether the stream has ended. A stream that can no longer be read has
// ended too: its end-of-file state would never be set, and the searches for
// the header and the data would wait for it for ever.
bool stream_ended(const reader& r)
{
    return std::feof(r.stream) || std::ferror(r.stream);
}

// Prints one of the reader's refusals, which all name the file on the next line.
std::int16_t refuse(const reader& r, const char* reason)
{
    io_print("%s\nFile: %s\n", reason, r.filled->file_name);
    return -1;
}

// Copies the name as far as the plot's field holds it.
void copy_file_name(plot* filled, const char* file_name)
{
    std::size_t length = std::strlen(file_name);
    if (length > plot_file_name_capacity - 1)
        length = plot_file_name_capacity - 1;
    std::memcpy(filled->file_name, file_name, length);
    filled->file_name[length] = '\0';
}

// The SV numbers of the header line's entries, in order (the keyword and the
// blanks around it already removed).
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

// Turns the last point's sum of value x r shares into the mean of its group
// of values. The sum's quotient by r is no value of its own: it stays in
// double and only the mean is rounded to a float.
void close_group(trace_header& trace, float reciprocal, std::int16_t group)
{
    float& y = trace.y[trace.point_count - 1];
    y = float(double(y) / reciprocal / group);
}

// The averaging step for one value of trace i at the current taken epoch.
// Counting, it counts the points; storing, it appends them (at most as many as
// were counted: false when the second pass meets more).
// It is made once for each pass, so that neither tests which it is.
template <bool storing>
inline bool average_value(reader& r, int i)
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
            add_one(trace.point_count);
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

// First pass: skips blanks and takes the next value token, for the "*"
// warning and its flag characters. It reads the token where it stands in the
// line, as far as the token buffer would hold it, instead of copying it.
void count_next_token(reader& r, std::int16_t& position, int i)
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
        io_print_error("*'s in data! sv %d\n", r.filled->traces[i].sv);
        s.warned[i] = 0;
    }
    add_count(s.flag_count[i], flags);
    add_count(s.counted_flags[i], flags);
}

// First pass: the flag characters and "*" warnings of the current value line.
void count_value_line(reader& r)
{
    if (holds_plain_numbers_only(r.line))
        return;
    std::int16_t position = 0;
    for (int k = 0; k < r.count_in_force; ++k)
        count_next_token(r, position, r.state.trace_indices[k]);
}

bool append_flag(reader& r, int i, char character)
{
    trace_header& trace = r.filled->traces[i];
    if (trace.flag_count >= r.state.counted_flags[i])
        return false;
    trace.flags[trace.flag_count] = trace_flag{static_cast<std::int16_t>(trace.point_count - 1), character};
    add_one(trace.flag_count);
    return true;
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
bool store_token(reader& r, int i, const char* first, const char* end)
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

// Second pass: skips blanks and stores the next value token of the current
// line into the last point of trace i.
bool store_next_value(reader& r, std::int16_t& position, int i)
{
    io_skip_blanks(r.line, &position);
    const char* const first = r.line + position;
    // Nearly every token is a plain number alone: converted in the one walk
    // over its digits that also finds its end.
    const io_plain_number number = io_scan_plain(first);
    if (ends_token(*number.end) && number.digits != 0 && number.digits <= 15) {
        position = static_cast<std::int16_t>(position + (number.end - first));
        add_to_point(r.filled->traces[i], float(io_plain_value(number)), r.reciprocal);
        return true;
    }
    const char* end = number.end;
    while (!ends_token(*end))
        ++end;
    position = static_cast<std::int16_t>(position + (end - first));
    if (end - first <= io_token_capacity - 1)
        return store_token(r, i, first, end);
    // A longer token is read as the token buffer cuts it.
    std::memcpy(r.token, first, io_token_capacity - 1);
    r.token[io_token_capacity - 1] = '\0';
    return store_token(r, i, r.token, r.token + (io_token_capacity - 1));
}

// Second pass: the values of the current value line into the listed traces;
// false when they hold more points or flags than the first pass counted.
bool store_value_line(reader& r)
{
    std::int16_t position = 0;
    for (int k = 0; k < r.count_in_force; ++k) {
        const int i = r.state.trace_indices[k];
        if (!average_value<true>(r, i) || !store_next_value(r, position, i))
            return false;
    }
    return true;
}

// One pass over the data section, from the first epoch line (already in
// line) to its end: counting when storing is false, else storing.
template <bool storing>
std::int16_t read_data_section(reader& r)
{
    reader_state& s = r.state;
    std::int16_t decimation = 1;
    r.count_in_force = 0;
    r.epoch = r.first_epoch;
    while (r.line[0] != '\0' && !is_end_line(r.line)) {
        io_strip_blanks(r.line);
        if (io_parse_epoch_line(r.filled, r.line, &r.count_in_force, s.trace_indices, s.sv_numbers) == -1)
            return -1;
        if (decimation == decimate_step) {
            decimation = 1;
            if constexpr (!storing) {
                for (int k = 0; k < r.count_in_force; ++k) {
                    add_one(s.value_count[s.trace_indices[k]]);
                    average_value<false>(r, s.trace_indices[k]);
                }
            }
            if (r.count_in_force > 0) {
                const std::int16_t length = read_line(r);
                if (storing && length == 0 && std::ferror(r.stream))
                    return refuse(r, "Read error in data file");
                if (storing && length == 0) {
                    io_print("Empty data line found!\n");
                    return -1;
                }
            }
            if constexpr (storing) {
                if (!store_value_line(r))
                    return refuse(r, "More data points or flags than counted");
            } else {
                count_value_line(r);
            }
        } else {
            if (r.count_in_force > 0)
                read_line(r);
            add_one(decimation);
        }
        read_line(r);
        r.epoch = float(r.epoch + 1.0);
    }
    return 1;
}

// Reads lines up to the first that does not begin with a letter, the first
// epoch line, and notes where it starts; false when the end of the stream
// came first.
bool find_data_section(reader& r)
{
    do {
        r.data_found = std::fgetpos(r.stream, &r.data_start) == 0;
        read_line(r);
        if (stream_ended(r))
            return false;
        io_note_time_line(r.line, &r.times);
    } while (io_is_letter(r.line[0]));
    return true;
}

// The first line, the header line with its SV numbers, and the tables they
// size: the trace table and the working arrays.
std::int16_t read_header(reader& r)
{
    plot* filled = r.filled;
    if (read_line(r) == 0)
        return refuse(r, "First line of data file is empty!");
    if (!line_is(r.line, "COMPACT"))
        return refuse(r, "File is not COMPACT format, can not read");
    while (!is_header_line(r.line)) {
        read_line(r);
        if (stream_ended(r))
            return refuse(r, "No EPOCH or SVS line");
        io_note_time_line(r.line, &r.times);
    }

    const std::int16_t trace_count = io_count_svs(r.line);
    if (trace_count == 0) {
        // The message's spelling and its "File" without ':' are the program's own.
        io_print("No SVS poairs in the header line!\nFile %s\n", filled->file_name);
        return -1;
    }
    io_print("%d SV's found\n", trace_count);
    filled->traces = static_cast<trace_header*>(
        labelled_calloc(trace_count, sizeof(trace_header), "trace header"));
    // Set together with the table, so that discarding a plot after any later
    // failure finds every array attached to it.
    filled->trace_count = trace_count;
    r.state = allocate_state(trace_count);
    io_strip_blanks(r.line);
    io_drop_word(r.line);
    io_strip_blanks(r.line);
    read_sv_numbers(r.line, filled);
    return 1;
}

// The first epoch line, whose count is the first epoch number, and every
// trace's state before the first pass.
std::int16_t start_data(reader& r)
{
    if (!find_data_section(r))
        return refuse(r, "No data lines found");
    r.first_epoch = float(io_integer_value(r.line));
    reader_state& s = r.state;
    for (int i = 0; i < r.filled->trace_count; ++i) {
        s.last_epoch[i] = float(r.first_epoch - 1.0);
        s.warned[i] = 1;
        trace_header& trace = r.filled->traces[i];
        trace.point_count = 0;
        trace.flag_count = 0;
        trace.shown = 0;
    }
    r.filled->traces[0].shown = 1;
    return 1;
}

std::int16_t count_pass(reader& r)
{
    io_print("Will now count data points in file\n");
    if (read_data_section<false>(r) == -1)
        return -1;
    // A read that failed part-way ended the data early: no half-read file is shown.
    if (std::ferror(r.stream))
        return refuse(r, "Read error in data file");
    return 1;
}

// Gives every trace its arrays at the counted sizes and prints the counts.
void allocate_traces(reader& r)
{
    reader_state& s = r.state;
    std::int16_t total_values = 0, total_points = 0, total_flags = 0;
    for (int i = 0; i < r.filled->trace_count; ++i) {
        trace_header& trace = r.filled->traces[i];
        // Sized from the true counts: past 16,382 points or flags the block is
        // over the limit and refused, as it must be, however the 16-bit count wrapped.
        const std::size_t points = std::size_t(s.counted_points[i]) + 1;
        const std::size_t flags = std::size_t(s.counted_flags[i]) + 1;
        trace.x = static_cast<float*>(labelled_calloc(points, sizeof(float), "trace x values"));
        trace.y = static_cast<float*>(labelled_calloc(points, sizeof(float), "trace y values"));
        trace.flags = static_cast<trace_flag*>(labelled_calloc(flags, sizeof(trace_flag), "trace flags"));
        io_print("%d points (%d allocated) and %d flags for SV%d\n", s.value_count[i], s.point_count[i],
                 s.flag_count[i], trace.sv);
        s.group_count[i] = 0;
        total_values = static_cast<std::int16_t>(total_values + s.value_count[i]);
        total_points = static_cast<std::int16_t>(total_points + s.point_count[i]);
        total_flags = static_cast<std::int16_t>(total_flags + s.flag_count[i]);
    }
    io_print("\n%d points (%d allocated) and %d flags\n", total_values, total_points, total_flags);
}

std::int16_t store_pass(reader& r)
{
    // The second pass reads the very lines the first pass counted.
    if (!r.data_found || std::fsetpos(r.stream, &r.data_start) != 0)
        return refuse(r, "Could not go back to the data lines");
    read_line(r);
    io_print("Will now read data points into memory\n");
    r.reciprocal = float(1.0 / smooth_count);
    if (read_data_section<true>(r) == -1)
        return -1;
    if (std::ferror(r.stream))
        return refuse(r, "Read error in data file");
    // The end of the data closes the groups still open.
    for (int i = 0; i < r.filled->trace_count; ++i) {
        // Fewer points than counted: the file was cut short between the passes.
        if (r.filled->traces[i].point_count != r.state.counted_points[i])
            return refuse(r, "More data points or flags than counted");
        if (r.state.group_count[i] != 0)
            close_group(r.filled->traces[i], r.reciprocal, r.state.group_count[i]);
    }
    io_print("Finished reading data\n");
    return 1;
}

// Header, first pass, allocation and second pass; the caller releases the
// working arrays whatever this returns.
std::int16_t read_file(reader& r)
{
    if (read_header(r) == -1 || start_data(r) == -1 || count_pass(r) == -1)
        return -1;
    allocate_traces(r);
    if (store_pass(r) == -1)
        return -1;
    // The first epoch line is at the start time.
    io_set_plot_times(r.filled, r.times, false, r.first_epoch, 0.0);
    return 1;
}

}  // namespace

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

std::int16_t io_rdfl(const char* file_name, std::FILE* stream, plot* filled)
{
    reader r{};
    r.stream = stream;
    r.filled = filled;
    // Messages name the file as the plot will hold it.
    copy_file_name(filled, file_name);
    const std::int16_t result = read_file(r);
    release_state(r.state);
    return result;
}
