// Zoom, pan and fit: the span every panel shows after key sequences, with
// the time ticks chosen afresh; the traces of a zoomed panel are the points of
// the span and nothing else; the fit of the distance ranges on and off.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/common_range.h"
#include "io/gps_time.h"
#include "driver/key_loop.h"
#include "driver/zoom.h"
#include "drawing_fixtures.h"
#include "io/axis_ticks.h"
#include "io/load_plot.h"
#include "io/options.h"
#include "io/plot_list.h"
#include "plot/flags.h"
#include "plot/screen.h"

namespace {

using drawing_test::fresh_screen;
using drawing_test::screen_now;

struct trace_data {
    std::int16_t sv;
    std::vector<float> x, y;
    std::vector<trace_flag> flags;
};

// What loading does after reading: the data range, both axes and their ticks.
void prepare_as_loaded(plot* record)
{
    plt_data_range(record);
    plt_init_time_axis(&record->time_axis);
    plt_init_distance_axis(&record->distance_axis);
    plt_axis_ticks(record, TIME_AXIS);
    plt_axis_ticks(record, DISTANCE_AXIS);
}

// Plots made as loading makes them, from traces given point by point.
struct loaded_plots {
    std::vector<std::vector<trace_data>> data;
    std::vector<std::vector<trace_header>> traces;
    std::vector<plot> records;
    plot_list list = nullptr;

