// Trace polylines: the half-pixel inside test, lines broken at outside
// points, point squares cut back at the edges, colours and mono.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "drawing_fixtures.h"
#include "plot/traces.h"

using namespace drawing_test;

namespace {

// World (wx, wy) lands on screen (wx + 10, 110 - wy); the panel runs from 10 to 110 both ways.
const box panel = {110, 10, 110, 10};
const box world = {100, 0, 100, 0};

trace_setup shown_trace(std::vector<float> x, std::vector<float> y)
{
    return trace_setup{1, 1, std::move(x), std::move(y), {}};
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
        EXPECT_EQ(pixel(60, 60), 15);
        EXPECT_EQ(count_set_screen() > 1, c.inside) << c.wx << ", " << c.wy;
    }
}

TEST(Traces, AnOutsidePointBreaksTheLineWhole)
{
    // A NaN value (the mean of infinities of both signs) has no place: it breaks the line too.
    for (float middle : {500.0f, -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()}) {
        fresh_screen();
        show_squares = 0;
        plot_fixture fixture("T", panel, world, {shown_trace({20, 50, 80}, {50, middle, 50})});
        plt_draw_traces(fixture.get());
        EXPECT_EQ(pixel(30, 60), 15);
        EXPECT_EQ(pixel(90, 60), 15);
        EXPECT_EQ(count_set_screen(), 2) << middle;  // no part of the lines to the outside point
    }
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
    }
}

TEST(Traces, ConnectedPointsAreJoinedWithOrWithoutSquares)
{
    for (std::int16_t squares : {0, 1}) {
        fresh_screen();
        show_squares = squares;
        plot_fixture fixture("T", panel, world, {shown_trace({20, 40, 60}, {50, 60, 50})});
        plt_draw_traces(fixture.get());
        // Two lines of 21 pixels from (30, 60) over (50, 50) to (70, 60),
        // sharing their middle end; with squares, 3 x 3 around each point,
        // which take in 2, 3 and 2 pixels of the lines.
        EXPECT_EQ(pixel(40, 55), 15);
        EXPECT_EQ(pixel(60, 55), 15);
        EXPECT_EQ(count_set(29, 59, 31, 61), squares ? 9 : 2);
        EXPECT_EQ(count_set_screen(), squares ? 41 + 3 * 9 - 7 : 41);
    }
}

TEST(Traces, SquaresAreCutBackAtTheEdges)
{
    const struct {
        float wx, wy;
        int left, top, right, bottom;  // the square's pixels on screen
        std::int16_t repeat;           // pen_repeat: a corner on the point made a zero-length line
    } cases[] = {
        {0, 50, 10, 59, 11, 61, 0},      // on the left edge
        {100, 50, 109, 59, 110, 61, 0},  // on the right edge
        {50, 100, 59, 10, 61, 11, 0},    // on the top edge
        {0, 0, 10, 109, 11, 110, 1},     // in the bottom left corner: the first side starts there
        {100, 100, 109, 10, 110, 11, 1}, // in the top right corner: the closing line ends there
    };
    for (const auto& c : cases) {
        fresh_screen();
        plot_fixture fixture("T", panel, world, {shown_trace({c.wx}, {c.wy})});
        plt_draw_traces(fixture.get());
        const int area = (c.right - c.left + 1) * (c.bottom - c.top + 1);
        EXPECT_EQ(count_set(c.left, c.top, c.right, c.bottom), area) << c.wx << ", " << c.wy;
        EXPECT_EQ(count_set_screen(), area);
        EXPECT_EQ(pen.pen_repeat, c.repeat) << c.wx << ", " << c.wy;
    }
}

