// Screen layout, status line, frame, ticks, tick labels and axis titles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "drawing_fixtures.h"
#include "plot/screen.h"

using namespace drawing_test;

namespace {

// Time 0 to 1000 epochs, ticks every 500 (minor 100); distance 0 to 50 m,
// labels 0.0 to 50.0 every 10 (minor 5).
constexpr tick_setup time_ticks = {0, 1000, 100, 0, 1000, 500, "%.1f"};
constexpr tick_setup distance_ticks = {0, 50, 5, 0, 50, 10, "%.1f"};

struct screen_fixture {
    std::vector<std::unique_ptr<plot_fixture>> plots;
    std::vector<plot*> list;

    explicit screen_fixture(int count, const tick_setup& distance = distance_ticks,
                            box world = box{1000, 0, 50, 0})
    {
        for (int i = 0; i < count; ++i) {
            plots.push_back(std::make_unique<plot_fixture>(
                "P.CMP", box{}, world, std::vector<trace_setup>{{1, 1, {0, 1000}, {0, 50}, {}}}));
            set_axes(plots.back()->record, time_ticks, distance);
            list.push_back(plots.back()->get());
        }
        list.push_back(nullptr);
    }
    plot_list get() { return list.data(); }
};

TEST(ScreenLayout, PanelsStackFromTheTop)
{
    const struct {
        int plots;
        std::vector<std::pair<float, float>> rows;  // top and bottom edge of the first panels
    } cases[] = {
        {1, {{16, 436}}},
        {2, {{16, 202}, {247, 433}}},
        {3, {{16, 124}, {169, 277}, {322, 430}}},
        {4, {{16, 85}, {130, 199}, {244, 313}, {358, 427}}},
        {10, {{16, 16}, {61, 61}}},
        {11, {{16, 12}, {57, 53}}},  // the bottom edge above the top edge
    };
    for (const auto& c : cases) {
        fresh_screen();
        screen_fixture screen(c.plots);
        plt_draw_screen(screen.get());
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const box& s = screen.list[i]->screen_box;
            EXPECT_EQ(s.y_min, c.rows[i].first) << c.plots << " plots, panel " << i;
            EXPECT_EQ(s.y_max, c.rows[i].second) << c.plots << " plots, panel " << i;
            EXPECT_EQ(s.x_min, 53.0f);  // labels 0.0 to 50.0: 32 pixels + 8 + 13
            EXPECT_EQ(s.x_max, 629.0f);
        }
        // Even a panel without height gets its frame.
        EXPECT_EQ(pixel(53, 16), 15);
        EXPECT_EQ(pixel(629, 16), 15);
    }
}

TEST(ScreenLayout, StatusLineOutlineAndColour)
{
    fresh_screen();
    screen_fixture screen(1);
    plt_set_colour(4);
    plt_draw_screen(screen.get());
    const std::string status =
        "VER 06/12/94: (N)ext (P)rev (F)irst (L)ast (A)ll (M)arks (D)ump PS (Q)uit";
    EXPECT_EQ(status.size(), 73u);
    EXPECT_TRUE(text_at(2, 469, status));
    // The screen's fill leaves its outermost rows and columns white.
    for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}, {320, 479}, {0, 240}})
        EXPECT_EQ(pixel(x, y), 15) << x << ", " << y;
    EXPECT_EQ(pixel(1, 1), 0);
    EXPECT_EQ(getcolor(), 15);  // the screen is drawn in the foreground colour and left in it
}

TEST(Axes, TicksLabelsAndTitlesOfOnePanel)
{
    fresh_screen();
    screen_fixture screen(1);
    plt_draw_screen(screen.get());
    // The time tick at 500: column 341, two pixels under the bottom edge,
    // labelled 500.0 from 20 pixels left of it.
    EXPECT_EQ(pixel(341, 437), 15);
    EXPECT_EQ(pixel(341, 438), 15);
    EXPECT_TRUE(text_at(321, 439, "500.0"));
    // The minor time tick at 100 (column 110.6) runs 10 pixels up into the panel.
    EXPECT_EQ(count_set(111, 426, 111, 435), 10);
    EXPECT_EQ(pixel(111, 425), 0);
    EXPECT_EQ(count_set(112, 426, 112, 435), 0);
    // The distance tick at 50 on the top edge: columns 51 to 53; its label
    // right-aligned 3 pixels left of the panel, centred on the row.
    EXPECT_EQ(pixel(51, 16), 15);
    EXPECT_EQ(pixel(52, 16), 15);
    EXPECT_EQ(pixel(50, 16), 0);
    EXPECT_TRUE(text_at(18, 12, "50.0"));
    EXPECT_TRUE(text_at(26, 264, "0.0"));
    EXPECT_TRUE(text_at(289, 452, "TIME [epochs]"));
    const std::string title = "DISTANCE -m-";
    for (std::size_t i = 0; i < title.size(); ++i)
        EXPECT_TRUE(text_at(5, 171 + 11 * static_cast<int>(i), title.substr(i, 1))) << i;
}

