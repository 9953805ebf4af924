// World-to-screen map, pixel rounding, the pen's zero-length line rule,
// filled boxes and the clearing of one panel.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "drawing_fixtures.h"
#include "plot/primitives.h"

using namespace drawing_test;

namespace {

TEST(BoxMap, PutsTheWorldBoxOnThePanel)
{
    const box screen = {629, 50, 200, 13};
    const box world = {100, 0, 5, -5};
    const box_map map = plt_box_map(screen, world);
    EXPECT_FLOAT_EQ(map.x_from_x, 5.79f);
    EXPECT_EQ(map.x_from_y, 0.0f);
    EXPECT_EQ(map.y_from_x, 0.0f);
    EXPECT_FLOAT_EQ(map.y_from_y, -18.7f);
    auto screen_x = [&](float wx) { return float(double(map.x_from_x) * wx + map.x_offset); };
    auto screen_y = [&](float wy) { return float(double(map.y_from_y) * wy + map.y_offset); };
    EXPECT_FLOAT_EQ(screen_x(0), 50.0f);
    EXPECT_FLOAT_EQ(screen_y(-5), 200.0f);
    EXPECT_FLOAT_EQ(screen_x(100), 629.0f);
    EXPECT_FLOAT_EQ(screen_y(5), 13.0f);
    // The middle lands on the half pixel only because the coefficients are
    // 32-bit floats; the pen then takes it up to (340, 107).
    EXPECT_EQ(screen_x(50), 339.5f);
    EXPECT_EQ(screen_y(0), 106.5f);
    fresh_screen();
    plt_move_to(screen_x(50), screen_y(0));
    EXPECT_EQ(pen.pen_x, 340);
    EXPECT_EQ(pen.pen_y, 107);
    EXPECT_TRUE(position_is(340, 107));
}

TEST(PixelRounding, TakesTheIntegerPartOfHalfUp)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float v;
        std::int16_t pixel;
    } cases[] = {
        {10.49f, 10}, {20.5f, 21}, {0.0f, 0}, {-0.5f, 0}, {-0.7f, 0}, {-1.7f, -1}, {-2.5f, -2},
        {639.4f, 639}, {32766.6f, 32767},
        // Beyond the 16-bit range the pixel stays at the range's ends; NaN gives 0.
        {1e9f, 32767}, {-1e9f, -32768}, {inf, 32767}, {-inf, -32768},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plt_pixel(c.v), c.pixel) << c.v;
    EXPECT_EQ(plt_text_pixel(-0.7), 0);
    EXPECT_EQ(plt_text_pixel(12.99), 12);
    EXPECT_EQ(plt_text_pixel(-1e30), -32768);
}

struct pen_step {
    bool move;   // a move, else a line
    float x, y;
    bool drawn;  // for a line: whether it reaches the device
};

TEST(Pen, DrawsOnlyTheFirstZeroLengthLineSinceAMove)
{
    constexpr float a = 10.0f, b = 20.0f, c = 30.0f;
    const struct {
        std::vector<pen_step> steps;
        std::int16_t repeat;  // pen_repeat afterwards
    } cases[] = {
        {{{true, a, a, false}, {false, a, a, true}, {false, a, a, false}}, 1},
        {{{true, a, a, false}, {false, b, b, true}, {false, b, b, true}, {false, c, c, true}, {false, c, c, false}},
         1},
        {{{true, a, a, false}, {false, a, a, true}, {true, a, a, false}, {false, a, a, true}}, 1},
        {{{true, a, a, false}, {false, b, b, true}, {false, c, c, true}}, 0},
        // Points that round onto one pixel count as a zero-length line.
        {{{true, a, a, false}, {false, a + 0.3f, a - 0.4f, true}, {false, a - 0.2f, a, false}}, 1},
    };
    for (const auto& c : cases) {
        fresh_screen();
        // Each step in a colour of its own: a line that reaches the device
        // sets the pixel it ends on in that colour, one that does not leaves it.
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const pen_step& step = c.steps[i];
            const int before = pixel(plt_pixel(step.x), plt_pixel(step.y));
            const int colour = static_cast<int>(i) + 1;
            plt_set_colour(static_cast<std::int16_t>(colour));
            step.move ? plt_move_to(step.x, step.y) : plt_line_to(step.x, step.y);
            EXPECT_EQ(pixel(pen.pen_x, pen.pen_y), step.drawn ? colour : before)
                << c.steps.size() << " steps, step " << i;
        }
        EXPECT_EQ(pen.pen_repeat, c.repeat);
        EXPECT_TRUE(position_is(pen.pen_x, pen.pen_y));
    }
    // The single zero-length line sets the pixel under the pen.
    fresh_screen();
    plt_move_to(a, b);
    plt_line_to(a, b);
    EXPECT_EQ(pixel(10, 20), 15);
    EXPECT_EQ(count_set_screen(), 1);
}