// The point square and polyline exactly as written out, every point with its
// ten line calls (two without squares): the reference for the drawing that
// passes over repeats.
void draw_trace_point_by_point(const trace_header& trace, const box& s, const box_map& map,
                               bool squares = true, int gap = 0)
{
    bool pen_down = false;
    for (int i = 0; i < trace.point_count; ++i) {
        if (gap > 0 && i > 0 && std::fabs(double(trace.x[i]) - trace.x[i - 1]) > gap)
            pen_down = false;
        const float sx = float(double(map.x_from_x) * trace.x[i] + double(map.x_from_y) * trace.y[i] +
                               map.x_offset);
        const float sy = float(double(map.y_from_x) * trace.x[i] + double(map.y_from_y) * trace.y[i] +
                               map.y_offset);
        // A NaN coordinate counts as outside, as in the drawing.
        if (!(double(sx) - 0.5 <= s.x_max && double(sx) + 0.5 >= s.x_min && double(sy) - 0.5 <= s.y_max &&
              double(sy) + 0.5 >= s.y_min)) {
            pen_down = false;
            continue;
        }
        pen_down ? plt_line_to(sx, sy) : plt_move_to(sx, sy);
        pen_down = true;
        if (!squares) {
            plt_line_to(sx, sy);
            continue;
        }
        float right = float(double(sx) + 1), left = float(double(sx) - 1);
        float lower = float(double(sy) + 1), upper = float(double(sy) - 1);
        if (double(right) + 0.5 > s.x_max) right = s.x_max;
        if (double(left) - 0.5 < s.x_min) left = s.x_min;
        if (double(lower) + 0.5 > s.y_max) lower = s.y_max;
        if (double(upper) - 0.5 < s.y_min) upper = s.y_min;
        const float corners[8][2] = {{left, lower}, {right, lower}, {right, upper}, {left, upper},
                                     {left, lower}, {right, lower}, {left, upper}, {right, upper}};
        for (const auto& corner : corners)
            plt_line_to(corner[0], corner[1]);
        plt_line_to(sx, sy);
    }
}

TEST(Traces, DenseTracesWithSquaresDrawEveryPixelOfThePointByPointDrawing)
{
    struct scene {
        box panel, world;
        std::vector<float> x, y;
    };
    std::vector<scene> scenes;
    // Many points to a pixel, wandering over all four edges and out, on a
    // panel whose edges are not whole world units.
    scenes.push_back({box{311, 17, 97, 13}, world, {}, {}});
    for (int k = 0; k < 20000; ++k) {
        scenes[0].x.push_back(float(k) / 200.0f);
        scenes[0].y.push_back(float(50 + 56 * std::sin(k / 900.0) + 3 * std::sin(k / 7.0)));
    }
    // A point on row 59, eight on the line between rows 59 and 60 (distance
    // 50.5, screen y 59.5), which is row 60's, and one on row 59 again: the
    // eight, passed over as a block, are still told from those on row 59.
    scenes.push_back({box{600, 0, 110, 10}, box{600, 0, 100, 0}, {100.0f}, {51.0f}});
    for (int k = 1; k <= 9; ++k) {
        scenes.back().x.push_back(100.0f + 0.03f * float(k));
        scenes.back().y.push_back(k < 9 ? 50.5f : 51.0f);
    }
    // Two points on pixel 511 whose right corners differ: just below 511.5
    // the float sum with 1 rounds up to 512.5, which is pixel 513.
    const float below_half = std::nextafter(511.5f, 0.0f);
    scenes.push_back({box{600, 0, 110, 10}, box{600, 0, 100, 0}, {511.2f, below_half, 511.3f},
                      {50, 50, 50}});
    for (const scene& c : scenes) {
        plot_fixture fixture("T", c.panel, c.world, {shown_trace(c.x, c.y)});
        fresh_screen();
        draw_trace_point_by_point(fixture.headers[0], c.panel, plt_box_map(c.panel, c.world));
        const std::vector<std::uint8_t> expected = screen_now();
        const pen_state expected_pen = pen;
        fresh_screen();
        plt_draw_traces(fixture.get());
        const std::vector<std::uint8_t> drawn = screen_now();
        EXPECT_TRUE(drawn == expected) << c.x.size() << " points";
        EXPECT_EQ(pen.pen_x, expected_pen.pen_x);
        EXPECT_EQ(pen.pen_y, expected_pen.pen_y);
        EXPECT_EQ(pen.pen_repeat, expected_pen.pen_repeat);
    }
    EXPECT_EQ(pixel(513, 59), 15);  // the last scene's
}

