// The three file layouts: what their headers say about the times, the same
// data in each loading alike, and the layouts' refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/flag_list.h"
#include "driver/select.h"
#include "io/data_file.h"
#include "io/load_plot.h"
#include "io/options.h"
#include "io/plot.h"
#include "io/plot_list.h"
#include "io/time_header.h"
#include "platform/graphics.h"
#include "plot/flags.h"
#include "plot/screen.h"
#include "plot/traces.h"

namespace {

// Lets owned_plot release a plot through plot_discard, so a plot from plot_create goes when its
// holder does, also when a failed ASSERT leaves the test early.
struct plot_deleter {
    void operator()(plot* discarded) const { plot_discard(discarded); }
};
using owned_plot = std::unique_ptr<plot, plot_deleter>;

// One load's outcome. The result is 1 for a file that was read and -1 for one that was refused.
// The plot belongs to this struct, so a raw pointer taken from it is good just as long as the
// struct lives.
struct loading {
    std::int16_t result;
    std::string printed;  // standard output
    std::string warned;   // standard error
    owned_plot loaded;
};

// Loads the text through an unnamed temporary file. The name serves the messages and does not pick
// the layout: "bad.file" below stands for COMPACT2 and COMPACT3 texts alike.
loading load_text(const std::string& text, const char* name = "t.cmp")
{
    std::FILE* stream = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), stream);
    // The write leaves the position at the end, and C asks for a repositioning between writing and
    // reading one stream.
    std::rewind(stream);
    loading l{0, "", "", owned_plot(plot_create())};
    // Capturing starts right before the load and is ended by the two GetCaptured calls. Google
    // Test allows one capture of a stream at a time, so the pairs must not be nested.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    l.result = io_load_plot(name, stream, l.loaded.get());
    l.printed = testing::internal::GetCapturedStdout();
    l.warned = testing::internal::GetCapturedStderr();
    std::fclose(stream);
    return l;
}

constexpr double seconds_per_day = 86400.0;

TEST(Layouts, GpsDatesCountDaysFromMjdZero)
{
    // Day zero of MJD is 17 November 1858. The comparisons here can be exact, since these whole
    // numbers of seconds fit a double without rounding.
    EXPECT_EQ(io_gps_seconds(1858, 11, 17, 0, 0, 0.0), 0.0);
    EXPECT_EQ(io_gps_seconds(2020, 12, 1, 6, 0, 0.0), 59184.25 * seconds_per_day);
    // The day after a leap day in a century year: 1 January 2000 is MJD 51544, and 31 + 29 days
    // later is 51604.
    EXPECT_EQ(io_gps_seconds(2000, 3, 1, 0, 0, 0.0), 51604 * seconds_per_day);
    // 16:01:40 is 16 hours and 60 + 40 = 100 seconds. No leap seconds are added.
    EXPECT_EQ(io_gps_seconds(2013, 5, 16, 16, 1, 40.0), 56428 * seconds_per_day + 16 * 3600 + 100);
}

struct timed_case {
    const char* text;
    std::int16_t knows_times;
    double start_time;       // seconds since MJD 0
    // The number that the epoch at start_time has on the plot's x axis.
    double start_epoch;
    double sample_interval;  // seconds
};

TEST(Layouts, HeaderLinesGiveTheTimes)
{
    const double day = 59184.25 * seconds_per_day;
    // The times count as known when both T_SAMP and START_TIME_MJD are there, in either order,
    // with T_SAMP above 0. With one missing, a zero interval or the keyword misspelt as T_SAMPLE,
    // the file still loads, but the flag and the three numbers are 0.
    const timed_case cases[] = {
        // COMPACT: the first epoch line, here epoch 3, is at the start time.
        {"COMPACT\nT_SAMP     30.000\nSTART_TIME_MJD 59184.250000\nSVS 1:a 2:b 3:c\n3 1 2 3\n5 6 7\n", 1, day, 3, 30},
        {"COMPACT\nSVS 1:a\nT_SAMP 5\nSTART_TIME_MJD 59184.25\n1 1\n5\n", 1, day, 1, 5},
        {"COMPACT\nT_SAMP 30\nSVS 1:a\n1 1\n5\n", 0, 0, 0, 0},
        {"COMPACT\nSTART_TIME_MJD 59184.25\nSVS 1:a\n1 1\n5\n", 0, 0, 0, 0},
        {"COMPACT\nT_SAMP 0\nSTART_TIME_MJD 59184.25\nSVS 1:a\n1 1\n5\n", 0, 0, 0, 0},
        {"COMPACT\nT_SAMPLE 30\nSTART_TIME_MJD 59184.25\nSVS 1:a\n1 1\n5\n", 0, 0, 0, 0},
    };
    for (const timed_case& c : cases) {
        SCOPED_TRACE(c.text);
        const loading l = load_text(c.text);
        // Fatal, because the fields below mean something just for a plot that was loaded.
        ASSERT_EQ(l.result, 1);
        EXPECT_EQ(l.loaded->knows_times, c.knows_times);
        EXPECT_EQ(l.loaded->start_time, c.start_time);
        EXPECT_EQ(l.loaded->start_epoch, c.start_epoch);
        EXPECT_EQ(l.loaded->sample_interval, c.sample_interval);
    }
}