    explicit loaded_plots(std::vector<std::vector<trace_data>> files) : data(std::move(files))
    {
        plot_list_create(&list);
        traces.resize(data.size());
        records.resize(data.size());
        for (std::size_t p = 0; p < data.size(); ++p) {
            for (trace_data& d : data[p]) {
                trace_header trace{};
                trace.sv = d.sv;
                trace.point_count = static_cast<int>(d.x.size());
                trace.x = d.x.data();
                trace.y = d.y.data();
                trace.flag_count = static_cast<int>(d.flags.size());
                trace.flags = d.flags.data();
                traces[p].push_back(trace);
            }
            traces[p][0].shown = 1;
            plot& record = records[p];
            std::snprintf(record.file_name, sizeof record.file_name, "file%zu.cmp", p + 1);
            record.trace_count = static_cast<std::int16_t>(traces[p].size());
            record.traces = traces[p].data();
            prepare_as_loaded(&record);
            plot_list_append(&list, &record);
        }
    }
    ~loaded_plots() { std::free(list); }
    loaded_plots(const loaded_plots&) = delete;
    loaded_plots& operator=(const loaded_plots&) = delete;
};

// One trace with a point at every epoch from first to last, values from f.
template <typename Value>
trace_data every_epoch(std::int16_t sv, int first, int last, Value f)
{
    trace_data d{sv, {}, {}, {}};
    for (int k = first; k <= last; ++k) {
        d.x.push_back(float(k));
        d.y.push_back(float(f(k)));
    }
    return d;
}

// The labels an axis' major ticks get, first and last, as the screen writes them.
std::string tick_labels(const axis& ticked)
{
    char first[40], last[40];
    std::snprintf(first, sizeof first, ticked.label_format, double(ticked.major_first));
    std::snprintf(last, sizeof last, ticked.label_format, double(ticked.major_last));
    char text[120];
    std::snprintf(text, sizeof text, "%s..%s step %g %s", first, last, double(ticked.major_step),
                  ticked.units[ticked.display_unit].name);
    return text;
}

void press(plot_list list, key_loop_state* state, const std::string& keys)
{
    for (const char key : keys)
        ASSERT_TRUE(handle_key(list, static_cast<unsigned char>(key), state));
}

TEST(Zoom, KeySequencesGiveTheSpanAtThePanelsEdgesAndTicksChosenAfresh)
{
    struct zoom_case {
        const char* keys;
        float left, right;  // epochs at the panels' edges
        const char* labels; // the time axis' labelled ticks
    };
    const zoom_case cases[] = {
        {"", 1.0f, 1000.0f, "100.0..1000.0 step 100 epochs"},
        {"+", 250.75f, 750.25f, "300.0..700.0 step 100 epochs"},
        {"=", 250.75f, 750.25f, "300.0..700.0 step 100 epochs"},
        {"++", 375.625f, 625.375f, "400.0..600.0 step 50 epochs"},
        {"+>", 500.5f, 1000.0f, "600.0..1000.0 step 100 epochs"},
        {"+.>", 500.5f, 1000.0f, "600.0..1000.0 step 100 epochs"},  // no further than the data
        {"+<", 1.0f, 500.5f, "100.0..500.0 step 100 epochs"},
        {"+,<<", 1.0f, 500.5f, "100.0..500.0 step 100 epochs"},
        {"++<", 250.75f, 500.5f, "300.0..500.0 step 50 epochs"},
        {"+-", 1.0f, 1000.0f, "100.0..1000.0 step 100 epochs"},
        {"-", 1.0f, 1000.0f, "100.0..1000.0 step 100 epochs"},   // never beyond the data
        {"<>", 1.0f, 1000.0f, "100.0..1000.0 step 100 epochs"},  // nothing to move
        {"++0", 1.0f, 1000.0f, "100.0..1000.0 step 100 epochs"},
        {"++>-", 375.625f, 875.125f, "400.0..800.0 step 100 epochs"},  // doubled about its centre
        {"+>-", 1.0f, 1000.0f, "100.0..1000.0 step 100 epochs"},  // doubled past the data: everything
        {"++++++++", 498.548828f, 502.451172f, "499.0..502.0 step 0.5 epochs"},
        // Two epochs is the narrowest span: + stops there.
        {"+++++++++", 499.5f, 501.5f, "499.6..501.4 step 0.2 epochs"},
        {"++++++++++++", 499.5f, 501.5f, "499.6..501.4 step 0.2 epochs"},
        {"++++++++++++-", 498.5f, 502.5f, "499.0..502.5 step 0.5 epochs"},
    };
    for (const zoom_case& c : cases) {
        fresh_screen();
        loaded_plots files({{every_epoch(3, 1, 1000, [](int k) { return k % 7; })},
                            {every_epoch(3, 101, 900, [](int k) { return k % 5; })}});
        plt_draw_screen(files.list);
        key_loop_state state = key_loop_start(whole_view);
        press(files.list, &state, c.keys);
        for (int p = 0; p < 2; ++p) {
            const plot& shown = files.records[p];
            // Unzoomed, the second file shows its own epochs.
            const bool own = p == 1 && state.view.zoomed == 0;
            EXPECT_EQ(shown.world_box.x_min, own ? 101.0f : c.left) << c.keys;
            EXPECT_EQ(shown.world_box.x_max, own ? 900.0f : c.right) << c.keys;
            if (!own) {
                EXPECT_EQ(tick_labels(shown.time_axis), c.labels) << c.keys;
            }
        }
    }
}

// A screen of the whole data cut to the epochs first to last, with the
// distance range of the whole data: what a zoomed screen must show.
std::vector<std::uint8_t> cut_screen(const trace_data& whole, float first, float last, const box& full_range,
                                     bool squares)
{
    trace_data cut{whole.sv, {}, {}, {}};
    for (std::size_t i = 0; i < whole.x.size(); ++i)
        if (whole.x[i] >= first && whole.x[i] <= last) {
            for (const trace_flag& f : whole.flags)
                if (f.point_index == int(i))
                    cut.flags.push_back(trace_flag{int(cut.x.size()), f.character});
            cut.x.push_back(whole.x[i]);
            cut.y.push_back(whole.y[i]);
        }
    fresh_screen();
    show_squares = squares ? 1 : 0;
    loaded_plots reference({{cut}});
    plot& record = reference.records[0];
    record.world_box = box{last, first, full_range.y_max, full_range.y_min};
    plt_axis_ticks(&record, TIME_AXIS);
    plt_axis_ticks(&record, DISTANCE_AXIS);
    plt_draw_screen(reference.list);
    plt_draw_flags(reference.list);
    return screen_now();
}

TEST(Zoom, AZoomedPanelShowsExactlyThePointsOfTheSpanByTheRulesOfAWholeScreen)
{
    trace_data wave = every_epoch(5, 1, 2000, [](int k) { return 0.3 * ((k * 37) % 101) - 10.0; });
    wave.flags = {{50, 'A'}, {150, 'B'}, {1500, 'C'}};  // only B lies in the span
    for (const bool squares : {true, false}) {
        fresh_screen();
        loaded_plots files({{wave}});
        show_squares = squares ? 1 : 0;
        const box full = files.records[0].world_box;
        plt_draw_screen(files.list, zoom_span_view(files.list, whole_view, 101.0, 301.0));
        plt_draw_flags(files.list);
        const std::vector<std::uint8_t> zoomed = screen_now();
        // The span's first and last points stand on its edges, so the lines
        // from beyond run to exactly their pixels.
        const std::vector<std::uint8_t> reference = cut_screen(wave, 101.0f, 301.0f, full, squares);
        EXPECT_TRUE(zoomed == reference) << "squares " << squares;
    }
}

TEST(Zoom, ALineToAPointBeyondTheSpanRunsToThePanelsEdge)
{
    fresh_screen();
    show_squares = 0;
    show_marks = 0;
    // Points at epochs 0, 10, 20, 30: a rising line; the span 5..25 shows the
    // middle two points and the lines from both outer ones, cut at the edges.
    loaded_plots files({{trace_data{1, {0, 10, 20, 30}, {0, 10, 20, 30}, {}}}});
    plt_draw_screen(files.list, zoom_span_view(files.list, whole_view, 5.0, 25.0));
    const box& s = files.records[0].screen_box;
    const box_map map = plt_box_map(s, files.records[0].world_box);
    for (const float epoch : {5.0f, 25.0f}) {
        const int px = plt_pixel(float(double(map.x_from_x) * epoch + map.x_offset));
        const int py = plt_pixel(float(double(map.y_from_y) * epoch + map.y_offset));
        EXPECT_EQ(drawing_test::pixel(px, py), 15) << "no line at the edge for epoch " << epoch;
    }
    // Nothing beyond the edges, inside the band the panel's labels leave free.
    for (int y = plt_pixel(s.y_min) + 12; y < plt_pixel(s.y_max) - 12; ++y) {
        EXPECT_EQ(drawing_test::pixel(plt_pixel(s.x_min) - 3, y), 0);
        EXPECT_EQ(drawing_test::pixel(plt_pixel(s.x_max) + 1, y), 0);
    }

    // Fitted to the span's points (distances 10 and 20), the line from
    // (0, 100) comes in through the top edge at epoch 8.89, and nothing is
    // drawn above the panel.
    fresh_screen();
    show_squares = 0;
    show_marks = 0;
    loaded_plots fitted({{trace_data{1, {0, 10, 20, 30}, {100, 10, 20, 0}, {}}}});
    plot_view view = zoom_span_view(fitted.list, whole_view, 5.0, 25.0);
    view.fit = 1;
    plt_draw_screen(fitted.list, view);
    const box& f = fitted.records[0].screen_box;
    const box_map fit_map = plt_box_map(f, fitted.records[0].world_box);
    const int top = plt_pixel(f.y_min);
    const int enters = plt_pixel(float(double(fit_map.x_from_x) * (80.0 / 9.0) + fit_map.x_offset));
    EXPECT_EQ(drawing_test::pixel(enters, top + 2), 15) << "no line in from the top edge";
    EXPECT_EQ(drawing_test::count_set(plt_pixel(f.x_min) + 1, top - 5, plt_pixel(f.x_max) - 1, top - 1), 0)
        << "drawn above the panel";
}

// SV 1 wanders by centimetres, SV 2 jumps by 120 m: the whole file's range
// flattens SV 1, the fit shows its centimetres.
std::vector<trace_data> jumping_file()
{
    return {every_epoch(1, 1, 100, [](int k) { return 0.01 * (k % 10); }),
            every_epoch(2, 1, 100, [](int k) { return k < 50 ? 0.0 : 120.0; })};
}

TEST(Fit, YFitsTheShownSvsWithinTheSpanAndGivesBackTheWholeRange)
{
    struct fit_case {
        const char* keys;
        const char* labels;  // the distance axis' labelled ticks
    };
    const fit_case cases[] = {
        {"", "0.0..120.0 step 20 m"},
        {"y", "0.0..9.0 step 1 cm"},          // SV 1: 0 to 9 cm
        {"yy", "0.0..120.0 step 20 m"},
        {"yn", "0.0..120.0 step 20 m"},       // SV 2's own range
        {"ynp", "0.0..9.0 step 1 cm"},
        {"y++<<", "0.0..9.0 step 1 cm"},
        {"yn+++<<", "-0.4..0.4 step 0.2 m"},  // SV 2 flat at 0 in the span: widened by half a metre
        {"Y0", "0.0..9.0 step 1 cm"},
    };
    for (const fit_case& c : cases) {
        fresh_screen();
        loaded_plots files({jumping_file()});
        plt_draw_screen(files.list);
        key_loop_state state = key_loop_start(whole_view);
        press(files.list, &state, c.keys);
        EXPECT_EQ(tick_labels(files.records[0].distance_axis), c.labels) << c.keys;
    }
}

TEST(Fit, AViewWithoutPointsKeepsTheLastRangeAndYTogetherFitsAllPanelsAtOnce)
{
    fresh_screen();
    trace_data gap = every_epoch(1, 1, 100, [](int k) { return 0.01 * (k % 10); });
    gap.x.resize(20);  // epochs 1 to 20, then nothing
    gap.y.resize(20);
    gap.x.push_back(100);
    gap.y.push_back(5.0f);
    loaded_plots files({{gap}, {every_epoch(1, 1, 100, [](int k) { return 0.002 * (k % 3); })}});
    plt_draw_screen(files.list);
    key_loop_state state = key_loop_start(whole_view);
    press(files.list, &state, "y");
    const axis fitted = files.records[0].distance_axis;
    EXPECT_EQ(tick_labels(fitted), "0.0..5.0 step 1 m");
    // The span 25.75..75.25 holds no point of the first file.
    press(files.list, &state, "+");
    EXPECT_EQ(tick_labels(files.records[0].distance_axis), "0.0..5.0 step 1 m");
    EXPECT_EQ(tick_labels(files.records[1].distance_axis), "0.0..4.0 step 0.5 mm");

    // With -YTOGETHER the panels share the range of all points in view.
    fresh_screen();
    loaded_plots together({{every_epoch(1, 1, 100, [](int k) { return 0.01 * (k % 10); })},
                           {every_epoch(1, 1, 100, [](int k) { return 0.002 * (k % 3); })}});
    y_together = 1;
    plt_common_y_range(together.list);
    plt_draw_screen(together.list);
    key_loop_state joint = key_loop_start(whole_view);
    press(together.list, &joint, "y");
    for (int p = 0; p < 2; ++p)
        EXPECT_EQ(tick_labels(together.records[p].distance_axis), "0.0..9.0 step 1 cm") << p;
    options_reset();
}

// -T's two bounds: epochs, clamped into the data; a bad span is reported as a
// bad -S value is and leaves the view whole.
TEST(Zoom, StartSpanTakesEpochsAndReportsABadSpan)
{
    struct start_case {
        const char* from;
        const char* to;
        float left, right;    // epochs at the edges afterwards
        const char* message;  // on standard output
    };
    const start_case cases[] = {
        {"100", "200.5", 100.0f, 200.5f, ""},
        {"-50", "200", 1.0f, 200.0f, ""},       // cut to the data
        {"900", "5000", 900.0f, 1000.0f, ""},
        {"300", "300.5", 299.25f, 301.25f, ""},  // widened to two epochs
        {"200", "100", 1.0f, 1000.0f, "-T value of 200 100 is bad, value unchanged\n"},
        {"5", "5", 1.0f, 1000.0f, "-T value of 5 5 is bad, value unchanged\n"},
        {"2000", "3000", 1.0f, 1000.0f, "-T value of 2000 3000 is bad, value unchanged\n"},
        {"1x", "30", 1.0f, 1000.0f, "-T value of 1x 30 is bad, value unchanged\n"},
        {"10:00", "10:30", 1.0f, 1000.0f, "-T value of 10:00 10:30 is bad, value unchanged\n"},  // no -TIME
        {"10", nullptr, 1.0f, 1000.0f, "-T value of 10  is bad, value unchanged\n"},
    };
    for (const start_case& c : cases) {
        fresh_screen();
        loaded_plots files({{every_epoch(3, 1, 1000, [](int k) { return k % 7; })}});
        testing::internal::CaptureStdout();
        const plot_view view = zoom_start_span(files.list, whole_view, c.from, c.to);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.from;
        plt_draw_screen(files.list, view);
        EXPECT_EQ(files.records[0].world_box.x_min, c.left) << c.from;
        EXPECT_EQ(files.records[0].world_box.x_max, c.right) << c.from;
    }
}

// With -TIME and -XTOGETHER a 5 s and a 30 s file of one pass show the same
// times after -T hh:mm and every zoom key, each in its own epochs.
TEST(Zoom, PanelsSharingTimesZoomByTime)
{
    fresh_screen();
    clock_time = 1;
    x_together = 1;
    plot_list list = nullptr;
    plot_list_create(&list);
    plot* records[2] = {plot_create(), plot_create()};
    const char* names[2] = {DROVIK_FIXTURES "/pass-5s.cmp", DROVIK_FIXTURES "/pass-30s.cmp"};
    testing::internal::CaptureStdout();
    for (int p = 0; p < 2; ++p) {
        std::FILE* stream = std::fopen(names[p], "r");
        ASSERT_NE(stream, nullptr);
        ASSERT_EQ(io_load_plot(names[p], stream, records[p]), 1);
        std::fclose(stream);
        plot_list_append(&list, records[p]);
    }
    plt_clock_axes(list);
    plt_common_x_range(list);
    key_loop_state state = key_loop_start(zoom_start_span(list, whole_view, "12:06", "12:08:30"));
    testing::internal::GetCapturedStdout();
    plt_draw_screen(list, state.view);
    const double day = records[0]->time_axis.clock_day * seconds_per_day;
    struct time_case {
        const char* keys;
        double left, right;  // seconds after 0 h at the edges of both panels
    };
    // Each row goes on from the row before.
    const time_case cases[] = {
        {"", 12 * 3600 + 360, 12 * 3600 + 510},
        {"+", 12 * 3600 + 397.5, 12 * 3600 + 472.5},
        {"+<", 12 * 3600 + 397.5, 12 * 3600 + 435},
        {">>>>>>", 12 * 3600 + 510, 12 * 3600 + 547.5},
        {"++++", 12 * 3600 + 523.75, 12 * 3600 + 533.75},  // two of the 5 s file's epochs at the narrowest
        {"0>", 12 * 3600, 12 * 3600 + 1200},                // everything: the 30 s pass, 12:00 to 12:20
    };
    for (const time_case& c : cases) {
        press(list, &state, c.keys);
        for (int p = 0; p < 2; ++p) {
            EXPECT_NEAR(io_epoch_time(records[p], records[p]->world_box.x_min) - day, c.left, 0.01) << c.keys << p;
            EXPECT_NEAR(io_epoch_time(records[p], records[p]->world_box.x_max) - day, c.right, 0.01) << c.keys << p;
        }
    }
    // The wheel over the 30 s panel zooms both about the time under the pointer.
    const box& lower = records[1]->screen_box;
    const std::int16_t column = std::int16_t(lower.x_min + (lower.x_max - lower.x_min) / 4);
    const double at = io_epoch_time(records[1], records[1]->world_box.x_min +
                                                    (records[1]->world_box.x_max - records[1]->world_box.x_min) / 4);
    handle_pointer(list, pointer_event{POINTER_WHEEL, column, std::int16_t(lower.y_min + 5), 0, 0, 1}, &state);
    for (int p = 0; p < 2; ++p) {
        EXPECT_NEAR(io_epoch_time(records[p], records[p]->world_box.x_min) - day, at - day - 150, 0.01) << p;
        EXPECT_NEAR(io_epoch_time(records[p], records[p]->world_box.x_max) - day, at - day + 450, 0.01) << p;
    }
    std::free(list);
    for (plot* record : records)
        plot_discard(record);
    options_reset();
}

// The drag's frame is drawn over the screen and leaves it as it was; a key
// in the middle of a drag finds the screen without it. The release shows
// the dragged columns' epochs, and a click is no drag.
// The rows above the status line, where the pointer's readout stands while
// the mouse is over a panel.
std::vector<std::uint8_t> above_status(const std::vector<std::uint8_t>& screen)
{
    const int rows = getmaxy() - 2 - textheight("X");
    return std::vector<std::uint8_t>(screen.begin(), screen.begin() + rows * screen_width);
}

TEST(Zoom, ADragFramesItsColumnsAndShowsTheirSpan)
{
    fresh_screen();
    loaded_plots files({{every_epoch(3, 1, 1000, [](int k) { return k % 7; })}});
    plt_draw_screen(files.list);
    plt_draw_flags(files.list);
    const std::vector<std::uint8_t> before = screen_now();
    const box& s = files.records[0].screen_box;
    const std::int16_t left = std::int16_t(s.x_min + 100), right = std::int16_t(s.x_min + 300);
    const std::int16_t row = std::int16_t((s.y_min + s.y_max) / 2);
    key_loop_state state = key_loop_start(whole_view);
    const auto event = [&](std::int16_t action, std::int16_t x, std::int16_t button) {
        handle_pointer(files.list, pointer_event{action, x, row, button, 0, 0}, &state);
    };
    event(POINTER_PRESS, left, POINTER_BUTTON_LEFT);
    event(POINTER_MOVE, std::int16_t(left + 50), 0);
    event(POINTER_MOVE, right, 0);
    for (int y = int(s.y_min) + 1; y < int(s.y_max); ++y)
        ASSERT_EQ(drawing_test::pixel(right, y), 15) << "no frame at the pointer's column, row " << y;
    EXPECT_EQ(drawing_test::pixel(left + 50, row), before[row * screen_width + left + 50]) << "an old frame stays";
    ASSERT_TRUE(handle_key(files.list, 'd' + 128, &state));  // a key without meaning
    EXPECT_TRUE(above_status(screen_now()) == above_status(before))
        << "a key during the drag finds the frame still drawn";
    event(POINTER_MOVE, right, 0);
    event(POINTER_RELEASE, right, POINTER_BUTTON_LEFT);
    const double epochs_per_column = 999.0 / (double(s.x_max) - s.x_min);
    EXPECT_EQ(state.view.zoomed, 1);
    EXPECT_NEAR(state.view.first, 1.0 + 100 * epochs_per_column, 1e-3);
    EXPECT_NEAR(state.view.last, 1.0 + 300 * epochs_per_column, 1e-3);
    EXPECT_EQ(files.records[0].world_box.x_min, float(state.view.first)) << "not drawn with the dragged span";

    // A click, the wheel towards the user, a double click, the right button.
    const plot_view dragged = state.view;
    event(POINTER_PRESS, left, POINTER_BUTTON_LEFT);
    event(POINTER_RELEASE, std::int16_t(left + 1), POINTER_BUTTON_LEFT);
    EXPECT_EQ(state.view.first, dragged.first);
    handle_pointer(files.list, pointer_event{POINTER_WHEEL, left, row, 0, 0, -1}, &state);
    EXPECT_NEAR(state.view.last - state.view.first, 2 * (dragged.last - dragged.first), 1e-3);
    event(POINTER_DOUBLE_CLICK, left, POINTER_BUTTON_LEFT);
    EXPECT_EQ(state.view.zoomed, 0);
    handle_pointer(files.list, pointer_event{POINTER_WHEEL, left, row, 0, 0, 1}, &state);
    EXPECT_EQ(state.view.zoomed, 1);
    event(POINTER_PRESS, left, POINTER_BUTTON_RIGHT);
    EXPECT_EQ(state.view.zoomed, 0);
    EXPECT_TRUE(above_status(screen_now()) == above_status(before)) << "everything again is not the first screen";
}

}  // namespace
