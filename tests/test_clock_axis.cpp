// -TIME and -XTOGETHER: clock steps and labels chosen from the shown span and
// the panel's width, dates, the clock axis on the screen, one time span for
// the plots that know their times, and the flag list's time field.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "drawing_fixtures.h"
#include "driver/common_range.h"
#include "driver/flag_list.h"
#include "io/axis_ticks.h"
#include "io/clock_ticks.h"
#include "io/gps_time.h"
#include "io/load_plot.h"
#include "plot/screen.h"

using namespace drawing_test;

namespace {

// MJD 60000 is 2023-02-25.
constexpr double day_60000 = 60000 * 86400.0;

// A plot of epochs 1 .. 1 + span / interval whose epoch 1 is at time_of_day
// on 2023-02-25, with its time axis made a clock axis for a panel of the
// given width.
plot clock_plot(double time_of_day, double span, double interval, float panel_width = 570)
{
    plot timed{};
    plt_init_time_axis(&timed.time_axis);
    plt_init_distance_axis(&timed.distance_axis);
    timed.world_box = {float(1 + span / interval), 1, 1, 0};
    timed.screen_box = {59 + panel_width, 59, 436, 16};
    timed.knows_times = 1;
    timed.start_time = day_60000 + time_of_day;
    timed.start_epoch = 1;
    timed.sample_interval = interval;
    plt_init_clock_axis(&timed);
    return timed;
}

std::string label_of(const axis& time, float seconds)
{
    char label[gps_text_capacity];
    plt_clock_label(time, seconds, label);
    return label;
}

struct span_case {
    double time_of_day, span, interval;  // seconds
    float major_step;                    // seconds
    const char* first;                   // first and last labelled tick
    const char* last;
    const char* title_date;
};

// A panel of 570 pixels: the finest step whose labels keep a character's
// width (8 pixels) of blank between them, hh:mm:ss under a minute.
const span_case span_cases[] = {
    {12 * 3600.0, 120, 1, 30, "12:00:00", "12:02:00", "2023-02-25"},  // 15 s: 71 pixels, not 72
    {12 * 3600.0 + 7, 120, 1, 30, "12:00:30", "12:02:00", "2023-02-25"},
    {12 * 3600.0, 600, 5, 60, "12:00", "12:10", "2023-02-25"},
    {12 * 3600.0, 3600, 30, 600, "12:00", "13:00", "2023-02-25"},  // 5 min: 47.5 pixels, not 48
    {21 * 3600.0, 6 * 3600.0, 30, 3600, "21:00", "03:00", "2023-02-25"},  // over midnight
    {0, 86400, 30, 10800, "00:00", "00:00", "2023-02-25"},
    {6 * 3600.0 + 15, 2 * 86400.0, 30, 21600, "12:00", "06:00", "2023-02-25"},
    {23 * 3600.0 + 59 * 60 + 30, 60, 1, 10, "23:59:30", "00:00:30", "2023-02-25"},
};

}  // namespace

TEST(ClockAxis, StepsAndLabelsFromTwoMinutesToTwoDays)
{
    for (const span_case& c : span_cases) {
        SCOPED_TRACE(testing::Message() << c.time_of_day << " s + " << c.span << " s");
        const plot timed = clock_plot(c.time_of_day, c.span, c.interval);
        const axis& time = timed.time_axis;
        EXPECT_EQ(time.clock, 1);
        EXPECT_STREQ(time.units[time.display_unit].name, "GPS");
        EXPECT_EQ(time.major_step, c.major_step);
        EXPECT_EQ(label_of(time, time.major_first), c.first);
        EXPECT_EQ(label_of(time, time.major_last), c.last);
        char date[gps_text_capacity];
        io_date_text(time.clock_day, date);
        EXPECT_STREQ(date, c.title_date);
        // The labelled ticks stand inside the span.
        EXPECT_LE(plt_clock_seconds(time, timed.world_box.x_min), time.major_first + 1e-3);
        EXPECT_GE(plt_clock_seconds(time, timed.world_box.x_max), time.major_last - 1e-3);
        EXPECT_LE(time.minor_step, time.major_step);
    }
}

