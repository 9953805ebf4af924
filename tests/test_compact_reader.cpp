// The COMPACT reader: header, epoch and value lines, averaging, decimation,
// its messages and refusals, and the example files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "io/options.h"
#include "io/compact_reader.h"
#include "io/plot.h"

namespace {

struct plot_deleter {
    void operator()(plot* discarded) const { plot_discard(discarded); }
};
using owned_plot = std::unique_ptr<plot, plot_deleter>;

struct reading {
    std::int16_t result;
    std::string printed;  // standard output
    std::string warned;   // standard error
    owned_plot read;
};

std::FILE* stream_holding(const std::string& text)
{
    std::FILE* stream = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), stream);
    std::rewind(stream);
    return stream;
}

reading read_text(const std::string& text, std::int16_t smooth = 1, std::int16_t decimate = 1,
                  const char* name = "t.cmp")
{
    options_reset();
    smooth_count = smooth;
    decimate_step = decimate;
    std::FILE* stream = stream_holding(text);
    reading r{0, "", "", owned_plot(plot_create())};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    r.result = io_rdfl(name, stream, r.read.get());
    r.printed = testing::internal::GetCapturedStdout();
    r.warned = testing::internal::GetCapturedStderr();
    std::fclose(stream);
    options_reset();
    return r;
}

std::string file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using points = std::vector<std::pair<float, float>>;

points points_of(const trace_header& trace)
{
    points result;
    for (int i = 0; i < trace.point_count; ++i)
        result.emplace_back(trace.x[i], trace.y[i]);
    return result;
}

// The flag characters of a trace, each after the index of its point.
std::string flags_of(const trace_header& trace)
{
    std::string result;
    for (int i = 0; i < trace.flag_count; ++i)
        result += std::to_string(trace.flags[i].point_index) + trace.flags[i].character;
    return result;
}

// Epoch lines "-1" with one value each, after a first "1 1": one trace with a
// value at each of count epochs.
std::string one_trace_file(int count, const char* value = "5")
{
    std::string text = "COMPACT\nSVS 1:a\n1 1\n" + std::string(value) + "\n";
    for (int i = 1; i < count; ++i)
        text += "-1\n" + std::string(value) + "\n";
    return text;
}

struct failure_case {
    const char* what;
    std::string text;
    std::string printed;
};

const failure_case failure_cases[] = {
    {"empty stream", "", "First line of data file is empty!\nFile: t.cmp\n"},
    {"empty first line", "\nCOMPACT\nSVS 1:a\n1 1\n5\n", "First line of data file is empty!\nFile: t.cmp\n"},
    {"trailing blank", "COMPACT \nSVS 1:a\n1 1\n5\n", "File is not COMPACT format, can not read\nFile: t.cmp\n"},
    {"lower case", "compact\nSVS 1:a\n1 1\n5\n", "File is not COMPACT format, can not read\nFile: t.cmp\n"},
    {"NUL byte first", std::string("\0COMPACT\n", 9), "File is not COMPACT format, can not read\nFile: t.cmp\n"},
    {"no header", "COMPACT\nSTATION x\n1 1\n5\n", "No EPOCH or SVS line\nFile: t.cmp\n"},
    {"header without line feed", "COMPACT\nSVS 1:a", "No EPOCH or SVS line\nFile: t.cmp\n"},
    {"blank before keyword", "COMPACT\n SVS 1:a\n", "No EPOCH or SVS line\nFile: t.cmp\n"},
    {"no entries", "COMPACT\nSVS\n1 1\n5\n", "No SVS poairs in the header line!\nFile t.cmp\n"},
    {"colon only in keyword", "COMPACT\nSVS:a\n1 1\n5\n", "No SVS poairs in the header line!\nFile t.cmp\n"},
    {"no data", "COMPACT\nSVS 1:a\nKIND x\n", "1 SV's found\nNo data lines found\nFile: t.cmp\n"},
    {"data without line feed", "COMPACT\nSVS 1:a\n1 1", "1 SV's found\nNo data lines found\nFile: t.cmp\n"},
    {"empty value line", "COMPACT\nSVS 1:a\n1 1\n\n",
     "1 SV's found\nWill now count data points in file\n1 points (1 allocated) and 0 flags for SV1\n"
     "\n1 points (1 allocated) and 0 flags\nWill now read data points into memory\nEmpty data line found!\n"},
    {"count above the SVs", "COMPACT\nSVS 1:a 2:b\n3 1 2 1\n5 6 7\n",
     "2 SV's found\nWill now count data points in file\nToo many SVs in epoch line\nFile: t.cmp\n"},
    {"index above the SVs", "COMPACT\nSVS 1:a 2:b\n1 3\n5\n",
     "2 SV's found\nWill now count data points in file\nBad SV index in epoch line\nFile: t.cmp\n"},
    {"index 0", "COMPACT\nSVS 1:a 2:b\n2 1 0\n5 6\n",
     "2 SV's found\nWill now count data points in file\nBad SV index in epoch line\nFile: t.cmp\n"},
    {"index missing", "COMPACT\nSVS 1:a 2:b\n2 1\n5 6\n",
     "2 SV's found\nWill now count data points in file\nBad SV index in epoch line\nFile: t.cmp\n"},
    {"later epoch line", "COMPACT\nSVS 1:a\n1 1\n5\n1 -5\n6\n",
     "1 SV's found\nWill now count data points in file\nBad SV index in epoch line\nFile: t.cmp\n"},
};