// Runs on column 255 and rows 127 and 255, each just below a power of two,
// with the one float there whose square reaches a pixel further, among
// points whose squares do not: screen x is world x, screen y is 300 less
// world y. Against the point-by-point drawing, pixels and pen alike.
TEST(Traces, RunsBelowAPowerOfTwoDrawEveryPixelOfThePointByPointDrawing)
{
    const box panel = {600, 0, 300, 10}, world = {600, 0, 290, 0};
    const float run_x[] = {255.2f, 255.4f, std::nextafter(255.5f, 0.0f), 255.3f, 254.6f};
    const float run_y[] = {127.2f, 127.4f, std::nextafter(127.5f, 0.0f), 255.1f, std::nextafter(255.5f, 0.0f), 255.3f};
    std::vector<float> x, y;
    for (int k = 0; k < 300; ++k) {
        x.push_back(run_x[k / 3 % 5]);
        y.push_back(300.0f - run_y[k / 4 % 6]);
    }
    plot_fixture fixture("T", panel, world, {shown_trace(x, y)});
    fresh_screen();
    draw_trace_point_by_point(fixture.headers[0], panel, plt_box_map(panel, world));
    const std::vector<std::uint8_t> expected = screen_now();
    const pen_state expected_pen = pen;
    fresh_screen();
    plt_draw_traces(fixture.get());
    EXPECT_TRUE(screen_now() == expected);
    EXPECT_EQ(pen.pen_x, expected_pen.pen_x);
    EXPECT_EQ(pen.pen_y, expected_pen.pen_y);
    EXPECT_EQ(pen.pen_repeat, expected_pen.pen_repeat);
    EXPECT_EQ(pixel(255, 257), 15);  // row 257: the square of the float just short of row 255's half pixel
}