TEST(ClockAxis, StepsFollowThePanelWidthAndTheShownSpan)
{
    // The same hour on a narrower panel takes a coarser step, and a shorter
    // span chosen afresh (as a zoom would) a finer one.
    EXPECT_EQ(clock_plot(12 * 3600.0, 3600, 30, 570).time_axis.major_step, 600);
    EXPECT_EQ(clock_plot(12 * 3600.0, 3600, 30, 200).time_axis.major_step, 900);
    plot timed = clock_plot(12 * 3600.0, 3600, 30, 570);
    timed.world_box.x_max = 1 + 4;  // two minutes
    plt_axis_ticks(&timed, TIME_AXIS);
    EXPECT_EQ(timed.time_axis.major_step, 30);
    // Spans of many days step by whole days, as wide as their dates; an
    // empty span takes the coarsest step, a second the finest.
    EXPECT_EQ(plt_clock_steps(0, 4 * 86400.0f, 570).major_step, 43200);
    EXPECT_EQ(plt_clock_steps(0, 20 * 86400.0f, 570).major_step, 5 * 86400.0f);
    EXPECT_EQ(plt_clock_steps(0, 7 * 365 * 86400.0f, 570).major_step, 500 * 86400.0f);
    EXPECT_EQ(plt_clock_steps(5, 5, 570).major_step, 10000 * 86400.0f);
    EXPECT_EQ(plt_clock_steps(0, 1, 570).major_step, 1);
    EXPECT_EQ(plt_clock_steps(0, 1, 570).label_length, 8);
}

TEST(ClockAxis, PlotsWithoutTimesKeepEpochs)
{
    plot untimed{};
    plt_init_time_axis(&untimed.time_axis);
    plt_init_distance_axis(&untimed.distance_axis);
    untimed.world_box = {288, 1, 1, 0};
    plt_axis_ticks(&untimed, TIME_AXIS);
    const axis before = untimed.time_axis;
    plot zero_interval = clock_plot(0, 3600, 30);
    zero_interval.time_axis = before;
    zero_interval.sample_interval = 0;
    plot_list list = nullptr;
    plot_list_create(&list);
    plot_list_append(&list, &untimed);
    plot_list_append(&list, &zero_interval);
    plt_clock_axes(list);
    plt_common_x_range(list);
    for (const plot* p : {&untimed, &zero_interval}) {
        EXPECT_EQ(p->time_axis.clock, 0);
        EXPECT_STREQ(p->time_axis.units[p->time_axis.display_unit].name, "epochs");
        EXPECT_EQ(p->time_axis.major_step, 50);
        EXPECT_EQ(p->world_box.x_min, 1);
    }
    std::free(list);
}

struct gps_text_case {
    double seconds;  // since MJD 0
    const char* time;
};

TEST(ClockAxis, GpsTimesAsText)
{
    const gps_text_case cases[] = {
        {0, "1858-11-17T00:00:00.0"},
        {51544 * 86400.0 + 3723.45, "2000-01-01T01:02:03.5"},
        {60369 * 86400.0 + 86399.96, "2024-03-01T00:00:00.0"},  // rounds into the next day
        {60369 * 86400.0 + 43200, "2024-02-29T12:00:00.0"},
        {60000 * 86400.0 - 0.04, "2023-02-25T00:00:00.0"},
    };
    for (const gps_text_case& c : cases) {
        char text[gps_text_capacity];
        io_time_text(c.seconds, text);
        EXPECT_STREQ(text, c.time) << c.seconds;
    }
    char text[gps_text_capacity];
    io_clock_text(86400 + 3599.6, true, text);
    EXPECT_STREQ(text, "01:00:00");
    io_clock_text(23 * 3600 + 59 * 60 + 59, false, text);
    EXPECT_STREQ(text, "23:59");
}