TEST(CompactReader, RefusesWithItsMessages)
{
    for (const failure_case& c : failure_cases) {
        const reading r = read_text(c.text);
        EXPECT_EQ(r.result, -1) << c.what;
        EXPECT_EQ(r.printed, c.printed) << c.what;
        EXPECT_EQ(r.warned, "") << c.what;
    }
}

// A stream that delivers its text and then fails every read, as a file on
// a failing disk does.
struct failing_source {
    std::string text;
    std::size_t delivered;
};

ssize_t read_then_fail(void* cookie, char* buffer, std::size_t size)
{
    auto* source = static_cast<failing_source*>(cookie);
    if (source->delivered == source->text.size()) {
        errno = EIO;
        return -1;
    }
    const std::size_t count = std::min(size, source->text.size() - source->delivered);
    std::memcpy(buffer, source->text.data() + source->delivered, count);
    source->delivered += count;
    return static_cast<ssize_t>(count);
}

TEST(CompactReader, ReadErrorEndsTheSearches)
{
    const std::pair<std::string, std::string> cases[] = {
        {"COMPACT\n", "No EPOCH or SVS line\nFile: t.cmp\n"},
        {"COMPACT\nSVS 1:a\nKIND x\n", "1 SV's found\nNo data lines found\nFile: t.cmp\n"},
    };
    for (const auto& [text, printed] : cases) {
        failing_source source{text, 0};
        std::FILE* stream = fopencookie(&source, "r", cookie_io_functions_t{read_then_fail, nullptr, nullptr, nullptr});
        owned_plot read(plot_create());
        testing::internal::CaptureStdout();
        EXPECT_EQ(io_rdfl("t.cmp", stream, read.get()), -1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), printed);
        std::fclose(stream);
    }
}

// A stream over a text that a read fails on once fails_at bytes of the
// current read-through are delivered. A seek back starts the second
// read-through, which delivers second instead when that is not empty (the
// file changed in between). Without can_seek it cannot go back, as a pipe
// cannot.
struct scripted_source {
    std::string first;
    std::size_t fails_at[2];  // per read-through; SIZE_MAX: never
    bool can_seek;
    std::string second;
    int through = 0;          // 0 in the first read-through, 1 after a seek back
    std::size_t offset = 0;   // within the current read-through
};

ssize_t scripted_read(void* cookie, char* buffer, std::size_t size)
{
    auto* source = static_cast<scripted_source*>(cookie);
    const std::string& text = source->through == 1 && !source->second.empty() ? source->second : source->first;
    if (source->offset >= source->fails_at[source->through]) {
        errno = EIO;
        return -1;
    }
    const std::size_t end = std::min(text.size(), source->fails_at[source->through]);
    const std::size_t count = std::min(size, end > source->offset ? end - source->offset : 0);
    std::memcpy(buffer, text.data() + source->offset, count);
    source->offset += count;
    return static_cast<ssize_t>(count);
}

int scripted_seek(void* cookie, off64_t* position, int whence)
{
    auto* source = static_cast<scripted_source*>(cookie);
    if (!source->can_seek) {
        errno = ESPIPE;
        return -1;
    }
    const off64_t target = whence == SEEK_SET ? *position : off64_t(source->offset) + *position;
    if (whence == SEEK_END || target < 0) {
        errno = EINVAL;
        return -1;
    }
    if (target != off64_t(source->offset))
        source->through = 1;
    source->offset = std::size_t(target);
    *position = target;
    return 0;
}

reading read_scripted(scripted_source source)
{
    options_reset();
    std::FILE* stream = fopencookie(&source, "r", cookie_io_functions_t{scripted_read, nullptr, scripted_seek, nullptr});
    reading r{0, "", "", owned_plot(plot_create())};
    testing::internal::CaptureStdout();
    r.result = io_rdfl("t.cmp", stream, r.read.get());
    r.printed = testing::internal::GetCapturedStdout();
    std::fclose(stream);
    return r;
}