// Random panels and wandering traces, drawn with and without squares, against
// the point-by-point drawing: pixels and pen alike. The panels have whole,
// fractional, negative and far-off edges and sit near pixels 256 and 512,
// some over world values around zero;
// the traces dwell on pixels, step to their neighbours, touch the half
// pixels where rounding turns, leave the panel and hold NaN, infinite and
// huge values in either coordinate; drawn with -GAP too.
TEST(Traces, RandomTracesDrawEveryPixelOfThePointByPointDrawing)
{
    std::mt19937 random(1994);
    auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    auto chance = [&](double p) { return uniform(0, 1) < p; };
    for (int scene = 0; scene < 300; ++scene) {
        float x_min = float(std::floor(uniform(-40, 600)));
        float y_min = float(std::floor(uniform(-40, 470)));
        float width = float(std::floor(uniform(0, 120)));
        float height = float(std::floor(uniform(-3, 120)));  // a few upside down
        switch (scene % 5) {
        case 1:  // across the pixels next to 256 and 512
            x_min = float(std::floor(uniform(200, 500)));
            width = 80;
            break;
        case 2:  // edges between pixels
            x_min += float(uniform(0, 1));
            width += float(uniform(0, 1));
            height += float(uniform(0, 1));
            break;
        case 3:  // far beyond the screen and the 16-bit range
            x_min = chance(0.5) ? 32700.0f : -1e6f;
            y_min = chance(0.5) ? 40000.0f : 100.0f;
            break;
        default:
            break;
        }
        const box panel = {x_min + width, x_min, y_min + height, y_min};
        // The world box equals the panel, flipped: world x is screen x.
        box world = {panel.x_max, panel.x_min, std::max(panel.y_max, panel.y_min) + 1,
                     std::min(panel.y_max, panel.y_min)};
        std::vector<float> x, y;
        double wx = panel.x_min + uniform(0, width), wy = world.y_min + uniform(0, height);
        for (int k = 0; k < 3000; ++k) {
            const double turn = uniform(0, 1);
            if (turn < 0.6) {  // dwell on a pixel or creep along
                wx += uniform(-0.3, 0.3);
                wy += uniform(-0.3, 0.3);
            } else if (turn < 0.85) {  // step to a neighbour or two
                wx += std::floor(uniform(-2, 3));
                wy += std::floor(uniform(-2, 3));
            } else if (turn < 0.95) {  // onto a half pixel, or just short of it
                wx = std::floor(wx) + 0.5;
                if (chance(0.5))
                    wx = std::nextafter(float(wx), chance(0.5) ? 0.0f : 1e9f);
            } else if (turn < 0.98) {  // anywhere, mostly outside
                wx = panel.x_min + uniform(-20, width + 20);
                wy = world.y_min + uniform(-20, height + 20);
            } else {  // a value with no place on the screen, in time or distance
                const float infinity = std::numeric_limits<float>::infinity();
                const float odd[] = {std::numeric_limits<float>::quiet_NaN(), infinity, -infinity, 3e38f, -1e20f};
                const float v = odd[random() % 5];
                const bool in_time = chance(0.5);
                x.push_back(in_time ? v : float(wx));
                y.push_back(in_time ? float(wy) : v);
                continue;
            }
            x.push_back(float(wx));
            y.push_back(float(wy));
        }
        // Around zero, where the floats lie densest, on a half-pixel line:
        // many a time or distance there falls on one screen coordinate.
        if (scene % 5 == 4) {
            const float x_centre = std::floor(panel.x_min + width / 2) + 0.5f;
            const float y_centre = std::floor(world.y_min + height / 2) + 0.5f;
            for (float& v : x)
                v -= x_centre;
            for (float& v : y)
                v -= y_centre;
            world = box{world.x_max - x_centre, world.x_min - x_centre, world.y_max - y_centre, world.y_min - y_centre};
        }
        plot_fixture fixture("T", panel, world, {shown_trace(x, y)});
        // With -GAP 2 the walk's longer steps break the line.
        for (const auto& [squares, gap] : {std::pair<std::int16_t, int>{0, 0}, {1, 0}, {0, 2}, {1, 2}}) {
            fresh_screen();
            draw_trace_point_by_point(fixture.headers[0], panel, plt_box_map(panel, world), squares == 1, gap);
            const std::vector<std::uint8_t> expected = screen_now();
            const pen_state expected_pen = pen;
            fresh_screen();
            show_squares = squares;
            gap_epochs = std::int16_t(gap);
            plt_draw_traces(fixture.get());
            const std::vector<std::uint8_t> drawn = screen_now();
            EXPECT_TRUE(drawn == expected) << "scene " << scene << ", squares " << squares << ", gap " << gap;
            EXPECT_EQ(pen.pen_x, expected_pen.pen_x) << "scene " << scene;
            EXPECT_EQ(pen.pen_y, expected_pen.pen_y) << "scene " << scene;
            EXPECT_EQ(pen.pen_repeat, expected_pen.pen_repeat) << "scene " << scene;
        }
    }
}

