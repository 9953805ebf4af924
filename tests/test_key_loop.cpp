// The key loop on a drawn screen: a selection redraws only the panels, M the
// whole screen, D changes nothing on it, and keys typed ahead are all handled.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/key_loop.h"
#include "io/options.h"
#include "io/plot_list.h"
#include "driver/select.h"
#include "io/axis_ticks.h"
#include "io/load_plot.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "plot/flags.h"
#include "plot/primitives.h"
#include "plot/screen.h"

namespace {

// Two loaded-looking files: SVs 3, 7, 12 with flat traces at distances 1, 5
// and 9 over epochs 0 to 10, and SVs 7, 20. SV 3 carries a flag.
struct drawn_screen {
    std::vector<float> xs[5], ys[5];
    std::vector<trace_header> traces[2];
    trace_flag flag{2, 'R'};
    plot records[2]{};
    plot_list list = nullptr;

    drawn_screen()
    {
        options_reset();
        graphics_reset();
        const int svs[2][3] = {{3, 7, 12}, {7, 20, 0}};
        const float levels[5] = {1.0f, 5.0f, 9.0f, 5.0f, 2.0f};
        int series = 0;
        plot_list_create(&list);
        for (int p = 0; p < 2; ++p) {
            for (int t = 0; t < 3 - p; ++t, ++series) {
                for (int k = 0; k <= 10; ++k) {
                    xs[series].push_back(float(k));
                    ys[series].push_back(levels[series]);
                }
                trace_header trace{};
                trace.sv = static_cast<std::int16_t>(svs[p][t]);
                trace.point_count = 11;
                trace.x = xs[series].data();
                trace.y = ys[series].data();
                traces[p].push_back(trace);
            }
            traces[p][0].shown = 1;
            plot& record = records[p];
            std::snprintf(record.file_name, sizeof record.file_name, "file%d.cmp", p + 1);
            record.trace_count = static_cast<std::int16_t>(traces[p].size());
            record.traces = traces[p].data();
            plt_data_range(&record);
            plt_init_time_axis(&record.time_axis);
            plt_init_distance_axis(&record.distance_axis);
            plt_axis_ticks(&record, TIME_AXIS);
            plt_axis_ticks(&record, DISTANCE_AXIS);
            plot_list_append(&list, &record);
        }
        traces[0][0].flag_count = 1;
        traces[0][0].flags = &flag;
        plt_draw_screen(list);
        plt_draw_flags(list);
    }
    ~drawn_screen() { std::free(list); }