TEST(ClockAxis, OnTheScreenWithTheDateOfANewDayUnderItsTick)
{
    fresh_screen();
    // 21:00 to 03:00 at 30 s: ticks every half hour (48 pixels), 00:00 at
    // the middle column.
    plot_fixture fixture("P.CMP", box{}, box{721, 1, 50, 0},
                         std::vector<trace_setup>{{1, 1, {1, 721}, {0, 50}, {}}});
    plot& timed = fixture.record;
    set_axes(timed, no_ticks, {0, 50, 5, 0, 50, 10, "%.1f"});
    timed.knows_times = 1;
    timed.start_time = day_60000 + 21 * 3600.0;
    timed.start_epoch = 1;
    timed.sample_interval = 30;
    plt_init_clock_axis(&timed);
    plot* list[] = {&timed, nullptr};
    plt_draw_screen(list);
    const box& s = timed.screen_box;
    ASSERT_EQ(s.x_min, 53);
    ASSERT_EQ(timed.time_axis.major_step, 1800);
    // Columns 53 to 629 for six hours: 21:00 at 53, 00:00 at 341, 02:30 at 581.
    EXPECT_EQ(pixel(341, 437), 15);
    EXPECT_TRUE(text_at(341 - 20, 439, "00:00"));
    EXPECT_TRUE(text_at(53 - 20, 439, "21:00", 15, false));
    EXPECT_TRUE(text_at(581 - 20, 439, "02:30"));
    // 03:00 at the right edge would run off the screen: left out, not cut.
    EXPECT_EQ(count_set(630, 439, 638, 446), 0);
    EXPECT_TRUE(text_at(341 - 40, 452, "2023-02-26"));
    // The centred title would cover the new date: it starts at the left edge.
    EXPECT_TRUE(text_at(53, 452, "TIME [GPS] 2023-02-25"));

    // A span within one day keeps its title centred, with no date beside it.
    fresh_screen();
    timed.start_time = day_60000 + 12 * 3600.0;
    timed.screen_box = box{};
    plt_init_clock_axis(&timed);
    plt_draw_screen(list);
    EXPECT_TRUE(text_at(341 - 84, 452, "TIME [GPS] 2023-02-25"));
    EXPECT_EQ(count_set(53, 452, 341 - 85, 459), 0);
    EXPECT_EQ(count_set(341 + 85, 452, 629, 459), 0);
}

TEST(ClockAxis, TogetherEveryPlotWithTimesShowsTheUnionOfTheSpans)
{
    // One pass at 30 s from 12:00 to 13:00 and at 5 s from 12:10 to 12:40,
    // and a plot without times.
    plot slow = clock_plot(12 * 3600.0, 3600, 30);
    plot fast = clock_plot(12 * 3600.0 + 600, 1800, 5);
    plot untimed{};
    plt_init_time_axis(&untimed.time_axis);
    plt_init_distance_axis(&untimed.distance_axis);
    untimed.world_box = {288, 1, 1, 0};
    plt_axis_ticks(&untimed, TIME_AXIS);
    plot_list list = nullptr;
    plot_list_create(&list);
    plot_list_append(&list, &slow);
    plot_list_append(&list, &fast);
    plot_list_append(&list, &untimed);
    plt_common_x_range(list);
    EXPECT_EQ(slow.world_box.x_min, 1);
    EXPECT_EQ(slow.world_box.x_max, 121);
    // 12:00 is 120 epochs of 5 s before the fast file's first.
    EXPECT_EQ(fast.world_box.x_min, 1 - 120);
    EXPECT_EQ(fast.world_box.x_max, 1 + 600);
    EXPECT_EQ(fast.time_axis.major_step, slow.time_axis.major_step);
    EXPECT_EQ(untimed.world_box.x_min, 1);
    EXPECT_EQ(untimed.world_box.x_max, 288);
    // 12:10 stands at one column in both panels of the same width.
    const box_map slow_map = plt_box_map(slow.screen_box, slow.world_box);
    const box_map fast_map = plt_box_map(fast.screen_box, fast.world_box);
    EXPECT_NEAR(slow_map.x_from_x * 21.0f + slow_map.x_offset, fast_map.x_from_x * 1.0f + fast_map.x_offset,
                1e-3);
    std::free(list);
}

TEST(ClockAxis, FlagListAddsTheFlagsTimeWithClockTime)
{
    plot timed = clock_plot(12 * 3600.0, 3600, 30);
    std::strcpy(timed.file_name, "T.CMP");
    // The second point stands past a million epochs, as a long 1 Hz file's do.
    float x[] = {3, 1234567, 0};
    float y[] = {0.5f, 0.5f, 0};
    trace_flag flags[] = {{0, 'S'}, {1, 'J'}, {}};
    trace_header trace{};
    trace.point_count = 2;
    trace.sv = 5;
    trace.x = x;
    trace.y = y;
    trace.flag_count = 2;
    trace.flags = flags;
    timed.traces = &trace;
    timed.trace_count = 1;
    plot* list[] = {&timed, nullptr};
    options_reset();
    testing::internal::CaptureStdout();
    print_flag_list(list);
    clock_time = 1;
    print_flag_list(list);
    timed.knows_times = 0;
    print_flag_list(list);
    options_reset();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "T.CMP\tSV05\t3\tS\nT.CMP\tSV05\t1234567\tJ\n"
              "T.CMP\tSV05\t3\tS\t2023-02-25T12:01:00.0\nT.CMP\tSV05\t1234567\tJ\t2024-04-29T04:03:00.0\n"
              "T.CMP\tSV05\t3\tS\nT.CMP\tSV05\t1234567\tJ\n");
}