const std::string two_epochs = "COMPACT\nSVS 1:a\n1 1\n5\n-1\n6\nEND\n";
const std::string two_counted = "1 SV's found\nWill now count data points in file\n"
                                "2 points (2 allocated) and 0 flags for SV1\n\n2 points (2 allocated) and 0 flags\n";

struct stream_case {
    const char* what;
    scripted_source source;
    std::string printed;
};

// Offset 24 is within the value line "6".
const stream_case stream_cases[] = {
    {"read error in the first pass", {two_epochs, {24, SIZE_MAX}, true, ""},
     "1 SV's found\nWill now count data points in file\nRead error in data file\nFile: t.cmp\n"},
    {"read error in the second pass", {two_epochs, {SIZE_MAX, 24}, true, ""},
     two_counted + "Will now read data points into memory\nRead error in data file\nFile: t.cmp\n"},
    {"cannot go back", {two_epochs, {SIZE_MAX, SIZE_MAX}, false, ""},
     two_counted + "Could not go back to the data lines\nFile: t.cmp\n"},
    // The file grew or changed between the passes.
    {"more points in the second pass", {two_epochs, {SIZE_MAX, SIZE_MAX}, true, "COMPACT\nSVS 1:a\n1 1\n5\n-1\n6\n-1\n7\n"},
     two_counted + "Will now read data points into memory\nMore data points or flags than counted\nFile: t.cmp\n"},
    {"more flags in the second pass", {two_epochs, {SIZE_MAX, SIZE_MAX}, true, "COMPACT\nSVS 1:a\n1 1\n5\n-1\n6F\n"},
     two_counted + "Will now read data points into memory\nMore data points or flags than counted\nFile: t.cmp\n"},
    // The file was cut short between the passes: never shown half-read.
    {"fewer points in the second pass", {two_epochs, {SIZE_MAX, SIZE_MAX}, true, "COMPACT\nSVS 1:a\n1 1\n5\n"},
     two_counted + "Will now read data points into memory\nMore data points or flags than counted\nFile: t.cmp\n"},
};

// Lines that begin with no letter before the header line are passed over by
// the header search; the second pass reads the lines the first one counted.
TEST(CompactReader, LinesBeforeTheHeaderLoadAsCounted)
{
    const std::string data = "SVS 1:a\n1 1\n7A\n-1\n8\n";
    const reading plain = read_text("COMPACT\n" + data);
    ASSERT_EQ(plain.result, 1);
    for (const char* before : {"\n", "1 1\n7\n", "# made by hand\n", "\n1 1\n-1\n#\n"}) {
        const reading r = read_text("COMPACT\n" + std::string(before) + data);
        EXPECT_EQ(r.result, 1) << before;
        EXPECT_EQ(r.printed, plain.printed) << before;
        EXPECT_EQ(points_of(r.read->traces[0]), points_of(plain.read->traces[0])) << before;
        EXPECT_EQ(flags_of(r.read->traces[0]), flags_of(plain.read->traces[0])) << before;
    }
}

TEST(CompactReader, StreamFailuresRefuseTheFile)
{
    for (const stream_case& c : stream_cases) {
        const reading r = read_scripted(c.source);
        EXPECT_EQ(r.result, -1) << c.what;
        EXPECT_EQ(r.printed, c.printed) << c.what;
    }
}

TEST(CompactReader, FailedReadLeavesADiscardableTraceTable)
{
    const reading r = read_text("COMPACT\nSVS 1:a 2:b\n1 1\n\n");
    ASSERT_EQ(r.result, -1);
    ASSERT_NE(r.read->traces, nullptr);
    EXPECT_EQ(r.read->trace_count, 2);
    EXPECT_NE(r.read->traces[1].x, nullptr);
    // The owned_plot discards it; the sanitizer build checks nothing leaks.
}

