// The lines of a regular file, read in windows and terminated in place, are
// the lines io_read_line gives from a stream: the same text, the same
// splitting of long lines, the same end-of-file state, and the same lines
// again after going back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "io/layout_reader.h"
#include "io/line_source.h"
#include "io/options.h"
#include "io/plot.h"
#include "io/text_scan.h"

namespace {

std::FILE* file_holding(const std::string& text)
{
    std::FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    return file;
}

struct line_read {
    std::string text;
    bool empty;   // the count was 0
    bool ended;   // the end-of-file state after the call
    bool operator==(const line_read&) const = default;
};

// Lines read with io_read_line from a memory stream, which no window serves.
std::vector<line_read> stream_lines(const std::string& text, int calls, std::int16_t capacity)
{
    std::FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (text.empty())
        stream = std::tmpfile();
    std::vector<char> line(std::size_t(capacity) + 8);
    std::vector<line_read> lines;
    for (int i = 0; i < calls; ++i) {
        const std::int16_t count = io_read_line(stream, line.data(), capacity);
        lines.push_back({line.data(), count == 0, std::feof(stream) != 0});
    }
    std::fclose(stream);
    return lines;
}

// Lines read with io_next_line from a regular file, served in windows.
std::vector<line_read> window_lines(line_source* source, int calls, std::int16_t capacity)
{
    std::vector<char> buffer(std::size_t(capacity) + 8);
    std::vector<line_read> lines;
    for (int i = 0; i < calls; ++i) {
        char* text = nullptr;
        const std::int16_t count = io_next_line(source, buffer.data(), capacity, &text);
        EXPECT_NE(text, buffer.data()) << "a regular file's line is read where it stands";
        lines.push_back({text, count == 0, io_lines_ended(source)});
    }
    return lines;
}

const std::string a999(999, 'a');
const std::string a998(998, 'a');

TEST(LineSource, SplitsLinesAsTheStreamReaderDoes)
{
    const std::string texts[] = {
        "abc\ndef",   "\n",          "",          a999 + "\nb\n", a999 + "a\n",     a999 + "\r\nb",
        a999,         "ab\r\ncd\r\n", "a\rb\n\r\r\n", "ab\r",     a998 + "\r\nx", a998 + "\rx\n",
        a999 + "\rx\n", a999 + "\r", "a\tb \n",    std::string("ab\0cd\nef\n", 9), std::string("\0\n\r\n", 4),
    };
    for (const std::string& text : texts) {
        const int calls = int(text.size() / 900) + 4;
        std::FILE* file = file_holding(text);
        line_source source;
        io_open_lines(&source, file);
        EXPECT_EQ(window_lines(&source, calls, io_line_capacity), stream_lines(text, calls, io_line_capacity))
            << text.size() << " bytes: " << text.substr(0, 12);
        io_close_lines(&source);
        std::fclose(file);
    }
}

// Lines of 0 to 11 characters, each found in the first characters that the
// window holds, split by small capacities just as the stream reader splits them.
TEST(LineSource, ShortLinesInSmallCapacities)
{
    std::string text;
    for (int length = 0; length <= 11; ++length)
        text += std::string(std::size_t(length), char('a' + length)) + (length % 3 == 1 ? "\r\n" : "\n");
    text += "-1";
    for (std::int16_t capacity = 2; capacity <= 12; ++capacity) {
        const int calls = 60;
        std::FILE* file = file_holding(text);
        line_source source;
        io_open_lines(&source, file);
        EXPECT_EQ(window_lines(&source, calls, capacity), stream_lines(text, calls, capacity)) << "capacity " << capacity;
        io_close_lines(&source);
        std::fclose(file);
    }
}

// A text of lines of every kind, long enough to take several windows, so
// that lines and their line ends stand across the windows' ends.
std::string mixed_lines(unsigned seed, std::size_t size)
{
    std::mt19937 random(seed);
    const std::string ends[] = {"\n", "\r\n", "\r", "\n\n"};
    std::string text;
    while (text.size() < size) {
        const std::size_t length = random() % 8 == 0 ? 990 + random() % 20 : random() % 120;
        for (std::size_t k = 0; k < length; ++k)
            text += k % 7 == 3 ? ' ' : char('0' + random() % 10);
        text += ends[random() % 4];
    }
    return text;
}

TEST(LineSource, LinesAcrossWindowsAndAfterGoingBack)
{
    for (unsigned seed = 1; seed <= 3; ++seed) {
        const std::string text = mixed_lines(seed, 400000);
        const std::vector<line_read> expected = stream_lines(text, 20000, io_line_capacity);
        std::FILE* file = file_holding(text);
        line_source source;
        io_open_lines(&source, file);
        // Lines before and after a place far into the file, and again from it.
        std::vector<line_read> lines = window_lines(&source, 5000, io_line_capacity);
        line_place place;
        ASSERT_TRUE(io_note_line_place(&source, &place));
        const std::vector<line_read> rest = window_lines(&source, 15000, io_line_capacity);
        lines.insert(lines.end(), rest.begin(), rest.end());
        EXPECT_EQ(lines, expected) << "seed " << seed;
        ASSERT_TRUE(io_return_to_line(&source, place));
        EXPECT_EQ(window_lines(&source, 15000, io_line_capacity), rest) << "seed " << seed;
        // Going back to a place the window has left behind reads it again.
        io_return_to_line(&source, line_place{{}, 0});
        EXPECT_EQ(window_lines(&source, 20000, io_line_capacity), expected) << "seed " << seed;
        io_close_lines(&source);
        std::fclose(file);
    }
}

TEST(LineSource, LongLinesOfTheNamedLayouts)
{
    const std::string text = std::string(40000, 'x') + "\n" + std::string(32766, 'y') + "\r\nz";
    std::FILE* file = file_holding(text);
    line_source source;
    io_open_lines(&source, file);
    EXPECT_EQ(window_lines(&source, 5, 32767), stream_lines(text, 5, 32767));
    io_close_lines(&source);
    std::fclose(file);
}

// What the reader makes of a text, from a regular file or from a memory
// stream: its messages, its result and every point and flag, as one text.
std::string reading_of(const std::string& text, bool from_file, std::int16_t smooth, std::int16_t decimate)
{
    options_reset();
    smooth_count = smooth;
    decimate_step = decimate;
    std::FILE* stream = from_file ? file_holding(text) : fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    plot* read = plot_create();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const std::int16_t result = io_rdfl("t.cmp", stream, read);
    std::ostringstream all;
    all << testing::internal::GetCapturedStdout() << testing::internal::GetCapturedStderr() << result << "\n";
    for (int i = 0; result == 1 && i < read->trace_count; ++i) {
        const trace_header& trace = read->traces[i];
        all << trace.name << ":";
        for (int k = 0; k < trace.point_count; ++k)
            all << " " << trace.x[k] << "," << std::hexfloat << trace.y[k] << std::defaultfloat;
        for (int k = 0; k < trace.flag_count; ++k)
            all << " " << trace.flags[k].point_index << trace.flags[k].character;
        all << "\n";
    }
    plot_discard(read);
    std::fclose(stream);
    options_reset();
    return all.str();
}

std::string file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LineSource, TheReaderReadsAFileAsItReadsAStream)
{
    const std::string data = DROVIK_SHARED_DATA;
    const std::string long_value = std::string(990, ' ') + "7";
    const std::string texts[] = {
        file_text(data + "/0882-resid-30s.cmp"),
        file_text(data + "/layouts/0882-resid-30s-gnss.compact2"),
        file_text(data + "/layouts/0882-resid-30s.compact3"),
        "COMPACT\r\nSVS 1:a 2:b\r\n2 1 2\r\n1.5 A2\r\n-1\r\n* 3e1\r\nEND\r\n",
        "COMPACT\nSVS 1:a\n1 1\n" + long_value + "\n1 1\n" + long_value + "5\n-1\n8",
        std::string("COMPACT\nSVS 1:a 2:b\n2 1 2\n1\0 2\n-1\n3 4\n\n9 9\n", 40),
        "COMPACT2\n2 G01 R02\n 1.25   -2\n-1\n3 4 5\n",
    };
    const std::int16_t settings[][2] = {{1, 1}, {3, 1}, {1, 2}, {2, 3}};
    for (const std::string& text : texts)
        for (const auto& [smooth, decimate] : settings)
            EXPECT_EQ(reading_of(text, true, smooth, decimate), reading_of(text, false, smooth, decimate))
                << text.substr(0, 30) << " -S " << smooth << " -D " << decimate;
}

}  // namespace