namespace {

// The two panels of the 5 s and the 30 s file of one pass, loaded, given
// clock axes and (together) one time span, and drawn.
struct pass_screen {
    plot* plots[3] = {nullptr, nullptr, nullptr};

    explicit pass_screen(bool together)
    {
        fresh_screen();
        const char* names[] = {DROVIK_FIXTURES "/pass-5s.cmp", DROVIK_FIXTURES "/pass-30s.cmp"};
        testing::internal::CaptureStdout();
        for (int i = 0; i < 2; ++i) {
            std::FILE* stream = std::fopen(names[i], "r");
            plots[i] = plot_create();
            if (stream == nullptr || io_load_plot(names[i], stream, plots[i]) != 1)
                ADD_FAILURE() << names[i];
            if (stream != nullptr)
                std::fclose(stream);
        }
        testing::internal::GetCapturedStdout();
        plt_clock_axes(plots);
        if (together)
            plt_common_x_range(plots);
        plt_draw_screen(plots);
    }
    ~pass_screen()
    {
        plot_discard(plots[0]);
        plot_discard(plots[1]);
    }

    // The leftmost lit column inside a panel, clear of its frame and its
    // inward ticks: the left side of the pass's first point square.
    int first_column(int panel) const
    {
        const box& s = plots[panel]->screen_box;
        for (int x = int(s.x_min) + 11; x < int(s.x_max); ++x)
            if (count_set(x, int(s.y_min) + 1, x, int(s.y_max) - 11) > 0)
                return x;
        return -1;
    }
};

}  // namespace

TEST(ClockAxis, TogetherA5sAnd30sFileOfOnePassStartItAtOneColumn)
{
    const pass_screen apart(false);
    ASSERT_TRUE(apart.plots[0]->knows_times == 1 && apart.plots[1]->knows_times == 1);
    EXPECT_NE(apart.first_column(0), apart.first_column(1));
    const pass_screen together(true);
    // 12:05:00 stands a quarter into 12:00 to 12:20, the square 2 columns left of it.
    EXPECT_EQ(together.first_column(0), together.first_column(1));
    const box& s = together.plots[0]->screen_box;
    EXPECT_NEAR(together.first_column(0), s.x_min + (s.x_max - s.x_min) / 4 - 2, 1) << s.x_min;
    EXPECT_EQ(together.plots[0]->time_axis.major_first, together.plots[1]->time_axis.major_first);
}

TEST(ClockAxis, AnyTimesAndSpansDrawAndEnd)
{
    // Starts, intervals and spans far beyond any file's: the clock axis is
    // set up, ticked and drawn without a fault, and without a tick loop that
    // does not end.
    const double starts[] = {0, day_60000 + 43199.9, -1.0e14, 1.0e300, -86400.5};
    const double intervals[] = {30, 1.0e-3, 1.0e-40, 1.0e9, 1.0e300, 0.1};
    const box worlds[] = {{121, 1, 1, 0}, {1, 0.999f, 1, 0}, {3.0e38f, -3.0e38f, 1, 0}, {-5, -1.0e7f, 1, 0}};
    for (const double start : starts)
        for (const double interval : intervals)
            for (const box& world : worlds) {
                SCOPED_TRACE(testing::Message() << start << " " << interval << " " << world.x_min);
                fresh_screen();
                plot_fixture fixture("P.CMP", box{}, world, std::vector<trace_setup>{{1, 1, {1, 2}, {0, 1}, {}}});
                plot& timed = fixture.record;
                set_axes(timed, no_ticks, {0, 1, 0.5f, 0, 1, 1, "%.1f"});
                timed.knows_times = 1;
                timed.start_time = start;
                timed.start_epoch = 1;
                timed.sample_interval = interval;
                plt_init_clock_axis(&timed);
                plot* list[] = {&timed, nullptr};
                plt_draw_screen(list);
                plt_common_x_range(list);
                plt_draw_screen(list);
            }
}
