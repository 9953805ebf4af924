// The readout: the point nearest the pointer among the shown traces, the
// status line's text for it, and the status line as the pointer moves over
// the panels and leaves the window.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "drawing_fixtures.h"
#include "driver/key_loop.h"
#include "io/plot_list.h"
#include "plot/flags.h"
#include "plot/readout.h"
#include "plot/screen.h"

using namespace drawing_test;

namespace {

const float nan = std::numeric_limits<float>::quiet_NaN();

// Three traces over epochs 0 to 100: a hidden one, a wave, a line with a NaN
// and points beyond the distance range the panel shows.
std::vector<trace_setup> three_traces()
{
    trace_setup hidden{4, 0, {}, {}, {}}, wave{5, 1, {}, {}, {}}, line{9, 1, {}, {}, {}};
    for (int k = 0; k <= 100; ++k) {
        hidden.x.push_back(float(k));
        hidden.y.push_back(5.0f);
        wave.x.push_back(float(k));
        wave.y.push_back(float(5.0 + 4.0 * std::sin(k / 7.0)));
        line.x.push_back(float(k) + 0.5f);
        line.y.push_back(k == 40 ? nan : k > 90 ? 50.0f : float(k) / 10.0f);
    }
    return {hidden, wave, line};
}

// The same search done by looking at every point.
double nearest_by_every_point(const plot& searched, int x, int y)
{
    const box_map map = plt_box_map(searched.screen_box, searched.world_box);
    const box& w = searched.world_box;
    double best = -1.0;
    for (int t = 0; t < searched.trace_count; ++t) {
        const trace_header& trace = searched.traces[t];
        for (int i = 0; trace.shown != 0 && i < trace.point_count; ++i) {
            if (!(trace.y[i] >= w.y_min && trace.y[i] <= w.y_max && trace.x[i] >= w.x_min && trace.x[i] <= w.x_max))
                continue;
            const double dx = double(map.x_from_x) * trace.x[i] + map.x_offset - x;
            const double dy = double(map.y_from_y) * trace.y[i] + map.y_offset - y;
            if (best < 0.0 || dx * dx + dy * dy < best)
                best = dx * dx + dy * dy;
        }
    }
    return best;
}

double distance_to(const readout_point& found, int x, int y)
{
    const plot& p = *found.in_plot;
    const box_map map = plt_box_map(p.screen_box, p.world_box);
    const trace_header& trace = p.traces[found.trace];
    const double dx = double(map.x_from_x) * trace.x[found.point] + map.x_offset - x;
    const double dy = double(map.y_from_y) * trace.y[found.point] + map.y_offset - y;
    return dx * dx + dy * dy;
}

// Everywhere in the panel, and in a world box that shows only part of the
// epochs (as a zoomed view does), the point found is as near as the nearest.
TEST(Readout, TheNearestPointOfTheShownTraces)
{
    for (const box world : {box{100.5f, 0.0f, 10.0f, 0.0f}, box{60.0f, 30.0f, 10.0f, 0.0f}}) {
        plot_fixture fixture("A", {600, 100, 300, 50}, world, three_traces());
        std::mt19937 random(16);
        for (int n = 0; n < 2000; ++n) {
            const int x = 100 + int(random() % 501), y = 50 + int(random() % 251);
            const readout_point found = plt_nearest_point(fixture.get(), x, y);
            ASSERT_EQ(found.in_plot, fixture.get());
            EXPECT_NE(found.trace, 0) << "a hidden trace";
            const trace_header& trace = fixture.record.traces[found.trace];
            EXPECT_TRUE(trace.y[found.point] <= world.y_max && trace.x[found.point] >= world.x_min &&
                        trace.x[found.point] <= world.x_max)
                << "a point the panel does not show";
            EXPECT_DOUBLE_EQ(distance_to(found, x, y), nearest_by_every_point(fixture.record, x, y))
                << "at " << x << ", " << y;
        }
    }
}

TEST(Readout, APanelWithoutShownPointsHasNoReadout)
{
    std::vector<trace_setup> traces = three_traces();
    traces[1].shown = traces[2].shown = 0;
    plot_fixture hidden("A", {600, 100, 300, 50}, {100, 0, 10, 0}, traces);
    EXPECT_EQ(plt_nearest_point(hidden.get(), 300, 100).in_plot, nullptr);
    plot_fixture empty("B", {600, 100, 300, 50}, {100, 0, 10, 0}, {{3, 1, {}, {}, {}}});
    EXPECT_EQ(plt_nearest_point(empty.get(), 300, 100).in_plot, nullptr);
}

TEST(Readout, TheStatusTextOfAPoint)
{
    const struct {
        const char* name;
        const char* file;
        const char* sv_name;      // "" for a COMPACT file
        std::int16_t display_unit;
        float value;              // metres
        std::vector<trace_flag> flags;
        int columns;
        const char* text;
        bool clock = false;       // the panel labelled in clock time, epoch 1 at 06:00:00
    } cases[] = {
        {"km with a flag", "range.cmp", "", 3, 24659932.0f, {{1, 'R'}}, 79,
         "range.cmp  SV07  epoch 253  24659.93 km  flags R"},
        {"cm, no flags", "resid.cmp", "", 1, -0.0701f, {{0, 'J'}}, 79, "resid.cmp  SV07  epoch 253  -7.01 cm"},
        {"two flags of one point", "a.cmp", "", 2, 1.5f, {{1, 'J'}, {1, 'S'}}, 79,
         "a.cmp  SV07  epoch 253  1.5 m  flags JS"},
        {"a named SV", "b.compact2", "R07", 0, 0.0125f, {}, 79, "b.compact2  R07  epoch 253  12.5 mm"},
        {"with -TIME the time of day", "c.cmp", "", 2, 2.0f, {}, 79, "c.cmp  SV07  epoch 253 08:06:00  2 m", true},
        {"a long file name gives way", "/a/very/long/directory/name/of/the/day.cmp", "", 2, 2.0f, {}, 40,
         ".../of/the/day.cmp  SV07  epoch 253  2 m"},
    };
    for (const auto& c : cases) {
        plot_fixture fixture(c.file, {600, 100, 300, 50}, {300, 200, 10, 0},
                             {{7, 1, {252.0f, 253.0f}, {0.0f, c.value}, c.flags}});
        set_axes(fixture.record, no_ticks, no_ticks, c.display_unit);
        if (c.clock) {
            fixture.record.time_axis.clock = 1;
            fixture.record.knows_times = 1;
            fixture.record.start_epoch = 1;
            fixture.record.sample_interval = 30;
            fixture.record.start_time = 59184.25 * 86400.0;
        }
        if (c.sv_name[0] != '\0') {
            std::strcpy(fixture.record.traces[0].name, c.sv_name);
            fixture.record.named_svs = 1;
        }
        char text[status_text_capacity];
        plt_readout_text(readout_point{fixture.get(), 0, 1}, text, sizeof text, c.columns);
        EXPECT_STREQ(text, c.text) << c.name;
    }
}

// The text the status line shows, glyph by glyph against the font.
bool status_shows(const std::string& text)
{
    return text_at(2, getmaxy() - 2 - textheight("X"), text, 15, true);
}

pointer_event pointer_at(std::int16_t action, int x, int y)
{
    return pointer_event{action, std::int16_t(x), std::int16_t(y), 0, 0, 0};
}

std::vector<std::uint8_t> screen_now()
{
    return std::vector<std::uint8_t>(graphics_framebuffer(), graphics_framebuffer() + screen_width * screen_height);
}

// Two files on a whole screen; the pointer moves over the first panel.
TEST(Readout, TheStatusLineFollowsThePointer)
{
    fresh_screen();
    plot_fixture first("one.cmp", {0, 0, 0, 0}, {0, 0, 0, 0}, {{3, 1, {0, 10}, {0, 1}, {{1, 'S'}}}});
    plot_fixture second("two.cmp", {0, 0, 0, 0}, {0, 0, 0, 0}, {{3, 1, {0, 10}, {1, 0}, {}}});
    plot_list list = nullptr;
    plot_list_create(&list);
    for (plot_fixture* f : {&first, &second}) {
        prepare_as_loaded(f->record);
        plot_list_append(&list, f->get());
    }
    plt_draw_screen(list);
    plt_draw_flags(list);
    const std::vector<std::uint8_t> start = screen_now();
    key_loop_state loop = key_loop_start(whole_view);
    const box& panel = first.record.screen_box;
    // The point at epoch 10, distance 1: the panel's top right corner.
    const int x = int(panel.x_max) - 3, y = int(panel.y_min) + 3;

    // A window that opens under the pointer tells where it came in: no readout yet.
    handle_pointer(list, pointer_at(POINTER_MOVE, x, y), &loop);
    EXPECT_TRUE(screen_now() == start) << "the pointer coming in changed the screen";
    handle_pointer(list, pointer_at(POINTER_MOVE, x + 1, y), &loop);
    EXPECT_TRUE(status_shows("one.cmp  SV03  epoch 10  1 m  flags S    "));
    // Keys act as ever and the readout stays: N on a single trace keeps it.
    handle_key(list, 'n', &loop);
    EXPECT_TRUE(status_shows("one.cmp  SV03  epoch 10  1 m  flags S    "));
    // Off the panels, and when the pointer leaves, the key list comes back.
    handle_pointer(list, pointer_at(POINTER_MOVE, 2, 2), &loop);
    EXPECT_TRUE(status_shows("VER ")) << "off the panels";
    EXPECT_TRUE(screen_now() == start) << "off the panels the screen is not the first one";
    handle_pointer(list, pointer_at(POINTER_MOVE, int(panel.x_min) + 2, int(panel.y_min) + 2), &loop);
    EXPECT_TRUE(status_shows("one.cmp  SV03  epoch 0  0 m  "));
    // While an SV is typed the status line shows what is typed.
    handle_key(list, '7', &loop);
    handle_pointer(list, pointer_at(POINTER_MOVE, x + 1, y), &loop);
    EXPECT_TRUE(status_shows("SV: 7_"));
    handle_key(list, 27, &loop);
    EXPECT_TRUE(status_shows("one.cmp  SV03  epoch 10  1 m  flags S")) << "after the entry";
    handle_pointer(list, pointer_at(POINTER_LEFT, x + 1, y), &loop);
    EXPECT_TRUE(screen_now() == start) << "the key list did not come back whole";
    std::free(list);
}

// Whatever the status line shows in between, once the key list comes back
// the screen is the first one again: on 1 to 9 panels, where the lowest
// distance titles run down into the status line, and with a flag on a value
// that has no place on the screen.
TEST(Readout, TheKeyListComesBackOverEveryScreen)
{
    for (const int files : {1, 4, 6, 9}) {
        for (const bool nan_flag : {false, true}) {
            fresh_screen();
            std::vector<std::unique_ptr<plot_fixture>> fixtures;
            plot_list list = nullptr;
            plot_list_create(&list);
            for (int f = 0; f < files; ++f) {
                trace_setup wave{3, 1, {}, {}, {{5, 'R'}, {60, 'S'}}};
                for (int k = 0; k < 80; ++k) {
                    wave.x.push_back(float(k + 1));
                    wave.y.push_back(float(std::sin(k / 9.0 + f)));
                }
                if (nan_flag && f == 0) {
                    wave.y[20] = nan;
                    wave.flags.push_back({20, 'N'});
                }
                fixtures.push_back(std::make_unique<plot_fixture>("wave.cmp", box{}, box{},
                                                                  std::vector<trace_setup>{wave}));
                prepare_as_loaded(fixtures.back()->record);
                plot_list_append(&list, fixtures.back()->get());
            }
            plt_draw_screen(list);
            plt_draw_flags(list);
            const std::vector<std::uint8_t> start = screen_now();
            key_loop_state loop = key_loop_start(whole_view);
            const box& panel = fixtures.back()->record.screen_box;
            const int x = int(panel.x_min + panel.x_max) / 2, y = int(panel.y_min + panel.y_max) / 2;
            handle_pointer(list, pointer_at(POINTER_MOVE, x, y), &loop);
            handle_pointer(list, pointer_at(POINTER_MOVE, x + 1, y), &loop);
            EXPECT_FALSE(screen_now() == start) << files << " files: no readout";
            handle_pointer(list, pointer_at(POINTER_LEFT, x + 1, y), &loop);
            EXPECT_TRUE(screen_now() == start) << files << " files, NaN flag " << nan_flag << ": after the readout";
            handle_key(list, '2', &loop);
            handle_key(list, 27, &loop);
            EXPECT_TRUE(screen_now() == start) << files << " files, NaN flag " << nan_flag << ": after an entry";
            std::free(list);
        }
    }
}

}  // namespace