TEST(CompactReader, SmallFileWithEveryMessage)
{
    const reading r = read_text(
        "COMPACT\nSTATION 0882\nSVS 3:G03 12:G12\nKIND range\n"
        "2 1 2\n10 20R\n-1\n11 *\n0\n1 2\nS22\nEND\n1 1\n99\n");
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.printed,
              "2 SV's found\nWill now count data points in file\n"
              "2 points (2 allocated) and 0 flags for SV3\n"
              "3 points (3 allocated) and 2 flags for SV12\n"
              "\n5 points (5 allocated) and 2 flags\n"
              "Will now read data points into memory\nFinished reading data\n");
    EXPECT_EQ(r.warned, "*'s in data! sv 12\n");
    const plot& p = *r.read;
    EXPECT_STREQ(p.file_name, "t.cmp");
    ASSERT_EQ(p.trace_count, 2);
    EXPECT_EQ(p.traces[0].sv, 3);
    EXPECT_EQ(p.traces[1].sv, 12);
    EXPECT_EQ(p.traces[0].shown, 1);
    EXPECT_EQ(p.traces[1].shown, 0);
    // The first epoch number is the first epoch line's count: 2.
    EXPECT_EQ(points_of(p.traces[0]), (points{{2, 10}, {3, 11}}));
    EXPECT_EQ(points_of(p.traces[1]), (points{{2, 20}, {3, 0}, {5, 22}}));
    EXPECT_EQ(flags_of(p.traces[1]), "0R2S");
    EXPECT_EQ(p.traces[0].flag_count, 0);
    EXPECT_NE(p.traces[0].flags, nullptr);
}

struct header_case {
    const char* header;
    std::vector<int> svs;
};

const header_case header_cases[] = {
    {"SVS 5:a 12:b", {5, 12}},
    {"EPOCH 3:x", {3}},
    {"EPOCHS 1:a 2:b", {1, 2}},
    {"SVSX  3:a   4:b ", {3, 4}},
    {"SVS 3:G03 32:G32", {3, 32}},
    // A lone digit and a blank read as a two-digit number and swallow the next entry.
    {"SVS 5 12:x 7:y", {50, 7}},
    // More ':' than entries: the entry the line has run out of is SV 0.
    {"SVS 1:2:3", {1, 0}},
    // An entry of one digit at the end of the line takes the line's end as
    // its second digit: 10 x 5 - 48.
    {"SVS 1:: 5", {1, 2}},
    {"SVS a:x", {49}},
};

TEST(CompactReader, HeaderEntriesGiveTheSvNumbers)
{
    for (const header_case& c : header_cases) {
        const reading r = read_text(std::string("COMPACT\n") + c.header + "\n0\n");
        ASSERT_EQ(r.result, 1) << c.header;
        std::vector<int> svs;
        for (int i = 0; i < r.read->trace_count; ++i)
            svs.push_back(r.read->traces[i].sv);
        EXPECT_EQ(svs, c.svs) << c.header;
        EXPECT_EQ(r.printed.substr(0, r.printed.find('\n') + 1),
                  std::to_string(c.svs.size()) + " SV's found\n") << c.header;
    }
}

TEST(CompactReader, CountSvs)
{
    EXPECT_EQ(io_count_svs("SVS 5:a 12:b"), 2);
    EXPECT_EQ(io_count_svs("  SVS:x 5:a"), 1);
    EXPECT_EQ(io_count_svs("SVS"), 0);
    EXPECT_EQ(io_count_svs("SVS 1:2:3 ::"), 4);
}

struct token_case {
    const char* token;
    float value;
    const char* flags;     // stored, with their point index
    int counted;           // flag characters the first pass counted
};

const token_case token_cases[] = {
    {"12.5A", 12.5f, "0A", 1},
    {"AB12", 12.0f, "0A0B", 2},
    {"12AB", 12.0f, "0B0A", 2},
    {"+3", 3.0f, "0+", 1},
    {"2.5e1", 25.0f, "", 1},
    {"*", 0.0f, "", 0},
    {"AB", 0.0f, "0A0B", 2},
    {"-1.5", -1.5f, "", 0},
    {"A1B2C", 1.0f, "0A0C", 3},
    {"0x1A", 0.0f, "0A", 2},
    {"inf", 0.0f, "0i0n0f", 3},
    {"5\xE9", 5.0f, "0\xE9", 1},
    {"21268184.495", 21268184.0f, "", 0},
    {"-0.0701", -0.0701f, "", 0},
    // Sixteen and more digits after the point, as shortest round-trip
    // printing writes them, alone and before a flag.
    {"0.12345678901234567", 0.12345678901234567f, "", 0},
    {"-0.0000000000000001", -1e-16f, "", 0},
    {"0.12345678901234567R", 0.12345678901234567f, "0R", 1},
    // 2^64 + 1 in its digits: a 64-bit whole number of them would wrap to 1.
    {"1.8446744073709551617", 1.8446744073709551617f, "", 0},
    // The value is the nearest double, then the nearest float to that. This
    // one's nearest double is the midway point between the floats 0.5 and
    // 0.50000006, which goes to the even one; rounded straight to a float the
    // decimal would give 0.50000006.
    {"0.50000002980232239", 0.5f, "", 0},
    // Seventeen digits: as one whole number past 2^53 they would round twice.
    {"56.350801467895509", 56.3507996f, "", 0},
};