TEST(Pen, FarOffScreenPointsAreSafe)
{
    fresh_screen();
    plt_move_to(100, 100);
    plt_line_to(1e30f, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(pen.pen_x, 32767);
    EXPECT_EQ(pen.pen_y, 0);
    EXPECT_EQ(pixel(100, 100), 15);
}

TEST(FillBox, FillsInTheFillColourOutlinedInTheDrawingColour)
{
    fresh_screen();
    plt_set_colour(14);
    plt_fill_box(pixel_box{40, 20, 30, 10}, 4);
    EXPECT_EQ(pixel(30, 20), 4);                            // inside
    EXPECT_EQ(count_colour(21, 11, 39, 29, 4), 19 * 19);    // the whole inside
    EXPECT_EQ(count_colour(20, 10, 40, 30, 14), 4 * 20);    // the outline
    EXPECT_EQ(count_set_screen(), 21 * 21);                 // nothing beyond it
    EXPECT_EQ(getcolor(), 14);
}

TEST(ClearPanel, ClearsPanelRimAndLegendStripKeepsTheRestAndColour)
{
    fresh_screen();
    plot_fixture fixture("A.DAT", box{629, 53, 436, 16}, box{1, 0, 1, 0}, {});
    // Paint everything, then clear: only the panel with its rim of 4 pixels
    // and the legend strip go black.
    plt_set_colour(9);
    plt_fill_box(pixel_box{639, 0, 479, 0}, 9);
    plt_set_colour(12);
    plt_clear_panel(fixture.get());
    EXPECT_EQ(getcolor(), 12);
    EXPECT_EQ(count_colour(49, 12, 633, 440, 0), 585 * 429);  // the panel, edges and rim
    EXPECT_EQ(count_colour(53, 3, 638, 11, 0), 586 * 9);      // legend rows 3 to 11
    EXPECT_EQ(count_colour(0, 0, 639, 479, 0), 585 * 429 + 586 * 9);
    // Tick labels left of the rim, the time labels below it, the screen's last column.
    EXPECT_EQ(pixel(48, 200), 9);
    EXPECT_EQ(pixel(100, 2), 9);
    EXPECT_EQ(pixel(100, 441), 9);
    EXPECT_EQ(pixel(634, 200), 9);
    EXPECT_EQ(pixel(639, 5), 9);
}

TEST(TextWidth, EightPixelsACharacter)
{
    EXPECT_EQ(plt_text_width(""), 0);
    EXPECT_EQ(plt_text_width("A.DAT"), 40);
    EXPECT_EQ(plt_text_width("123.42"), 48);
}

}  // namespace

namespace {

// Fills along the rows and columns take a way of their own; the same corners
// with the first one repeated at the end (a closing side of no length) take
// the general polygon fill, and both set the same pixels.
TEST(FillBox, RectanglesFillAsTheGeneralPolygonFill)
{
    std::mt19937 random(640);
    auto coordinate = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 400; ++round) {
        const int a = coordinate(-50, 700), b = round % 7 == 0 ? a : coordinate(-50, 700);
        const int c = coordinate(-50, 530), d = round % 5 == 0 ? c : coordinate(-50, 530);
        // Corners along a row first, or along a column first.
        const int corners[2][10] = {{a, c, b, c, b, d, a, d, a, c}, {a, c, a, d, b, d, b, c, a, c}};
        const int* chosen = corners[round % 2];
        auto filled = [&](int point_count) {
            fresh_screen();
            plt_set_colour(14);
            setfillstyle(SOLID_FILL, 3);
            fillpoly(point_count, chosen);
            return screen_now();
        };
        const std::vector<std::uint8_t> general = filled(5);
        const std::vector<std::uint8_t> rectangle = filled(4);
        EXPECT_TRUE(rectangle == general) << a << " " << b << " " << c << " " << d;
    }
}

}  // namespace
