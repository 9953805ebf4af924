// Flag characters: squares, leaders and framed labels at the top or bottom of
// the panel, their colours, and what is left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing_fixtures.h"
#include "plot/flags.h"
#include "plot/traces.h"

using namespace drawing_test;

namespace {

// World (wx, wy) lands on screen (wx + 10, 160 - wy) in a panel of 200 x 150 pixels.
const box panel = {210, 10, 160, 10};
const box world = {200, 0, 150, 0};

trace_setup flagged(std::vector<float> x, std::vector<float> y, std::vector<trace_flag> flags,
                   std::int16_t shown = 1)
{
    return trace_setup{1, shown, std::move(x), std::move(y), std::move(flags)};
}

void draw_flags_of(plot_fixture& fixture)
{
    plot* list[] = {fixture.get(), nullptr};
    plt_draw_flags(list);
}

// The frame of a label from column left to right, rows top to bottom.
int frame_pixels(int left, int top, int right, int bottom)
{
    return count_set(left, top, right, top) + count_set(left, bottom, right, bottom) +
           count_set(left, top + 1, left, bottom - 1) + count_set(right, top + 1, right, bottom - 1);
}

TEST(Flags, LabelAtTheTopWithLeaderUpFromTheSquare)
{
    fresh_screen();
    plot_fixture fixture("F", panel, world, {flagged({100}, {50}, {{0, 'X'}})});
    draw_flags_of(fixture);
    EXPECT_EQ(count_set(107, 107, 113, 113), 24);  // the 7 x 7 square, no diagonals
    EXPECT_EQ(pixel(110, 110), 0);
    EXPECT_EQ(count_set(110, 27, 110, 106), 80);   // the leader up to the label
    EXPECT_EQ(frame_pixels(103, 12, 117, 26), 56); // 14 x 14, 2 under the top edge
    EXPECT_TRUE(text_at(106, 15, "X"));
    EXPECT_EQ(count_set(0, 0, 639, 11), 0);
}

TEST(Flags, PointInTheTopStripGetsItsLabelAtTheBottom)
{
    fresh_screen();
    plot_fixture fixture("F", panel, world, {flagged({100}, {140}, {{0, 'Q'}})});
    draw_flags_of(fixture);
    // The leader runs down from the square's upper side through it to the label.
    EXPECT_EQ(count_set(110, 17, 110, 134), 118);
    EXPECT_EQ(pixel(110, 135), 0);
    EXPECT_EQ(pixel(110, 147), 0);   // no leader inside the label
    EXPECT_EQ(pixel(110, 148), 15);
    EXPECT_EQ(frame_pixels(103, 134, 117, 148), 56);  // 2 + 10 over the bottom edge
    EXPECT_TRUE(text_at(106, 137, "Q"));
}

TEST(Flags, LabelsStayInsideTheLeftAndRightEdges)
{
    const struct {
        float wx;
        int leader, left;
    } cases[] = {
        {2, 12, 10},     // starts at the left edge, w wide
        {199, 209, 196}, // ends at the right edge
        {100, 110, 103}, // centred on the leader
    };
    for (const auto& c : cases) {
        fresh_screen();
        plot_fixture fixture("F", panel, world, {flagged({c.wx}, {50}, {{0, 'A'}})});
        draw_flags_of(fixture);
        EXPECT_EQ(frame_pixels(c.left, 12, c.left + 14, 26), 56) << c.wx;
        EXPECT_TRUE(text_at(c.left + 3, 15, "A")) << c.wx;
        EXPECT_EQ(pixel(c.leader, 50), 15) << c.wx;
    }
}

TEST(Flags, BottomLabelIsLiftedByATenthOfThePanelAtMostTen)
{
    const struct {
        float height;
        int bottom;  // the label's bottom row
    } cases[] = {{60, 70 - 2 - 6}, {95, 105 - 2 - 9}, {150, 160 - 2 - 10}};
    for (const auto& c : cases) {
        fresh_screen();
        plot_fixture fixture("F", box{210, 10, 10 + c.height, 10}, world,
                             {flagged({100}, {150}, {{0, 'B'}})});
        draw_flags_of(fixture);
        EXPECT_EQ(frame_pixels(103, c.bottom - 14, 117, c.bottom), 56) << c.height;
        EXPECT_TRUE(text_at(106, c.bottom - 11, "B")) << c.height;
    }
}

TEST(Flags, OnlyFlagsInsideTheTimeRangeAreDrawn)
{
    fresh_screen();
    // Points at the first and last epoch are drawn, those beyond skipped; y is not tested.
    plot_fixture fixture("F", panel, world,
                         {flagged({-1, 0, 200, 201, 100}, {50, 50, 50, 50, 1000},
                                  {{0, 'a'}, {1, 'b'}, {2, 'c'}, {3, 'd'}, {4, 'e'}})});
    draw_flags_of(fixture);
    // a and d would be drawn over b and c, where their labels are pushed to the edges.
    EXPECT_TRUE(text_at(10 + 3, 15, "b"));
    EXPECT_TRUE(text_at(210 - 14 + 3, 15, "c"));
    EXPECT_TRUE(text_at(106, 137, "e"));  // far above the panel: its label at the bottom
}

TEST(Flags, ColoursFollowTheShownTraces)
{
    const struct {
        std::int16_t mono;
        int first, second;
    } cases[] = {{0, 15, trace_colour_table[1]}, {1, 9, 9}};
    for (const auto& c : cases) {
        fresh_screen();
        mono = c.mono;
        plot_fixture fixture("F", panel, world,
                             {flagged({40}, {50}, {{0, 'A'}}), flagged({100}, {50}, {{0, 'H'}}, 0),
                              flagged({160}, {50}, {{0, 'B'}})});
        plt_set_colour(9);
        draw_flags_of(fixture);
        EXPECT_TRUE(text_at(46, 15, "A", c.first));
        EXPECT_EQ(count_set(103, 0, 117, 159), 0);  // the hidden trace's flag
        EXPECT_TRUE(text_at(166, 15, "B", c.second));
        EXPECT_EQ(getcolor(), 9);
    }
}

// Past the fourteenth colour the shown traces start again at the first; a
// hidden trace takes no place in the cycle.
TEST(Flags, ColoursCycleOverTheShownTraces)
{
    fresh_screen();
    // World (wx, wy) lands on screen (wx + 10, 160 - wy), 620 pixels wide.
    const box wide_panel = {630, 10, 160, 10};
    const box wide_world = {620, 0, 150, 0};
    // Eighteen traces, the second and the sixteenth hidden: sixteen shown,
    // flagged A to P, one flag every 33 pixels.
    const auto hidden = [](int t) { return t == 1 || t == 15; };
    const auto column = [](int t) { return 30 + 33 * t; };
    std::vector<trace_setup> traces;
    for (int t = 0, shown = 0; t < 18; ++t) {
        const char character = hidden(t) ? 'H' : char('A' + shown++);
        traces.push_back(flagged({float(column(t) - 10)}, {50}, {{0, character}}, hidden(t) ? 0 : 1));
    }
    plot_fixture fixture("F", wide_panel, wide_world, std::move(traces));
    draw_flags_of(fixture);
    for (int t = 0, shown = 0; t < 18; ++t) {
        if (hidden(t)) {
            EXPECT_EQ(count_set(column(t) - 7, 0, column(t) + 7, 159), 0) << "hidden trace " << t;
            continue;
        }
        // The label is 14 wide, centred on the flag's column; its text 3 in.
        const std::string character(1, char('A' + shown));
        EXPECT_TRUE(text_at(column(t) - 4, 15, character, trace_colour_table[shown % 14])) << "shown trace " << shown;
        ++shown;
    }
}

TEST(Flags, NothingWithoutMarksOrWithBadIndices)
{
    fresh_screen();
    show_marks = 0;
    plot_fixture fixture("F", panel, world, {flagged({100}, {50}, {{0, 'X'}})});
    draw_flags_of(fixture);
    EXPECT_EQ(count_set_screen(), 0);

    fresh_screen();
    plot_fixture bad("F", panel, world, {flagged({100}, {50}, {{1, 'X'}, {-1, 'Y'}})});
    draw_flags_of(bad);
    EXPECT_EQ(count_set_screen(), 0);

    plot* empty[] = {nullptr};
    plt_draw_flags(empty);
    EXPECT_EQ(count_set_screen(), 0);
}

}  // namespace