TEST(CompactReader, ValueTokensGiveValueAndFlags)
{
    for (const token_case& c : token_cases) {
        const reading r = read_text(std::string("COMPACT\nSVS 1:a\n1 1\n") + c.token + "\n");
        ASSERT_EQ(r.result, 1) << c.token;
        const trace_header& trace = r.read->traces[0];
        EXPECT_EQ(points_of(trace), (points{{1.0f, c.value}})) << c.token;
        EXPECT_EQ(flags_of(trace), c.flags) << c.token;
        EXPECT_NE(r.printed.find("1 points (1 allocated) and " + std::to_string(c.counted) + " flags for SV1\n"),
                  std::string::npos)
            << c.token;
    }
}

// Plain numbers of 1 to 15 digits with either sign, apart by one blank or
// more, each stored as the nearest float to the nearest double, bit for bit;
// a zero with a '-' as 0. The first ones lie so near a midway point between
// two floats that a product by the nearest double to 10^-13 rounds them the
// other way.
TEST(CompactReader, PlainValuesAsTheLibraryConvertsThem)
{
    const std::string near_midway[] = {"40.8450756072998", "-76.4161033630371", "58.5384349822998",
                                       "-98.6288719177246"};
    std::mt19937 random(11);
    const int traces = 7;
    std::string text = "COMPACT\nSVS";
    for (int i = 1; i <= traces; ++i)
        text += " " + std::to_string(i) + ":x";
    text += "\n" + std::to_string(traces);
    for (int i = 1; i <= traces; ++i)
        text += " " + std::to_string(i);
    text += "\n";
    std::vector<std::string> tokens;
    const int epochs = 400;
    for (int e = 0; e < epochs; ++e) {
        if (e > 0)
            text += "-1\n";
        for (int i = 0; i < traces; ++i) {
            std::string digits(std::size_t(1 + random() % 15), '0');
            for (char& digit : digits)
                digit = char('0' + (random() % 4 == 0 ? 0 : random() % 10));
            const std::size_t point = random() % (digits.size() + 1);
            std::string token = digits.substr(0, point) + (point < digits.size() ? "." : "") + digits.substr(point);
            if (random() % 2 == 0)
                token = "-" + token;
            if (e == 0 && i < 4)
                token = near_midway[i];
            tokens.push_back(token);
            text += std::string(std::size_t(1 + random() % 3 * (random() % 6)), ' ') + token;
        }
        text += "\n";
    }
    const reading r = read_text(text);
    ASSERT_EQ(r.result, 1);
    for (int i = 0; i < traces; ++i) {
        const trace_header& trace = r.read->traces[i];
        ASSERT_EQ(trace.point_count, epochs);
        for (int e = 0; e < epochs; ++e) {
            const std::string& token = tokens[std::size_t(e * traces + i)];
            const float expected = float(std::strtod(token.c_str(), nullptr)) + 0.0f;
            std::uint32_t stored_bits = 0, expected_bits = 0;
            std::memcpy(&stored_bits, &trace.y[e], sizeof stored_bits);
            std::memcpy(&expected_bits, &expected, sizeof expected_bits);
            EXPECT_EQ(stored_bits, expected_bits) << token;
        }
    }
}

TEST(CompactReader, StarWarnsOncePerTrace)
{
    const reading r = read_text("COMPACT\nSVS 1:a 2:b 3:c\n3 1 2 3\n* 1* 4\n-1\n*A -* 5\n");
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.warned, "*'s in data! sv 1\n*'s in data! sv 2\n");
    EXPECT_EQ(points_of(r.read->traces[1]), (points{{3, 1}, {4, 0}}));
}

TEST(CompactReader, EpochLines)
{
    // -1 repeats the previous list with its value line; 0 has no value line
    // but still advances the epoch; the epoch numbering starts at the count.
    const reading r = read_text(
        "COMPACT\nSVS 1:a 2:b 3:c 4:d\n4 1 2 3 4\n1 2 3 4\n-1\n5 6 7 8\n0\n  2   4 1\n9 10\n-1\n11 12\n"
        "1 2\n13\n");
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(points_of(r.read->traces[0]), (points{{4, 1}, {5, 5}, {7, 10}, {8, 12}}));
    EXPECT_EQ(points_of(r.read->traces[1]), (points{{4, 2}, {5, 6}, {9, 13}}));
    EXPECT_EQ(points_of(r.read->traces[3]), (points{{4, 4}, {5, 8}, {7, 9}, {8, 11}}));
}

TEST(CompactReader, MinusOneAtTheStartListsNothing)
{
    const reading r = read_text("COMPACT\nSVS 1:a\n-1\n-1\n1 1\n5\n");
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(points_of(r.read->traces[0]), (points{{1, 5}}));
}