TEST(Axes, WideLabelFormatWidensTheMarginButLabelsLoseTheirBlanks)
{
    fresh_screen();
    const tick_setup wide = {100, 150, 10, 123.42f, 123.42f, 1, "%11.5g"};
    screen_fixture screen(1, wide, box{1000, 0, 150, 100});
    EXPECT_EQ(plt_label_width(screen.list[0]), 88);
    plt_draw_screen(screen.get());
    const box& s = screen.list[0]->screen_box;
    EXPECT_EQ(s.x_min, 88.0f + 8 + 13);
    // 123.42 lies at row 436 - 23.42 * 8.4 = 239.3: the label 4 rows higher.
    EXPECT_TRUE(text_at(109 - 51, 235, "123.42"));
}

TEST(Axes, ATickAtZeroIsLabelledAsZero)
{
    // From -0.3 in steps of 0.1 the float sum reaches -1.49e-08, not 0: it
    // would read -0.0 or -1.4901e-08; from -3.4 it reaches -1.09e-06, still
    // within a thousandth of the step. World -0.3 to 0.4 epochs on columns 21
    // to 629 puts the time tick at column 281.6; world -0.3 to 0.5 m on rows
    // 16 to 436 puts the distance tick on row 278.5. Ticks before the world's
    // start fall off the screen.
    const struct {
        bool time_axis;
        float first;  // the first tick
        const char* format;
        const char* label;
        int x, y;  // the label's top left corner
    } cases[] = {
        {true, -0.3f, "%.1f", "0.0", 269, 439},
        {true, -0.3f, "%11.5g", "0", 277, 439},
        {false, -0.3f, "%.1f", "0.0", 53 - 27, 274},     // margin 32 + 21, label 24 + 3 left of it
        {false, -0.3f, "%11.5g", "0", 109 - 11, 274},    // margin 88 + 21, label 8 + 3 left of it
        {true, -3.4f, "%.1f", "0.0", 269, 439},
        {false, -3.4f, "%.1f", "0.0", 53 - 27, 274},
    };
    for (const auto& c : cases) {
        fresh_screen();
        const tick_setup ticks = {c.first, 0.5f, 0.1f, c.first, 0.5f, 0.1f, c.format};
        plot_fixture fixture("Z", box{}, box{0.4f, -0.3f, 0.5f, -0.3f}, {});
        set_axes(fixture.record, c.time_axis ? ticks : no_ticks, c.time_axis ? no_ticks : ticks);
        plot* list[] = {fixture.get(), nullptr};
        plt_draw_screen(list);
        // Blank before it: no minus sign, no longer label around it.
        EXPECT_TRUE(text_at(c.x - 8, c.y, std::string(" ") + c.label))
            << c.format << " from " << c.first << (c.time_axis ? " time" : " distance");
    }
}

TEST(Axes, LabelWidthHasNoEndTolerance)
{
    // The float sum of 0.1 from 9.0 passes 10.0 a little, so 10.0 is not measured.
    screen_fixture screen(1, tick_setup{9, 10, 0.1f, 9, 10, 0.1f, "%.1f"});
    EXPECT_EQ(plt_label_width(screen.list[0]), 24);
}

TEST(Axes, TickLoopsAlwaysEnd)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Minor time ticks on a panel from column 53 to 629, counted as the
    // columns they set one row above the bottom edge, off the frame.
    const struct {
        float first, last, step;
        float world_min, world_max;
        int columns;
    } cases[] = {
        {0, 0.7f, 0.1f, -1, 1, 8},       // the hundredth of a step takes in the overshooting 0.7
        {0, 10, 0, -1, 1, 1},            // a zero step
        {0, 10, -1, -1, 1, 1},           // a negative step
        {0, 10, nan, -1, 1, 0},
        {2e7f, 2e7f + 8, 0.5f, 2e7f - 2, 2e7f + 2, 1},  // the step is lost against the value
        {0, 1e6f, 1e-3f, 0, 1, 575},     // cut at a thousand: 0 to 0.999, none past the panel
        {0, inf, 1, 0, 2000, 288},       // cut at a thousand: 0 to 999 on columns 53 to 341
    };
    for (const auto& c : cases) {
        fresh_screen();
        plot_fixture fixture("T", box{629, 53, 436, 16}, box{c.world_max, c.world_min, 1, 0}, {});
        set_axes(fixture.record, tick_setup{c.first, c.last, c.step, 1, 0, 1, "%.1f"}, no_ticks);
        plt_draw_frame(fixture.get());
        EXPECT_EQ(count_set(54, 435, 628, 435) + count_set(630, 435, 639, 435), c.columns)
            << c.first << " " << c.last << " " << c.step;
    }
}

}  // namespace