    // The pixel where a distance stands at epoch 5 in a plot's panel.
    int pixel_at(int p, float distance) const
    {
        const box_map map = plt_box_map(records[p].screen_box, records[p].world_box);
        const int px = plt_pixel(float(double(map.x_from_x) * 5.0f + map.x_offset));
        const int py = plt_pixel(float(double(map.y_from_y) * distance + map.y_offset));
        return getpixel(px, py);
    }
};

std::string screen_copy()
{
    return std::string(reinterpret_cast<const char*>(graphics_framebuffer()), screen_width * screen_height);
}

TEST(KeyLoop, SelectionClearsThePanelThenDrawsFrameLegendAndTraces)
{
    drawn_screen screen;
    const box& panel = screen.records[0].screen_box;
    const int left = plt_pixel(panel.x_min), top = plt_pixel(panel.y_min);
    const int bottom = plt_pixel(panel.y_max);
    EXPECT_EQ(screen.pixel_at(0, 5.0f), 0);
    // Marks the inside of the panel, and the status line below all panels.
    putpixel(left + 3, top + 3, 13);
    putpixel(4, screen_height - 3, 13);
    const std::string legend_before = screen_copy().substr((top - 13) * screen_width, 8 * screen_width);

    ASSERT_TRUE(handle_key(screen.list, 'n'));
    EXPECT_EQ(getpixel(left + 3, top + 3), 0) << "panel not cleared first";
    EXPECT_NE(screen.pixel_at(0, 5.0f), 0) << "SV 7's trace not drawn";
    EXPECT_NE(screen.pixel_at(1, 5.0f), 0) << "the second panel does not follow";
    EXPECT_EQ(getpixel(left, top), foreground_colour) << "frame not drawn again";
    EXPECT_EQ(getpixel(left, bottom), foreground_colour);
    EXPECT_TRUE(screen_copy().substr((top - 13) * screen_width, 8 * screen_width) != legend_before)
        << "legend not written for SV 7";
    EXPECT_EQ(getpixel(4, screen_height - 3), 13) << "the status line is not redrawn";

    ASSERT_TRUE(handle_key(screen.list, 'p'));
    EXPECT_EQ(screen.pixel_at(0, 5.0f), 0) << "SV 7's trace left behind";
}

TEST(KeyLoop, MTwiceGivesBackTheScreenAndRedrawsItWhole)
{
    drawn_screen screen;
    const std::string start = screen_copy();
    putpixel(4, screen_height - 3, 13);

    ASSERT_TRUE(handle_key(screen.list, 'M'));
    EXPECT_EQ(show_marks, 0);
    EXPECT_NE(getpixel(4, screen_height - 3), 13) << "status line not redrawn";
    EXPECT_TRUE(screen_copy() != start) << "the flag label did not go";
    ASSERT_TRUE(handle_key(screen.list, 'm'));
    EXPECT_EQ(show_marks, 1);
    EXPECT_TRUE(screen_copy() == start) << "the second M does not give back the screen";

    // The SVs shown stay as they were.
    ASSERT_TRUE(handle_key(screen.list, 'n'));
    ASSERT_TRUE(handle_key(screen.list, 'm'));
    ASSERT_TRUE(handle_key(screen.list, 'm'));
    EXPECT_EQ(plt_first_shown(&screen.records[0]), 1);
    EXPECT_EQ(plt_first_shown(&screen.records[1]), 0);
    EXPECT_EQ(screen.pixel_at(0, 5.0f), screen.pixel_at(1, 5.0f));
    EXPECT_NE(screen.pixel_at(0, 5.0f), 0);
}

TEST(KeyLoop, DWritesAPageAndLeavesTheScreen)
{
    drawn_screen screen;
    char cwd[4096];
    const std::string previous = getcwd(cwd, sizeof cwd);
    char pattern[] = "/tmp/drovik-keys-XXXXXX";
    const std::string directory = mkdtemp(pattern);
    ASSERT_EQ(chdir(directory.c_str()), 0);
    const std::string before = screen_copy();
    EXPECT_TRUE(handle_key(screen.list, 'd'));
    EXPECT_TRUE(handle_key(screen.list, 'D'));
    EXPECT_TRUE(screen_copy() == before) << "D changed the screen";
    const bool written = access("drovik.ps", F_OK) == 0;
    ASSERT_EQ(chdir(previous.c_str()), 0);
    std::system(("rm -rf '" + directory + "'").c_str());
    EXPECT_TRUE(written);
}

// Keys typed ahead wait in the buffer and are handled one by one, arrows as
// two bytes; the loop ends at Q, or where the input ends.
TEST(KeyLoop, HandlesEveryWaitingKeyUntilQOrTheEndOfInput)
{
    struct loop_case {
        std::string keys;
        bool end_of_input;
        int leading_shown;   // trace index in the first plot afterwards
        int left_waiting;    // keys still in the buffer afterwards
    };
    using namespace std::string_literals;
    const loop_case cases[] = {
        {"nn\x1b"s "q", false, 2, 0},
        {"n\0\x4d"s "Q", false, 2, 0},
        {"n\0\x51"s "\0\x4b"s "q", false, 0, 0},  // Page Down is no Q
        {"nqn", false, 1, 1},
        {"lp", true, 1, 0},
        {"n\0"s, true, 1, 0},
    };
    for (const loop_case& c : cases) {
        drawn_screen screen;
        keyboard_reset();
        for (const char key : c.keys)
            keyboard_push(static_cast<unsigned char>(key));
        if (c.end_of_input)
            keyboard_end_of_input();
        run_key_loop(screen.list);
        EXPECT_EQ(plt_first_shown(&screen.records[0]), c.leading_shown);
        // What the loop left in the buffer comes before a key pushed now.
        keyboard_push(1);
        int waiting = 0;
        while (read_key() != 1 && waiting < 10)
            ++waiting;
        EXPECT_EQ(waiting, c.left_waiting) << "after " << c.keys;
    }
    keyboard_reset();
}

}  // namespace