struct end_case {
    const char* what;
    std::string text;
    points expected;
};

const end_case end_cases[] = {
    {"END", "COMPACT\nSVS 1:a\n1 1\n5\nEND\n1 1\n6\n", {{1, 5}}},
    {" END is an epoch line", "COMPACT\nSVS 1:a\n1 1\n5\n END\n1 1\n6\n", {{1, 5}, {3, 6}}},
    {"END with a blank after it", "COMPACT\nSVS 1:a\n1 1\n5\nEND \n1 1\n6\n", {{1, 5}, {3, 6}}},
    {"empty line", "COMPACT\nSVS 1:a\n1 1\n5\n\n1 1\n6\n", {{1, 5}}},
    {"blanks are not an empty line", "COMPACT\nSVS 1:a\n1 1\n5\n   \n1 1\n6\n", {{1, 5}, {3, 6}}},
    {"end of file", "COMPACT\nSVS 1:a\n1 1\n5\n1 1\n6", {{1, 5}, {2, 6}}},
    {"data starts empty", "COMPACT\nSVS 1:a\n\n1 1\n6\n", {}},
    {"letter lines after the header", "COMPACT\nSVS 1:a\nKIND x\nzz\n1 1\n6\n", {{1, 6}}},
    {"a character above 127 is no letter", "COMPACT\nSVS 1:a\n\xC9T\n1 1\n6\n", {{1, 6}}},
    // An empty line before the header is passed over like any other line.
    {"empty line before the header", "COMPACT\n\nSVS 1:a\n1 1\n6\n", {{1, 6}}},
};

TEST(CompactReader, WhereTheDataEnds)
{
    for (const end_case& c : end_cases) {
        const reading r = read_text(c.text);
        ASSERT_EQ(r.result, 1) << c.what;
        EXPECT_EQ(points_of(r.read->traces[0]), c.expected) << c.what;
        EXPECT_NE(r.read->traces[0].x, nullptr) << c.what;
        EXPECT_NE(r.read->traces[0].flags, nullptr) << c.what;
    }
}

TEST(CompactReader, TraceWithoutValues)
{
    const reading r = read_text("COMPACT\nSVS 1:a 7:b\n1 1\n5\n");
    ASSERT_EQ(r.result, 1);
    EXPECT_NE(r.printed.find("0 points (0 allocated) and 0 flags for SV7\n"), std::string::npos);
    EXPECT_EQ(r.read->traces[1].point_count, 0);
    EXPECT_NE(r.read->traces[1].y, nullptr);
}

struct averaging_case {
    const char* what;
    std::int16_t smooth;
    std::int16_t decimate;
    std::string data;  // after the header "SVS 1:a"
    points expected;
};

// Values at epochs 1 to 7 (value = epoch), and at 1, 2, 5, 6, 7, 8.
const std::string epochs_1_to_7 = "1 1\n1\n-1\n2\n-1\n3\n-1\n4\n-1\n5\n-1\n6\n-1\n7\n";
const std::string epochs_with_gap = "1 1\n1\n-1\n2\n0\n0\n1 1\n5\n-1\n6\n-1\n7\n-1\n8\n";

const averaging_case averaging_cases[] = {
    {"one value a point", 1, 1, epochs_1_to_7, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}},
    // The lone 7 goes through the reciprocal of 3 as a float and back.
    {"groups of three", 3, 1, epochs_1_to_7, {{1, 2}, {4, 5}, {7, 7.0000005f}}},
    {"gaps close groups", 3, 1, epochs_with_gap, {{1, 1.5f}, {5, 6}, {8, 8}}},
    {"groups of two", 2, 1, epochs_1_to_7, {{1, 1.5f}, {3, 3.5f}, {5, 5.5f}, {7, 7}}},
    // The mean of 1, 1 and 7 with groups of five: the sum of the shares is
    // divided by r and by 3 before one rounding, which lands just below 3
    // (rounding the quotient by r first would give 3 itself).
    {"group closed by a gap", 5, 1, "1 1\n1\n-1\n1\n-1\n7\n0\n1 1\n4\n", {{1, 2.99999976f}, {5, 4}}},
    {"group closed by the end", 5, 1, "1 1\n1\n-1\n1\n-1\n7\n", {{1, 2.99999976f}}},
    {"every third epoch", 1, 3, epochs_1_to_7, {{3, 3}, {6, 6}}},
    {"decimation leaves no group", 3, 3, epochs_1_to_7, {{3, 3}, {6, 6}}},
    // An epoch line that lists no SV still takes its turn.
    {"empty epoch takes its turn", 1, 3, "1 1\n10\n-1\n20\n-1\n30\n0\n1 1\n50\n0\n1 1\n70\n", {{3, 30}}},
};