TEST(Traces, GapBreaksTheLineBetweenTwoPasses)
{
    // Two passes of one epoch steps, 40 epochs apart, on row 60: with -GAP
    // below 40 no pixel joins them; at 40 or off the line runs across.
    std::vector<float> x, y;
    for (int k = 10; k <= 30; ++k) {
        x.push_back(float(k));
        y.push_back(50);
    }
    for (int k = 70; k <= 90; ++k) {
        x.push_back(float(k));
        y.push_back(50);
    }
    const struct {
        std::int16_t gap;
        bool joined;
    } cases[] = {{0, true}, {39, false}, {1, false}, {40, true}};
    // Whole edges and edges between pixels, which the drawing takes different ways.
    for (const box& edges : {panel, box{110.5f, 10, 110, 10.25f}})
        for (const auto& c : cases)
            for (std::int16_t squares : {0, 1}) {
                fresh_screen();
                gap_epochs = c.gap;
                show_squares = squares;
                plot_fixture fixture("T", edges, world, {shown_trace(x, y)});
                plt_draw_traces(fixture.get());
                const box_map map = plt_box_map(edges, world);
                const int row = plt_pixel(float(double(map.y_from_y) * 50 + map.y_offset));
                const int last = plt_pixel(float(double(map.x_from_x) * 30 + map.x_offset));
                const int first = plt_pixel(float(double(map.x_from_x) * 70 + map.x_offset));
                // Between the squares of the passes' facing ends.
                EXPECT_EQ(count_set(last + 2, 0, first - 2, screen_height - 1), c.joined ? first - last - 3 : 0)
                    << c.gap << " " << squares << " " << edges.x_max;
                // Every point keeps its square: the second pass's first point
                // too; without squares the line reaches it from the left.
                EXPECT_EQ(count_set(first - 1, row - 1, first + 1, row + 1), squares ? 9 : c.joined ? 3 : 2)
                    << c.gap << " " << squares;
            }
    gap_epochs = 0;
}

TEST(Traces, GapsInRunsOnOnePixelBreakTheLineAsPointByPoint)
{
    // Epochs in steps of 1 and now and then 37, some 180 to a column: runs
    // of points on one pixel hold breaks, and the pixels and the pen come
    // out as in the point-by-point drawing.
    std::mt19937 random(1111);
    std::vector<float> x, y;
    double epoch = 0;
    for (int k = 0; k < 4000; ++k) {
        epoch += std::uniform_int_distribution<int>(0, 9)(random) == 0 ? 37 : 1;
        x.push_back(float(epoch));
        y.push_back(float(50 + 30 * std::sin(k / 300.0)));
    }
    const box wide = {float(std::ceil(epoch)), 0, 100, 0};
    // And a trace that ends with a break on the pixel its run stands on:
    // a hundredth of the time range to a column, so b lies on column 30.
    const float b = 0.2f * wide.x_max;
    const std::vector<float> end_x = {b, b + 1, b + 2, b + 0.004f * wide.x_max}, end_y(4, 50.0f);
    for (const auto& [xs, ys] : {std::pair{x, y}, std::pair{end_x, end_y}}) {
        plot_fixture fixture("T", panel, wide, {shown_trace(xs, ys)});
        for (std::int16_t squares : {0, 1})
            for (std::int16_t gap : {0, 5, 36, 40}) {
                fresh_screen();
                draw_trace_point_by_point(fixture.headers[0], panel, plt_box_map(panel, wide), squares == 1, gap);
                const std::vector<std::uint8_t> expected = screen_now();
                const pen_state expected_pen = pen;
                fresh_screen();
                show_squares = squares;
                gap_epochs = gap;
                plt_draw_traces(fixture.get());
                EXPECT_TRUE(std::equal(expected.begin(), expected.end(), graphics_framebuffer()))
                    << xs.size() << " points, gap " << gap << ", squares " << squares;
                EXPECT_EQ(pen.pen_repeat, expected_pen.pen_repeat)
                    << xs.size() << " points, gap " << gap << ", squares " << squares;
            }
    }
    gap_epochs = 0;
}

TEST(Traces, ColoursCycleOverShownTracesOnly)
{
    fresh_screen();
    show_squares = 0;
    std::vector<trace_setup> traces;
    traces.push_back(shown_trace({0}, {0}));                 // shown 0: white
    traces.push_back(trace_setup{2, 0, {1}, {0}, {}});        // hidden: not drawn, no colour used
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
    plot_fixture fixture("T", panel, world, {trace_setup{1, 0, {10, 20}, {10, 20}, {}}});
    plt_set_colour(3);
    plt_draw_traces(fixture.get());
    EXPECT_EQ(count_set_screen(), 0);
    EXPECT_EQ(getcolor(), 3);
}

}  // namespace