// The name comes from the number before the colon, padded to two digits, and not from the text
// after it: "12:x" becomes G12 and "5:y" becomes G05. named_svs stays 0, which tells such a plot
// from one whose file named its SVs.
TEST(Layouts, CompactSvsAreNamedAsGpsSatellites)
{
    const loading l = load_text("COMPACT\nSVS 3:G03 12:x 5:y\n1 1\n5\n");
    ASSERT_EQ(l.result, 1);
    EXPECT_STREQ(l.loaded->traces[0].name, "G03");
    EXPECT_STREQ(l.loaded->traces[1].name, "G12");
    EXPECT_STREQ(l.loaded->traces[2].name, "G05");
    EXPECT_EQ(l.loaded->named_svs, 0);
}

}  // namespace

namespace {

// Like load_text, but for a file on disk, opened through io_open_data_file so that gzip files work
// too. When opening gives -1 the load is skipped and that -1 is the result.
loading load_path(const std::string& path)
{
    data_file opened{};
    loading l{0, "", "", owned_plot(plot_create())};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    l.result = io_open_data_file(path.c_str(), &opened);
    if (l.result != -1)
        l.result = io_load_plot(path.c_str(), opened.stream, l.loaded.get());
    // Closed before the captures end, so that anything written while closing would be in the texts
    // too.
    io_close_data_file(&opened);
    l.printed = testing::internal::GetCapturedStdout();
    l.warned = testing::internal::GetCapturedStderr();
    return l;
}

// Finds a trace by name, since the layouts may hold the same SVs in a different order. The pointer
// leads into the plot and must not outlive it; it is null when no trace has the name.
const trace_header* trace_named(const plot& searched, const char* name)
{
    for (int i = 0; i < searched.trace_count; ++i)
        if (std::strcmp(searched.traces[i].name, name) == 0)
            return &searched.traces[i];
    return nullptr;
}

// A trace's points with x counted from the plot's first epoch, and its flags.
std::string trace_text(const plot& owner, const trace_header& trace)
{
    // Counting x from start_epoch makes plots comparable that number their epochs differently: the
    // COMPACT example starts at 9, its copies at 1. Nine significant digits are enough to tell any
    // two different floats apart.
    std::string text;
    char point[80];
    for (int k = 0; k < trace.point_count; ++k) {
        std::snprintf(point, sizeof point, "%g %.9g\n", double(trace.x[k]) - owner.start_epoch, double(trace.y[k]));
        text += point;
    }
    // A flag follows the points as the zero-based index of its point and its character: "1S" is an
    // S on the second point.
    for (int f = 0; f < trace.flag_count; ++f)
        text += std::to_string(trace.flags[f].point_index) + trace.flags[f].character + "\n";
    return text;
}

// Must stay above real_file and three_layouts, which are built from it: strings at namespace scope
// in one file are initialised in the order of their definitions.
const std::string layouts = DROVIK_SHARED_DATA "/layouts/";
const std::string real_file = layouts + "qc-multipath-real.compact3";

// The example and its copies in the two later layouts.
const std::string three_layouts[] = {DROVIK_EXAMPLES "/0882-resid-30s.cmp", layouts + "0882-resid-30s.compact2",
                                     layouts + "0882-resid-30s.compact3"};

// The three layouts of one file, read with an averaging and a decimation.
void expect_three_layouts_alike(std::int16_t smooth, std::int16_t decimate)
{
    SCOPED_TRACE("-S " + std::to_string(smooth) + " -D " + std::to_string(decimate));
    // The loader takes its averaging and decimation from global options, so they are set before
    // the loads and put back at the end for the tests that follow.
    options_reset();
    smooth_count = smooth;
    decimate_step = decimate;
    const loading compact = load_path(three_layouts[0]);
    ASSERT_EQ(compact.result, 1) << compact.printed;
    for (const std::string& path : {three_layouts[1], three_layouts[2]}) {
        SCOPED_TRACE(path);
        const loading named = load_path(path);
        ASSERT_EQ(named.result, 1) << named.printed;
        // The same messages, the file name and the order of the SVs aside.
        const auto sorted_lines = [](const std::string& text) {
            // The files meet their SVs in different orders, so the messages are compared as sorted
            // lines.
            std::vector<std::string> lines;
            std::istringstream in(text);
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            std::sort(lines.begin(), lines.end());
            return lines;
        };
        EXPECT_EQ(sorted_lines(named.printed), sorted_lines(compact.printed));
        EXPECT_EQ(named.warned, "*'s in data! sv 12\n*'s in data! sv 31\n");
        EXPECT_EQ(named.loaded->named_svs, 1);
        ASSERT_EQ(named.loaded->trace_count, compact.loaded->trace_count);
        for (int i = 0; i < compact.loaded->trace_count; ++i) {
            const trace_header& expected = compact.loaded->traces[i];
            // Matched by name and not by index, for the same reason as the messages.
            const trace_header* found = trace_named(*named.loaded, expected.name);
            ASSERT_NE(found, nullptr) << expected.name;
            EXPECT_EQ(found->sv, expected.sv);
            EXPECT_EQ(trace_text(*named.loaded, *found), trace_text(*compact.loaded, expected)) << expected.name;
        }
        // Each epoch at the same time: 06:00 on 2020-12-01, every 30 s.
        EXPECT_EQ(named.loaded->knows_times, 1);
        // start_time is the time of the first epoch whatever its number: it is equal here although
        // that epoch is 9 in the COMPACT file and 1 in the others.
        EXPECT_EQ(named.loaded->start_time, compact.loaded->start_time);
        EXPECT_EQ(named.loaded->sample_interval, 30.0);
        EXPECT_EQ(named.loaded->start_epoch, 1.0);
    }
    EXPECT_EQ(compact.loaded->start_time, 59184.25 * seconds_per_day);
    EXPECT_EQ(compact.loaded->start_epoch, 9.0);
    options_reset();
}

TEST(Layouts, SameDataInThreeLayoutsLoadAlike)
{
    // Averaged, a COMPACT3 file is counted in a pass of its own, after its names are learnt.
    expect_three_layouts_alike(1, 1);
    expect_three_layouts_alike(3, 1);
}

// The pixels inside a panel's frame.
std::vector<std::uint8_t> panel_interior(const plot& drawn)
{
    // Leaves the frame's own pixels out by starting one past the lower edge and stopping before
    // the upper one. The framebuffer holds one byte per pixel, row after row, and is read as it
    // stands, so the plot must be the one drawn last.
    const box& s = drawn.screen_box;
    std::vector<std::uint8_t> pixels;
    const std::uint8_t* screen = graphics_framebuffer();
    for (int y = int(s.y_min) + 1; y < int(s.y_max); ++y)
        for (int x = int(s.x_min) + 1; x < int(s.x_max); ++x)
            pixels.push_back(screen[y * screen_width + x]);
    return pixels;
}

// Read in binary, because the gzip test takes packed bytes through here too. A file that cannot be
// opened gives an empty string.
std::string file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A copy of a COMPACT2 or COMPACT3 file whose epochs start where the COMPACT
// example's do, at epoch 9: eight epochs without values first, or every
// epoch line's seconds eight 30 s epochs later.
std::string starting_at_epoch_9(const std::string& path)
{
    std::istringstream in(file_text(path));
    // The layouts are told apart by the path's last character, so the path has to end in
    // "compact2" or "compact3". Just COMPACT3 epoch lines begin with seconds.
    const bool seconds_first = path.back() == '3';
    std::string text;
    // Two states steer the loop: whether the header is still running, and whether the next line is
    // an epoch line or the values that belong to one.
    bool header = true, epoch_line = true;
    for (std::string line; std::getline(in, line);) {
        // Header lines start with a letter, and the first line that doesn't ends the header. The
        // cast is needed since isalpha is undefined for negative chars.
        const bool letter = !line.empty() && std::isalpha(static_cast<unsigned char>(line[0]));
        if (header && !letter) {
            header = false;
            if (!seconds_first)
                text += "0\n0\n0\n0\n0\n0\n0\n0\n";
        }
        // Eight epochs of 30 s are 240 s: "30.0 -1" becomes "270.000000 -1". Value lines must pass
        // unchanged, and END has no seconds to shift.
        if (!header && epoch_line && seconds_first && line != "END") {
            std::istringstream fields(line);
            double seconds = 0;
            fields >> seconds;
            std::string rest;
            std::getline(fields, rest);
            line = std::to_string(seconds + 240.0) + rest;
        }
        if (!header) {
            // Reading twice into count leaves the second field, which is the count in a COMPACT3
            // epoch line; the first field there is the seconds.
            std::istringstream fields(line);
            std::string count;
            fields >> count >> count;
            // An epoch line is followed by a value line unless it lists nothing.
            const std::string listed = seconds_first ? count : line.substr(0, line.find(' '));
            // After a value line comes an epoch line. After an epoch line come values, unless its
            // count is "0", when another epoch line follows: "0" keeps the state true, "2 G05 R07"
            // makes it false.
            epoch_line = !epoch_line || listed == "0";
        }
        text += line + "\n";
    }
    return text;
}

// -FLAGLIST's lines of one plot without the file name, sorted, a COMPACT
// file's "SVnn" written as the name "Gnn" its SV counts as.
std::vector<std::string> flag_list_of(plot_list list, std::int16_t p)
{
    // A plot list ends with a null pointer, so a list of one plot can be made on the stack without
    // copying the plot.
    plot* only[] = {list[p], nullptr};
    testing::internal::CaptureStdout();
    print_flag_list(only);
    std::istringstream in(testing::internal::GetCapturedStdout());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // Cuts the file name and its tab. A line without a tab stays whole, as npos + 1 wraps
        // round to 0.
        line = line.substr(line.find('\t') + 1);
        if (line.rfind("SV", 0) == 0)
            line = "G" + line.substr(2);
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(Layouts, SameDataInThreeLayoutsDrawAndListAlike)
{
    // Owns the plots that the list below points to, so it has to outlive the list's last use.
    // Growing the vector moves the owners and leaves the plots where they are.
    std::vector<loading> loaded;
    loaded.push_back(load_path(three_layouts[0]));
    loaded.push_back(load_text(starting_at_epoch_9(three_layouts[1]), "copy.compact2"));
    loaded.push_back(load_text(starting_at_epoch_9(three_layouts[2]), "copy.compact3"));
    plot_list list = nullptr;
    plot_list_create(&list);
    for (loading& l : loaded) {
        ASSERT_EQ(l.result, 1) << l.printed;
        plot_list_append(&list, l.loaded.get());
    }
    // The same flags at the same epochs; the names stand where the numbers were.
    EXPECT_EQ(flag_list_of(list, 0), (std::vector<std::string>{"G18\t539\tJ", "G26\t379\tJ"}));
    EXPECT_EQ(flag_list_of(list, 1), flag_list_of(list, 0));
    EXPECT_EQ(flag_list_of(list, 2), flag_list_of(list, 0));
    options_reset();
    graphics_reset();
    plt_draw_screen(list);
    // The COMPACT file leads; the others follow it SV by SV, by name.
    plt_select(list, SELECT_FIRST);
    // Each step compares the SV that is shown now in all three plots, and moves the selection on
    // after the third has been drawn.
    for (int step = 0; step < list[0]->trace_count; ++step) {
        const char* name = list[0]->traces[step].name;
        SCOPED_TRACE(name);
        std::vector<std::uint8_t> leading;
        for (int p = 0; p < 3; ++p) {
            const std::int16_t shown = plt_first_shown(list[p]);
            // Checked before shown is used as an index, since trace_count is one past the last
            // trace.
            ASSERT_LT(shown, list[p]->trace_count);
            EXPECT_STREQ(list[p]->traces[shown].name, name);
            // Each alone on the screen, so that every panel has the same place.
            plot* alone[] = {list[p], nullptr};
            // A cleared screen per plot keeps the one before out of the pixels compared.
            graphics_reset();
            plt_draw_screen(alone);
            plt_draw_flags(alone);
            if (p == 0)
                leading = panel_interior(*list[0]);
            else
                EXPECT_TRUE(panel_interior(*list[p]) == leading);
        }
        plt_select(list, SELECT_NEXT);
    }
    // Frees the list's array alone; the plots in it still belong to loaded.
    std::free(list);
}

TEST(Layouts, RealCompact3File)
{
    const loading real = load_path(real_file);
    ASSERT_EQ(real.result, 1) << real.printed;
    std::string names;
    for (int i = 0; i < real.loaded->trace_count; ++i)
        names += std::string(real.loaded->traces[i].name) + " ";
    EXPECT_EQ(names, "G20 G02 G04 G17 G13 G28 G10 G12 G23 G05 G25 ");
    EXPECT_NE(real.printed.find("11 SV's found\n"), std::string::npos);
    // 2013-05-16 16:01:40 GPS, every 5 s: 701 epochs.
    EXPECT_EQ(real.loaded->start_time, io_gps_seconds(2013, 5, 16, 16, 1, 40.0));
    EXPECT_EQ(real.loaded->sample_interval, 5.0);
    // 701 epochs at 5 s reach from second 0 to second 3,500.
    EXPECT_EQ(real.loaded->world_box.x_max, 701.0f);
    // Flags after the number ("0.008S"): G28's at 1,905 s, its value 0.008;
    // G20's at the last value before each of its drop-outs near the end
    // (3,445, 3,475 and 3,485 s), and others there.
    const auto flagged = [&](const char* name) {
        // Writes each flag as the epoch of its point and its character. Epoch e is at (e - 1) * 5
        // s, so 1,905 s is epoch 382, and 3,445 s is epoch 690.
        const trace_header& trace = *trace_named(*real.loaded, name);
        std::string text;
        for (int f = 0; f < trace.flag_count; ++f) {
            const int k = trace.flags[f].point_index;
            text += std::to_string(int(trace.x[k])) + ":" + trace.flags[f].character + " ";
        }
        return text;
    };
    EXPECT_EQ(flagged("G28"), "382:S ");
    // Index 381 holding epoch 382 also shows that G28 has a point at each epoch up to there.
    EXPECT_EQ(trace_named(*real.loaded, "G28")->y[381], 0.008f);
    EXPECT_EQ(trace_named(*real.loaded, "G28")->x[trace_named(*real.loaded, "G28")->point_count - 1], 389.0f);
    EXPECT_EQ(flagged("G20"), "671:S 689:S 690:S 694:S 695:S 696:S 698:S ");
    // -FLAGLIST lists them by name.
    plot* listed[] = {real.loaded.get(), nullptr};
    EXPECT_EQ(flag_list_of(listed, 0),
              (std::vector<std::string>{"G20\t671\tS", "G20\t689\tS", "G20\t690\tS", "G20\t694\tS",
                                        "G20\t695\tS", "G20\t696\tS", "G20\t698\tS", "G28\t382\tS"}));
    // G20's drop-outs are gaps in its epochs.
    const trace_header& g20 = *trace_named(*real.loaded, "G20");
    // Lists the neighbouring points whose epochs are not one apart, as the last epoch before a gap
    // and the first after it: "685-689" means that 686, 687 and 688 are missing.
    std::string gaps;
    for (int k = 1; k < g20.point_count; ++k)
        if (g20.x[k] != g20.x[k - 1] + 1.0f)
            gaps += std::to_string(int(g20.x[k - 1])) + "-" + std::to_string(int(g20.x[k])) + " ";
    EXPECT_EQ(gaps, "682-684 685-689 690-694 696-698 ");
}

// The columns strictly between two epochs' points, and whether any pixel of
// colour stands in them inside the panel.
bool drawn_between(const plot& drawn, float from, float to, std::uint8_t colour)
{
    // Maps epochs to columns by the panel's linear scale. The 1.5 pixels taken off at both ends
    // keep the end points' own pixels from counting as a line between them. Points too close
    // together leave no column to look at, and the result is then false.
    const box& s = drawn.screen_box;
    const box& w = drawn.world_box;
    const auto column = [&](float x) { return s.x_min + (x - w.x_min) * (s.x_max - s.x_min) / (w.x_max - w.x_min); };
    const std::uint8_t* screen = graphics_framebuffer();
    for (int x = int(column(from) + 1.5f); x <= int(column(to) - 1.5f); ++x)
        for (int y = int(s.y_min) + 1; y < int(s.y_max); ++y)
            if (screen[y * screen_width + x] == colour)
                return true;
    return false;
}

TEST(Layouts, RealFileDropOutsAreGapsWithGapOne)
{
    loading real = load_path(real_file);
    ASSERT_EQ(real.result, 1);
    plot_list list = nullptr;
    plot_list_create(&list);
    plot_list_append(&list, real.loaded.get());
    const std::uint8_t first_colour = std::uint8_t(trace_colour_table[0]);
    for (std::int16_t gap : {0, 1}) {
        // The reset has to come before the three settings, which it would otherwise undo.
        options_reset();
        gap_epochs = gap;
        // Without squares and marks, the trace's line is what is left to put its colour between
        // the two epochs.
        show_squares = 0;
        show_marks = 0;
        // Clears what the round before drew; the line drawn across the drop-out with gap 0 would
        // otherwise still be found with gap 1.
        graphics_reset();
        plt_draw_screen(list);
        // G20, the first trace, is out from 686 to 688.
        EXPECT_EQ(drawn_between(*list[0], 685.0f, 689.0f, first_colour), gap == 0) << "-GAP " << gap;
    }
    options_reset();
    std::free(list);
}

}  // namespace

namespace {

struct fault_case {
    const char* text;
    const char* message;  // what standard output ends with
};

TEST(Layouts, FilesThatBreakTheirLayoutAreRefused)
{
    const fault_case cases[] = {
        {"COMPACT2\n2 G05 5G\n1 2\n", "Bad COMPACT2 file, line 2: SV name '5G' is not a letter and digits\n"},
        {"COMPACT2\n1 G1234\n1\n", "Bad COMPACT2 file, line 2: SV name 'G1234' is not a letter and digits\n"},
        {"COMPACT2\n1 G05\n1\n-1\n2\n2 G05\n1\n", "Bad COMPACT2 file, line 6: count 2 disagrees with the 1 names\n"},
        {"COMPACT2\n1 G05\n1\n-1 R07\n2\n", "Bad COMPACT2 file, line 4: count -1 disagrees with the 1 names\n"},
        {"COMPACT2\n0 G05\n", "Bad COMPACT2 file, line 2: count 0 disagrees with the 1 names\n"},
        {"COMPACT2\n2 G05 R07\n1\n", "Bad COMPACT2 file, line 3: value line too short: 1 values for 2 SVs\n"},
        {"COMPACT2\n2 G05 R07\n1 2 3\n", "Bad COMPACT2 file, line 3: value line too long: 3 values for 2 SVs\n"},
        {"COMPACT2\n2 G05 R07\n", "Bad COMPACT2 file, line 3: value line too short: 0 values for 2 SVs\n"},
        {"COMPACT3\nGPS_START_TIME 2013 5 16 16 1 40\n0 1 G05\n1\n5 -1\n2\n5 -1\n3\n",
         "Bad COMPACT3 file, line 7: seconds 5 do not rise after 5\n"},
        {"COMPACT3\nGPS_START_TIME 2013 5 16 16 1 40\n10 1 G05\n1\n5 -1\n2\n",
         "Bad COMPACT3 file, line 5: seconds 5 do not rise after 10\n"},
        {"COMPACT3\nGPS_START_TIME 2013 5 16 16 1 40\n1234567 1 G05\n1\n1234566.5 -1\n2\n",
         "Bad COMPACT3 file, line 5: seconds 1234566.5 do not rise after 1234567\n"},
        {"COMPACT3\nT_SAMP 5\n0 1 G05\n1\n", "Bad COMPACT3 file, line 3: no GPS_START_TIME line before the epochs\n"},
        {"COMPACT3\nGPS_START_TIME 2013 5 16 16 1 40\n0 2 G05 E1\n1 2 3\n",
         "Bad COMPACT3 file, line 4: value line too long: 3 values for 2 SVs\n"},
        {"COMPACT2\nT_SAMP 5\n", "No data lines found\n"},
        {"COMPACT2\n0\n-1\nEND\n", "No SVs named in the epoch lines\n"},
    };
    // -D 3 passes over the first epoch's values, and refuses the file alike.
    for (const std::int16_t step : {1, 3})
        for (const fault_case& c : cases) {
            SCOPED_TRACE(testing::Message() << "-D " << step << " " << c.text);
            options_reset();
            decimate_step = step;
            const loading l = load_text(c.text, "bad.file");
            // Put back before the checks, so the next case starts from the defaults whatever they
            // find.
            options_reset();
            EXPECT_EQ(l.result, -1);
            // Compares the end of the output, as other messages may come first. "File: bad.file"
            // with its newline is 15 characters. The min keeps the start from wrapping below zero
            // when less was printed than expected.
            EXPECT_EQ(l.printed.substr(l.printed.size() - std::min(l.printed.size(), std::strlen(c.message) + 15)),
                      std::string(c.message) + "File: bad.file\n");
        }
}

TEST(Layouts, NamedLayoutsReadTheirEpochs)
{
    // COMPACT2: every epoch line is the next epoch, "0" one without values.
    const loading two = load_text("COMPACT2\nT_SAMP 30\nSTART_TIME_MJD 59184.25\n2 G05 R07\n1 2\n0\n2 R07 G05\n4 3\n"
                                  "1 E112\n5A\n\nnot read\n");
    ASSERT_EQ(two.result, 1) << two.printed;
    // The third epoch lists R07 before G05, so its 3 belongs to G05: values follow the order of
    // their own epoch line. The "0" line takes up epoch 1, which is why the second point is at 2.
    EXPECT_EQ(trace_text(*two.loaded, two.loaded->traces[0]), "0 1\n2 3\n");
    // "5A" is the value 5 with flag A on the trace's first point. The blank line ends the data,
    // and the text after it does no harm.
    EXPECT_EQ(trace_text(*two.loaded, two.loaded->traces[2]), "3 5\n0A\n");
    EXPECT_STREQ(two.loaded->traces[2].name, "E112");
    EXPECT_EQ(two.loaded->traces[2].sv, 112);
    EXPECT_EQ(two.loaded->start_epoch, 1.0);
    EXPECT_EQ(two.loaded->sample_interval, 30.0);
    // COMPACT3: T is the smallest step; a gap in the seconds is a gap in the epochs.
    const loading three = load_text("COMPACT3\nGPS_START_TIME 2020 12 1 6 0 0.0\n  10.0 1 G05\n1\n  20.0 -1\n2\n"
                                    "  50.0 1 R07\n3\n  55.0 -1\n4S\nEND\n");
    ASSERT_EQ(three.result, 1) << three.printed;
    // The seconds 10, 20, 50 and 55 have steps of 10, 30 and 5, and the smallest is taken.
    EXPECT_EQ(three.loaded->sample_interval, 5.0);
    // At 5 s an epoch, 10 s and 20 s are 2 and 4 epochs after the start. The count begins at
    // GPS_START_TIME and not at the first values.
    EXPECT_EQ(trace_text(*three.loaded, three.loaded->traces[0]), "2 1\n4 2\n");
    EXPECT_EQ(trace_text(*three.loaded, three.loaded->traces[1]), "10 3\n11 4\n1S\n");
    EXPECT_EQ(three.loaded->start_time, 59184.25 * seconds_per_day);
    // -D 2 takes every second epoch by its number, gaps and all.
    options_reset();
    decimate_step = 2;
    const loading decimated = load_text("COMPACT3\nGPS_START_TIME 2020 12 1 6 0 0.0\n0 1 G05\n1\n5 -1\n2\n"
                                        "15 -1\n4\n20 -1\n5\n");
    options_reset();
    ASSERT_EQ(decimated.result, 1) << decimated.printed;
    // Seconds 0, 5, 15 and 20 are epochs 1, 2, 4 and 5. Epochs 2 and 4 are kept, with the values 2
    // and 4; taking every second line instead would have given 2 and 5.
    EXPECT_EQ(trace_text(*decimated.loaded, decimated.loaded->traces[0]), "1 2\n3 4\n");
}

std::string written_file(const std::string& name, const std::string& bytes)
{
    const std::string path = testing::TempDir() + name;
    // The unnamed stream is closed at the end of this statement, so the bytes are on disk before
    // the path is handed to gzip or the loader.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(Layouts, GzipFilesLoadAsTheirText)
{
    const std::string text = file_text(DROVIK_EXAMPLES "/0882-resid-30s.cmp");
    const std::string plain = written_file("plain.cmp", text);
    const std::string packed = plain + ".gz";
    // Needs a shell and the gzip program on the machine that runs the tests.
    ASSERT_EQ(std::system(("gzip -c " + plain + " > " + packed).c_str()), 0);
    const loading expected = load_path(plain);
    const loading unpacked = load_path(packed);
    ASSERT_EQ(unpacked.result, 1) << unpacked.printed;
    EXPECT_EQ(trace_text(*unpacked.loaded, unpacked.loaded->traces[4]),
              trace_text(*expected.loaded, expected.loaded->traces[4]));
    // Cut short, and with bytes changed in the middle: refused, and named.
    const std::string whole = file_text(packed);
    std::string changed = whole;
    // Sixteen bytes for sixteen: the length stays as it was, so this copy differs from the whole
    // one in its content alone.
    changed.replace(whole.size() / 2, 16, "0123456789abcdef");
    for (const std::string& broken : {written_file("cut.cmp.gz", whole.substr(0, whole.size() / 2)),
                                      written_file("changed.cmp.gz", changed)}) {
        SCOPED_TRACE(broken);
        const loading refused = load_path(broken);
        EXPECT_EQ(refused.result, -1);
        EXPECT_NE(refused.warned.find("Corrupt or cut gzip file '" + broken + "'\n"), std::string::npos);
        EXPECT_NE(refused.printed.find("File: " + broken + "\n"), std::string::npos);
    }
}

// A COMPACT file of one SV at 1 Hz for the given number of seconds.
std::string one_hertz_file(int seconds)
{
    // The first epoch is written here with its SV, so the loop starts at 1 and the file has
    // exactly the given number of epochs. Each "-1" repeats the SV of the line before.
    std::string text = "COMPACT\nT_SAMP 1\nSTART_TIME_MJD 59184\nSVS 5:G05\n1 1\n1.5\n";
    for (int i = 1; i < seconds; ++i)
        text += "-1\n1.5\n";
    return text + "END\n";
}

TEST(LayoutsDeathTest, OneHertzDayNeedsBig)
{
    const std::string day = one_hertz_file(86400);
    // Without -BIG the run ends as it did, after the one hint line.
    const auto load_uncaptured = [&] {
        // Does not use load_text, whose capture would keep standard error from the death test that
        // has to match it. The stream and the plot are left to the end of the child process.
        std::FILE* stream = std::tmpfile();
        std::fwrite(day.data(), 1, day.size(), stream);
        std::rewind(stream);
        io_load_plot("day.cmp", stream, plot_create());
    };
    // Runs in a child process, as the load ends the program with code 255. The pattern is anchored
    // at both ends, so any further output on standard error fails it.
    EXPECT_EXIT(load_uncaptured(), testing::ExitedWithCode(255),
                "^drovik: SV 5 of day.cmp has more than 16382 points; -BIG reads it whole\ncalloc failed!\n"
                "trace x values\n$");
    options_reset();
    // With -BIG the 86,400 points, far above 16,382, go into one trace without a warning.
    big_traces = 1;
    const loading big = load_text(day, "day.cmp");
    options_reset();
    ASSERT_EQ(big.result, 1);
    EXPECT_EQ(big.warned, "");
    EXPECT_EQ(big.loaded->traces[0].point_count, 86400);
    EXPECT_EQ(big.loaded->world_box.x_max, 86400.0f);
    EXPECT_NE(big.printed.find("86400 points (86400 allocated) and 0 flags for SV5\n"), std::string::npos);
    // The newline in front tells the line of totals from the SV's own line above, which goes on
    // with "for SV5".
    EXPECT_NE(big.printed.find("\n86400 points (86400 allocated) and 0 flags\n"), std::string::npos);
}

}  // namespace