TEST(CompactReader, AveragingAndDecimation)
{
    for (const averaging_case& c : averaging_cases) {
        const reading r = read_text("COMPACT\nSVS 1:a\n" + c.data, c.smooth, c.decimate);
        ASSERT_EQ(r.result, 1) << c.what;
        EXPECT_EQ(points_of(r.read->traces[0]), c.expected) << c.what;
        const std::string count = std::to_string(c.expected.size());
        EXPECT_NE(r.printed.find(" points (" + count + " allocated)"), std::string::npos) << c.what;
    }
}

TEST(CompactReader, FlagsGoToThePointTheirValueWentInto)
{
    const reading r = read_text("COMPACT\nSVS 1:a\n1 1\nA1\n-1\n2B\n-1\nC3\n-1\nD4\n", 2);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(points_of(r.read->traces[0]), (points{{1, 1.5f}, {3, 3.5f}}));
    EXPECT_EQ(flags_of(r.read->traces[0]), "0A0B1C1D");
}

// The first pass looks at a long value line 16 characters at a time: a flag
// or a "*" anywhere in it, at either side of each 16, is found.
TEST(CompactReader, FlagAnywhereInALongLineIsCounted)
{
    for (std::size_t length : {15, 16, 17, 32, 33, 47})
        for (std::size_t at = 0; at < length; ++at)
            for (char flag : {'J', '/', '*'}) {
                std::string line(length, '7');
                line[at] = flag;
                const reading r = read_text("COMPACT\nSVS 1:a\n1 1\n" + line + "\n");
                ASSERT_EQ(r.result, 1);
                const bool star = flag == '*';
                EXPECT_NE(r.printed.find(star ? "and 0 flags for SV1" : "and 1 flags for SV1"), std::string::npos)
                    << length << " " << at << " " << flag;
                EXPECT_EQ(r.warned, star ? "*'s in data! sv 1\n" : "") << length << " " << at;
            }
}

TEST(CompactReader, LongTokenStaysOneToken)
{
    const reading r = read_text("COMPACT\nSVS 1:a 2:b\n2 1 2\n" + std::string(130, 'A') + "5 7\n");
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.read->traces[0].flag_count, 119);
    EXPECT_EQ(points_of(r.read->traces[0]), (points{{2, 0}}));
    EXPECT_EQ(points_of(r.read->traces[1]), (points{{2, 7}}));
}

TEST(CompactReader, LongFileNameIsCut)
{
    const std::string name(300, 'n');
    const reading r = read_text("COMPACT\n", 1, 1, name.c_str());
    EXPECT_EQ(std::string(r.read->file_name), name.substr(0, 241));
    EXPECT_EQ(r.printed, "No EPOCH or SVS line\nFile: " + name.substr(0, 241) + "\n");
}

TEST(CompactReader, CountsWrapAsSixteenBitIntegers)
{
    // 33,000 values averaged by 3 are 11,000 points: the value count wraps.
    const reading one = read_text(one_trace_file(33000), 3);
    ASSERT_EQ(one.result, 1);
    EXPECT_NE(one.printed.find("-32536 points (11000 allocated) and 0 flags for SV1\n"), std::string::npos);
    EXPECT_EQ(one.read->traces[0].point_count, 11000);

    // Three traces of 11,000 points: each fits, the sums wrap.
    std::string text = "COMPACT\nSVS 1:a 2:b 3:c\n3 1 2 3\n1 2 3\n";
    for (int i = 1; i < 11000; ++i)
        text += "-1\n1 2 3\n";
    const reading three = read_text(text);
    ASSERT_EQ(three.result, 1);
    EXPECT_NE(three.printed.find("\n-32536 points (-32536 allocated) and 0 flags\n"), std::string::npos);
}

TEST(CompactReaderDeathTest, TraceBeyondTheBlockLimitIsRefused)
{
    const std::string largest = one_trace_file(16382);
    const std::string too_large = one_trace_file(16383);
    // 65,537 points count to 1 in 16 bits; the block must still be refused.
    const std::string wrapped = one_trace_file(65537);
    EXPECT_EQ(read_text(largest).result, 1);
    // Standard error is the death test's to check, so nothing captures it here.
    const auto read_uncaptured = [](const std::string& text) {
        std::FILE* stream = stream_holding(text);
        io_rdfl("t.cmp", stream, plot_create());
    };
    EXPECT_EXIT(read_uncaptured(too_large), testing::ExitedWithCode(255), "calloc failed!\ntrace x values\n");
    EXPECT_EXIT(read_uncaptured(wrapped), testing::ExitedWithCode(255), "calloc failed!\ntrace x values\n");
}

