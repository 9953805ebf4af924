// The colour key: each SV label of a legend in the colour of its trace, the
// file name and -MONO screens as before, and the key K switching it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "drawing_fixtures.h"
#include "driver/key_loop.h"
#include "io/plot_list.h"
#include "plot/flags.h"
#include "plot/legend.h"
#include "plot/screen.h"
#include "plot/traces.h"

using namespace drawing_test;

namespace {

const box panel = {629, 50, 436, 16};
const box world = {1, 0, 1, 0};

plot_view colour_key_view()
{
    plot_view view = whole_view;
    view.colour_key = 1;
    return view;
}

// The legend's labels start 5 * 8 + 10 pixels after the file name "A.DAT";
// the hidden trace between them has no label and does not count in the turns.
TEST(ColourKey, EachLabelInItsTracesColour)
{
    const struct {
        const char* name;
        bool mono;
        bool colour_key;
        std::vector<int> colours;  // of "SV05 ", "SV12 ", "SV03 "
    } cases[] = {
        {"colour key", false, true, {trace_colour_table[0], trace_colour_table[1], trace_colour_table[2]}},
        {"without it", false, false, {15, 15, 15}},
        {"-MONO", true, true, {15, 15, 15}},
    };
    for (const auto& c : cases) {
        fresh_screen();
        mono = c.mono ? 1 : 0;
        plot_fixture fixture("A.DAT", panel, world,
                             {{5, 1, {}, {}, {}}, {9, 0, {}, {}, {}}, {12, 1, {}, {}, {}}, {3, 1, {}, {}, {}}});
        plt_set_colour(15);
        plt_draw_sv_legend(fixture.get(), c.colour_key ? colour_key_view() : whole_view);
        EXPECT_TRUE(text_at(50, 3, "A.DAT", 15)) << c.name;
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(text_at(100 + 40 * k, 3, std::string("SV05 SV12 SV03 ").substr(5 * k, 5), c.colours[k]))
                << c.name << ", label " << k;
        EXPECT_EQ(count_set(0, 11, 639, 479), 0) << c.name;
        EXPECT_EQ(getcolor(), 15) << c.name;
    }
}

// The turn of colours runs on past the table's end, as the traces' does.
TEST(ColourKey, TheFifteenthLabelTakesTheFirstColourAgain)
{
    fresh_screen();
    std::vector<trace_setup> traces;
    for (int sv = 1; sv <= 15; ++sv)
        traces.push_back(trace_setup{static_cast<std::int16_t>(sv), 1, {}, {}, {}});
    plot_fixture fixture("A", {629, 0, 436, 16}, world, traces);
    plt_set_colour(15);
    plt_draw_sv_legend(fixture.get(), colour_key_view());
    // "A" is 8 pixels wide, then 10 pixels to the labels.
    EXPECT_TRUE(text_at(18 + 40 * 13, 3, "SV14 ", trace_colour_table[13]));
    EXPECT_TRUE(text_at(18 + 40 * 14, 3, "SV15 ", trace_colour_table[0]));
}

TEST(ColourKey, NoSvsOnStaysWhite)
{
    fresh_screen();
    plot_fixture fixture("A.DAT", panel, world, {{5, 0, {}, {}, {}}});
    plt_set_colour(15);
    plt_draw_sv_legend(fixture.get(), colour_key_view());
    EXPECT_TRUE(text_at(100, 3, "NO SVS ON", 15));
}

// K on whole screens of 1 to 10 files, every SV shown and flagged: the
// legends take the traces' colours and the screen is what a fresh drawing
// with the colour key gives; a second K gives back the first screen. Nine
// files put the time titles up into the legend strips, ten leave the panels
// without height.
TEST(ColourKey, KSwitchesTheKeyOnAndOff)
{
    for (const int files : {1, 4, 9, 10}) {
        fresh_screen();
        std::vector<std::unique_ptr<plot_fixture>> fixtures;
        plot_list list = nullptr;
        plot_list_create(&list);
        for (int f = 0; f < files; ++f) {
            fixtures.push_back(std::make_unique<plot_fixture>(
                "A.DAT", world, world,
                std::vector<trace_setup>{{5, 1, {0, 1}, {0, 1}, {{1, 'R'}}},
                                         {12, 1, {0, 1}, {1, 0}, {{0, 'S'}}},
                                         {3, 1, {0, 1}, {0.5f, 0.5f}, {}}}));
            prepare_as_loaded(fixtures.back()->record);
            plot_list_append(&list, fixtures.back()->get());
        }
        plt_draw_screen(list);
        plt_draw_flags(list);
        const std::vector<std::uint8_t> start(graphics_framebuffer(),
                                              graphics_framebuffer() + screen_width * screen_height);

        key_loop_state loop = key_loop_start(whole_view);
        handle_key(list, 'k', &loop);
        if (files == 1) {
            const int left = int(fixtures[0]->record.screen_box.x_min) + 5 * 8 + 10;
            const int top = int(fixtures[0]->record.screen_box.y_min) - 13;
            EXPECT_TRUE(text_at(left, top, "SV05 ", trace_colour_table[0], false));
            EXPECT_TRUE(text_at(left + 40, top, "SV12 ", trace_colour_table[1], false));
            EXPECT_TRUE(text_at(left + 80, top, "SV03 ", trace_colour_table[2], false));
        }
        const std::vector<std::uint8_t> keyed(graphics_framebuffer(),
                                              graphics_framebuffer() + screen_width * screen_height);
        graphics_reset();
        plt_draw_screen(list, colour_key_view());
        plt_draw_flags(list);
        EXPECT_TRUE(std::equal(keyed.begin(), keyed.end(), graphics_framebuffer()))
            << files << " files: K differs from a fresh screen with the key";

        handle_key(list, 'K', &loop);
        EXPECT_TRUE(std::equal(start.begin(), start.end(), graphics_framebuffer()))
            << files << " files: K twice is not the first screen";
        std::free(list);
    }
}

}  // namespace
