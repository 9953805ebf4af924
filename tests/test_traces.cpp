// Trace polylines: the half-pixel inside test, lines broken at outside
// points, point squares cut back at the edges, colours and mono.
#include <gtest/gtest.h>

#include <vector>

#include "drawing_fixtures.h"
#include "plot/traces.h"

using namespace drawing_test;

namespace {

// World (wx, wy) lands on screen (wx + 10, 110 - wy); the panel runs from 10 to 110 both ways.
const box panel = {110, 10, 110, 10};
const box world = {100, 0, 100, 0};

trace_spec shown_trace(std::vector<float> x, std::vector<float> y)
{
    return trace_spec{1, 1, std::move(x), std::move(y), {}};
}

TEST(Traces, InsideUpToHalfAPixelBeyondEachEdge)
{
    const struct {
        float wx, wy;
        bool inside;
    } cases[] = {
        {100.5f, 50, true},  {100.51f, 50, false},  // right edge at column 110
        {-0.5f, 50, true},   {-0.51f, 50, false},   // left edge at column 10
        {50, 100.5f, true},  {50, 100.51f, false},  // top edge at row 10
        {50, -0.5f, true},   {50, -0.51f, false},   // bottom edge at row 110
    };
    for (const auto& c : cases) {
        fresh_screen();
        show_squares = 0;
        plot_fixture fixture("T", panel, world, {shown_trace({50, c.wx}, {50, c.wy})});
        plt_draw_traces(fixture.get());
        // The dot at the first point, then the line to the second only if it is inside.
        EXPECT_EQ(graphics_counts().lineto, c.inside ? 2 : 1) << c.wx << ", " << c.wy;
        EXPECT_EQ(graphics_counts().moveto, 1);
    }
}

TEST(Traces, AnOutsidePointBreaksTheLineWhole)
{
    fresh_screen();
    show_squares = 0;
    plot_fixture fixture("T", panel, world, {shown_trace({20, 50, 80}, {50, 500, 50})});
    plt_draw_traces(fixture.get());
    EXPECT_EQ(graphics_counts().moveto, 2);
    EXPECT_EQ(pixel(30, 60), 15);
    EXPECT_EQ(pixel(90, 60), 15);
    EXPECT_EQ(count_set_screen(), 2);  // no part of the lines to the outside point
}

TEST(Traces, LoneInsidePointShowsAsAPixelOrItsSquare)
{
    for (std::int16_t squares : {0, 1}) {
        fresh_screen();
        show_squares = squares;
        plot_fixture fixture("T", panel, world, {shown_trace({-50, 40, 150}, {50, 50, 50})});
        plt_draw_traces(fixture.get());
        EXPECT_EQ(pixel(50, 60), 15);
        EXPECT_EQ(count_set(49, 59, 51, 61), squares ? 9 : 1);
        EXPECT_EQ(count_set_screen(), squares ? 9 : 1);
        EXPECT_EQ(graphics_counts().lineto, squares ? 9 : 1);
    }
}

TEST(Traces, ConnectedPointsMakeTwoLineCallsOrTenWithSquares)
{
    for (std::int16_t squares : {0, 1}) {
        fresh_screen();
        show_squares = squares;
        plot_fixture fixture("T", panel, world, {shown_trace({20, 40, 60}, {50, 60, 50})});
        plt_draw_traces(fixture.get());
        // Every further point makes 2 line calls (10 with squares); without
        // squares its second, zero-length one is the pen's repeat and goes no further.
        EXPECT_EQ(graphics_counts().lineto, squares ? 9 + 10 + 10 : 1 + 1 + 1);
        EXPECT_EQ(pixel(40, 55), 15);  // on the line from (30, 60) to (50, 50)
    }
}

TEST(Traces, SquaresAreCutBackAtTheEdges)
{
    const struct {
        float wx, wy;
        int left, top, right, bottom;  // the square's pixels on screen
    } cases[] = {
        {0, 50, 10, 59, 11, 61},     // on the left edge
        {100, 50, 109, 59, 110, 61}, // on the right edge
        {50, 100, 59, 10, 61, 11},   // on the top edge
        {0, 0, 10, 109, 11, 110},    // in the bottom left corner
    };
    for (const auto& c : cases) {
        fresh_screen();
        plot_fixture fixture("T", panel, world, {shown_trace({c.wx}, {c.wy})});
        plt_draw_traces(fixture.get());
        const int area = (c.right - c.left + 1) * (c.bottom - c.top + 1);
        EXPECT_EQ(count_set(c.left, c.top, c.right, c.bottom), area) << c.wx << ", " << c.wy;
        EXPECT_EQ(count_set_screen(), area);
    }
}

TEST(Traces, ColoursCycleOverShownTracesOnly)
{
    fresh_screen();
    show_squares = 0;
    std::vector<trace_spec> traces;
    traces.push_back(shown_trace({0}, {0}));                 // shown 0: white
    traces.push_back(trace_spec{2, 0, {1}, {0}, {}});        // hidden: not drawn, no colour used
    traces.push_back(shown_trace({}, {}));                   // shown 1, no points: blue unused
    for (int i = 2; i <= 15; ++i)                            // shown 2 to 15
        traces.push_back(shown_trace({float(2 * i)}, {0}));
    plot_fixture fixture("T", panel, world, std::move(traces));
    plt_set_colour(6);
    plt_draw_traces(fixture.get());
    EXPECT_EQ(getcolor(), 6);
    EXPECT_EQ(pixel(10, 110), 15);
    EXPECT_EQ(pixel(11, 110), 0);
    for (int i = 2; i <= 15; ++i)
        EXPECT_EQ(pixel(10 + 2 * i, 110), trace_colour_table[i % 14]) << "shown trace " << i;
    EXPECT_EQ(pixel(10 + 2 * 14, 110), 15);  // the fifteenth shown trace is white again
}

TEST(Traces, MonoKeepsTheColourInForce)
{
    fresh_screen();
    mono = 1;
    show_squares = 0;
    plot_fixture fixture("T", panel, world,
                         {shown_trace({10}, {10}), shown_trace({20}, {10}), shown_trace({30}, {10})});
    plt_set_colour(9);
    plt_draw_traces(fixture.get());
    EXPECT_EQ(count_colour(10, 10, 110, 110, 9), 3);
    EXPECT_EQ(getcolor(), 9);
}

TEST(Traces, NoShownTraceDrawsNothing)
{
    fresh_screen();
    plot_fixture fixture("T", panel, world, {trace_spec{1, 0, {10, 20}, {10, 20}, {}}});
    plt_set_colour(3);
    plt_draw_traces(fixture.get());
    EXPECT_EQ(count_set_screen(), 0);
    EXPECT_EQ(graphics_counts().lineto, 0);
    EXPECT_EQ(getcolor(), 3);
}

}  // namespace