TEST(CompactReader, CarriageReturnLineEndsReadTheSame)
{
    const std::string lf = file_text(DROVIK_EXAMPLES "/0882-resid-30s.cmp");
    std::string crlf;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const reading plain = read_text(lf);
    const reading dos = read_text(crlf);
    ASSERT_EQ(plain.result, 1);
    ASSERT_EQ(dos.result, 1);
    EXPECT_EQ(dos.printed, plain.printed);
    EXPECT_EQ(dos.warned, plain.warned);
    ASSERT_EQ(dos.read->trace_count, plain.read->trace_count);
    for (int i = 0; i < plain.read->trace_count; ++i) {
        EXPECT_EQ(points_of(dos.read->traces[i]), points_of(plain.read->traces[i]));
        EXPECT_EQ(flags_of(dos.read->traces[i]), flags_of(plain.read->traces[i]));
    }
}

TEST(CompactReader, CarriageReturnFixtureReadsAsItsLineFeedText)
{
    const reading dos = read_text(file_text(DROVIK_FIXTURES "/reader-crlf.cmp"));
    ASSERT_EQ(dos.result, 1);
    EXPECT_EQ(points_of(dos.read->traces[0]), (points{{1, 5}, {2, 6}, {3, 7}}));
    EXPECT_EQ(points_of(dos.read->traces[1]), (points{{3, 8}}));
}

struct example_case {
    const char* file;
    const char* totals;   // the reader's last count line
    const char* warned;
    const char* flags;    // every flag character, trace by trace
};

const example_case example_cases[] = {
    {"0882-range-30s.cmp", "\n5546 points (5546 allocated) and 21 flags\n", "", nullptr},
    {"0882-resid-30s.cmp", "\n5546 points (5546 allocated) and 2 flags\n",
     "*'s in data! sv 12\n*'s in data! sv 31\n", "JJ"},
    {"0882_0520-sd-30s.cmp", "\n5529 points (5529 allocated) and 0 flags\n", "", ""},
};

TEST(CompactReader, ExampleFiles)
{
    for (const example_case& c : example_cases) {
        const reading r = read_text(file_text(std::string(DROVIK_EXAMPLES "/") + c.file));
        ASSERT_EQ(r.result, 1) << c.file;
        EXPECT_EQ(r.read->trace_count, 19) << c.file;
        EXPECT_NE(r.printed.find(std::string(c.totals) + "Will now read data points into memory\n"),
                  std::string::npos)
            << c.file;
        EXPECT_EQ(r.warned, c.warned) << c.file;
        int stored = 0;
        std::string flags;
        float first_x = 1e9f, last_x = -1e9f;
        for (int i = 0; i < r.read->trace_count; ++i) {
            const trace_header& trace = r.read->traces[i];
            stored += trace.point_count;
            for (int f = 0; f < trace.flag_count; ++f)
                flags += trace.flags[f].character;
            for (int p = 0; p < trace.point_count; ++p) {
                first_x = std::min(first_x, trace.x[p]);
                last_x = std::max(last_x, trace.x[p]);
            }
        }
        EXPECT_EQ(stored, std::stoi(c.totals + 1)) << c.file;
        if (c.flags != nullptr) {
            EXPECT_EQ(flags, c.flags) << c.file;
        }
        EXPECT_EQ(first_x, 9.0f) << c.file;
        EXPECT_EQ(last_x, 728.0f) << c.file;
    }
}

TEST(CompactReader, RangeFileFlagsAndSvs)
{
    const reading r = read_text(file_text(DROVIK_EXAMPLES "/0882-range-30s.cmp"));
    ASSERT_EQ(r.result, 1);
    const int expected_svs[] = {3, 4, 8, 9, 10, 12, 15, 16, 18, 20, 22, 23, 24, 25, 26, 27, 29, 31, 32};
    int rises = 0, sets = 0;
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(r.read->traces[i].sv, expected_svs[i]);
        for (int f = 0; f < r.read->traces[i].flag_count; ++f) {
            rises += r.read->traces[i].flags[f].character == 'R';
            sets += r.read->traces[i].flags[f].character == 'S';
        }
    }
    EXPECT_EQ(rises, 10);
    EXPECT_EQ(sets, 11);
    // The first value of the file, for SV 10 (position 5), at epoch 9.
    EXPECT_EQ(r.read->traces[4].x[0], 9.0f);
    EXPECT_EQ(r.read->traces[4].y[0], 21268184.495f);
}

}  // namespace
