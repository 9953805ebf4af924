// The graphics device: Bresenham lines with both ends, the polygon fill and
// its outline, text placed by its top left corner, clipping at every edge of
// the screen, the start in off-screen mode and the call counters.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "device_position.h"
#include "platform/font8x8.h"
#include "platform/graphics.h"

namespace {

using pixel = std::pair<int, int>;  // x, y

// Every pixel of the screen that is not colour 0.
std::set<pixel> set_pixels()
{
    std::set<pixel> found;
    const std::uint8_t* framebuffer = graphics_framebuffer();
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            if (framebuffer[y * screen_width + x] != 0)
                found.insert({x, y});
    return found;
}

std::set<pixel> line_pixels(int x0, int y0, int x1, int y1)
{
    graphics_reset();
    moveto(x0, y0);
    lineto(x1, y1);
    return set_pixels();
}

// Pixels that differ from what expected(x, y) says, as "x,y=colour" texts.
std::vector<std::string> differences(const std::function<int(int, int)>& expected)
{
    std::vector<std::string> wrong;
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
            const int colour = graphics_framebuffer()[y * screen_width + x];
            if (colour != expected(x, y) && wrong.size() < 10)
                wrong.push_back(std::to_string(x) + "," + std::to_string(y) + "=" +
                                std::to_string(colour));
        }
    return wrong;
}

// A line 5 across and 2 down from (10, 10): with an odd long side no pixel
// is a tie, so the pixels are those nearest the true line in either direction.
const std::vector<pixel> shallow_steps = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}};

struct octant {
    const char* name;
    int sign_x, sign_y;  // direction of each axis
    bool steep;          // the long side runs down the rows
};

TEST(GraphicsLines, EveryOctantGivesTheNearestPixelsWithBothEnds)
{
    const octant octants[] = {
        {"east-south-east", 1, 1, false},  {"south-south-east", 1, 1, true},
        {"south-south-west", -1, 1, true}, {"west-south-west", -1, 1, false},
        {"west-north-west", -1, -1, false}, {"north-north-west", -1, -1, true},
        {"north-north-east", 1, -1, true}, {"east-north-east", 1, -1, false},
    };
    for (const octant& o : octants) {
        std::set<pixel> expected;
        for (auto [along, across] : shallow_steps) {
            const int dx = o.steep ? across : along;
            const int dy = o.steep ? along : across;
            expected.insert({10 + o.sign_x * dx, 10 + o.sign_y * dy});
        }
        const int x1 = 10 + o.sign_x * (o.steep ? 2 : 5);
        const int y1 = 10 + o.sign_y * (o.steep ? 5 : 2);
        EXPECT_EQ(line_pixels(10, 10, x1, y1), expected) << o.name;
        EXPECT_EQ(line_pixels(x1, y1, 10, 10), expected) << o.name << " drawn backwards";
        EXPECT_TRUE(position_is(10, 10)) << o.name;
    }
}

TEST(GraphicsLines, StraightLinesAndASinglePixel)
{
    const struct {
        int x0, y0, x1, y1;
        std::set<pixel> expected;
    } cases[] = {
        {5, 7, 8, 7, {{5, 7}, {6, 7}, {7, 7}, {8, 7}}},
        {5, 7, 5, 4, {{5, 7}, {5, 6}, {5, 5}, {5, 4}}},
        {5, 7, 8, 4, {{5, 7}, {6, 6}, {7, 5}, {8, 4}}},
        {5, 7, 5, 7, {{5, 7}}},  // a line to the current position
        {0, 0, 0, 0, {{0, 0}}},
        {639, 479, 639, 479, {{639, 479}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(line_pixels(c.x0, c.y0, c.x1, c.y1), c.expected)
            << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
}

// The step-by-step line written out, both ends set: the reference for the
// device's direct way with short lines.
std::set<pixel> stepped_line(int x0, int y0, int x1, int y1)
{
    std::set<pixel> line;
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int step_x = x0 < x1 ? 1 : -1, step_y = y0 < y1 ? 1 : -1;
    for (int error = dx + dy;;) {
        line.insert({x0, y0});
        if (x0 == x1 && y0 == y1)
            return line;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += step_x;
        }
        if (twice <= dx) {
            error += dx;
            y0 += step_y;
        }
    }
}

// Adds the pixels of a line that lie on the screen.
void add_on_screen(std::set<pixel>& pixels, const std::set<pixel>& line)
{
    for (const pixel& p : line)
        if (p.first >= 0 && p.first < screen_width && p.second >= 0 && p.second < screen_height)
            pixels.insert(p);
}

// Every line up to three pixels either way, from the middle of the screen and
// from its corners, where part of them runs off: alone, and one after another.
TEST(GraphicsLines, ShortLinesAndPathsSetTheStepByStepPixels)
{
    for (auto [x0, y0] : {pixel{300, 200}, pixel{0, 0}, pixel{639, 479}, pixel{639, 0}}) {
        std::vector<int> path;
        std::set<pixel> expected_path = {{x0, y0}};
        int from_x = x0, from_y = y0;
        for (int dx = -3; dx <= 3; ++dx)
            for (int dy = -3; dy <= 3; ++dy) {
                std::set<pixel> expected;
                add_on_screen(expected, stepped_line(x0, y0, x0 + dx, y0 + dy));
                EXPECT_EQ(line_pixels(x0, y0, x0 + dx, y0 + dy), expected)
                    << x0 << "," << y0 << " by " << dx << "," << dy;
                // The line there and back.
                add_on_screen(expected, stepped_line(x0 + dx, y0 + dy, x0, y0));
                graphics_reset();
                moveto(x0, y0);
                lineto(x0 + dx, y0 + dy);
                lineto(x0, y0);
                EXPECT_EQ(set_pixels(), expected)
                    << x0 << "," << y0 << " there and back by " << dx << "," << dy;
                // The path hops from its last point to the next one.
                const int to_x = x0 + dx * (dx + dy) % 3, to_y = y0 + dy;
                add_on_screen(expected_path, stepped_line(from_x, from_y, to_x, to_y));
                path.insert(path.end(), {to_x, to_y});
                from_x = to_x;
                from_y = to_y;
            }
        graphics_reset();
        moveto(x0, y0);
        for (std::size_t i = 0; i < path.size(); i += 2)
            lineto(path[i], path[i + 1]);
        EXPECT_EQ(set_pixels(), expected_path) << x0 << "," << y0;
        // The position is the path's last point, also off the screen: a line
        // on from it starts there.
        lineto(x0, y0);
        add_on_screen(expected_path, stepped_line(from_x, from_y, x0, y0));
        EXPECT_EQ(set_pixels(), expected_path) << x0 << "," << y0 << " and back";
    }
}

// Long lines across the screen: one pixel per step of the long side, never
// more than half a pixel from the true line.
TEST(GraphicsLines, LongLinesStayWithinHalfAPixel)
{
    const int lines[][4] = {{0, 0, 639, 479}, {639, 3, 0, 400}, {17, 479, 600, 0}, {320, 0, 100, 479}};
    for (const auto& l : lines) {
        const std::set<pixel> drawn = line_pixels(l[0], l[1], l[2], l[3]);
        const bool steep = std::abs(l[3] - l[1]) > std::abs(l[2] - l[0]);
        const int length = steep ? std::abs(l[3] - l[1]) : std::abs(l[2] - l[0]);
        EXPECT_EQ(static_cast<int>(drawn.size()), length + 1);
        for (auto [x, y] : drawn) {
            const double along = steep ? y - l[1] : x - l[0];
            const double share = along / (steep ? l[3] - l[1] : l[2] - l[0]);
            const double ideal = steep ? l[0] + share * (l[2] - l[0]) : l[1] + share * (l[3] - l[1]);
            EXPECT_LE(std::abs((steep ? x : y) - ideal), 0.5) << x << "," << y;
        }
    }
}

TEST(GraphicsClipping, LinesRunningOffEachEdgeKeepTheirOnScreenPart)
{
    const struct {
        const char* edge;
        int x0, y0, x1, y1;
        int first_x, first_y, last_x, last_y;  // on-screen ends; -1: nothing set
    } cases[] = {
        {"left", -100, 50, 50, 50, 0, 50, 50, 50},
        {"right", 600, 20, 700, 20, 600, 20, 639, 20},
        {"top", 30, -50, 30, 10, 30, 0, 30, 10},
        {"bottom", 30, 470, 30, 600, 30, 470, 30, 479},
        {"top left corner", -10, -10, 10, 10, 0, 0, 10, 10},
        {"bottom right corner", 630, 470, 700, 540, 630, 470, 639, 479},
        {"across the screen", -32768, -32768, 32767, 32767, 0, 0, 479, 479},
        {"wholly left", -5, -5, -1, 300, -1, -1, -1, -1},
        {"wholly below", 0, 480, 639, 32767, -1, -1, -1, -1},
        {"wholly right", 640, 0, 32767, 479, -1, -1, -1, -1},
    };
    for (const auto& c : cases) {
        const std::set<pixel> drawn = line_pixels(c.x0, c.y0, c.x1, c.y1);
        if (c.first_x < 0) {
            EXPECT_TRUE(drawn.empty()) << c.edge;
            continue;
        }
        std::set<pixel> expected;
        const int steps = std::max(c.last_x - c.first_x, c.last_y - c.first_y);
        for (int i = 0; i <= steps; ++i)
            expected.insert({c.first_x + (c.last_x > c.first_x ? i : 0),
                             c.first_y + (c.last_y > c.first_y ? i : 0)});
        EXPECT_EQ(drawn, expected) << c.edge;
    }
}

// fillpoly fills in the fill colour and outlines in the drawing colour.
void fill(std::vector<int> corners, int fill_colour, int outline_colour)
{
    graphics_reset();
    setfillstyle(SOLID_FILL, fill_colour);
    setcolor(outline_colour);
    fillpoly(static_cast<int>(corners.size() / 2), corners.data());
}

TEST(GraphicsFill, InsideInFillColourEdgesInDrawingColour)
{
    const struct {
        const char* name;
        std::vector<int> corners;
        std::function<int(int, int)> expected;  // 4 inside, 14 on the outline
    } cases[] = {
        {"box", {10, 10, 20, 10, 20, 15, 10, 15},
         [](int x, int y) {
             if (x < 10 || x > 20 || y < 10 || y > 15)
                 return 0;
             return x == 10 || x == 20 || y == 10 || y == 15 ? 14 : 4;
         }},
        {"diamond", {50, 40, 60, 50, 50, 60, 40, 50},
         [](int x, int y) {
             const int distance = std::abs(x - 50) + std::abs(y - 50);
             return distance < 10 ? 4 : distance == 10 ? 14 : 0;
         }},
        {"off the top left", {-50, -50, 100, -50, 100, 30, -50, 30},
         [](int x, int y) {
             if (x > 100 || y > 30)
                 return 0;
             return x == 100 || y == 30 ? 14 : 4;
         }},
        {"off the bottom right", {600, 440, 700, 440, 700, 500, 600, 500},
         [](int x, int y) {
             if (x < 600 || y < 440)
                 return 0;
             return x == 600 || y == 440 ? 14 : 4;
         }},
        {"the whole screen and more", {-30000, -30000, 30000, -30000, 30000, 30000, -30000, 30000},
         [](int, int) { return 4; }},
        {"wholly off-screen", {-40, 10, -10, 10, -10, 30, -40, 30}, [](int, int) { return 0; }},
        // A square with a notch cut down from its top side, walls at columns
        // 120 and 140 and a pointed floor: rows through the notch cross the
        // outline four times, and the walls meet the floor at corners that the
        // rows pass through, each of which must count as one crossing.
        {"notched square",
         {100, 100, 120, 100, 120, 115, 130, 125, 140, 115, 140, 100, 160, 100, 160, 160, 100, 160},
         [](int x, int y) {
             if (x < 100 || x > 160 || y < 100 || y > 160)
                 return 0;
             const int floor = x > 120 && x < 140 ? 125 - std::abs(x - 130) : 100;
             if (x == 100 || x == 160 || y == 160 || y == floor || ((x == 120 || x == 140) && y <= 115))
                 return 14;
             return y < floor ? 0 : 4;
         }},
    };
    for (const auto& c : cases) {
        fill(c.corners, 4, 14);
        EXPECT_EQ(differences(c.expected), std::vector<std::string>{}) << c.name;
    }
}

// What outtextxy should have set: each glyph's set pixels in the colour,
// with its top left corner at (x + 8 i, y), and only those on the screen.
std::function<int(int, int)> text_picture(int x, int y, const std::string& text, int colour,
                                          int background)
{
    return [=](int px, int py) {
        const long long column = static_cast<long long>(px) - x;
        const long long row = static_cast<long long>(py) - y;
        if (column < 0 || row < 0 || row >= font_glyph_size ||
            column >= font_glyph_size * static_cast<long long>(text.size()))
            return background;
        const std::uint8_t* glyph =
            font8x8_glyph(static_cast<unsigned char>(text[column / font_glyph_size]));
        return glyph[row] & (0x80 >> (column % font_glyph_size)) ? colour : background;
    };
}

TEST(GraphicsText, GlyphsAtTheTopLeftCornerOverWhatIsThere)
{
    graphics_reset();
    fill({0, 0, 639, 0, 639, 479, 0, 479}, 1, 1);
    setcolor(11);
    moveto(5, 6);
    outtextxy(100, 50, "Ag%~");
    EXPECT_EQ(differences(text_picture(100, 50, "Ag%~", 11, 1)), std::vector<std::string>{});
    EXPECT_EQ(getcolor(), 11);
    EXPECT_TRUE(position_is(5, 6));
}

TEST(GraphicsClipping, TextRunningOffEachEdgeKeepsItsOnScreenPart)
{
    const struct {
        const char* edge;
        int x, y;
    } cases[] = {
        {"left", -3, 10},          {"right", 636, 10},       {"top", 10, -3},
        {"bottom", 10, 476},       {"top left", -5, -5},     {"bottom right", 634, 474},
        {"far left", -8 * 3, 100}, {"wholly right", 640, 0}, {"wholly above", 0, -8},
        {"int ends", INT_MAX, INT_MIN}, {"int ends reversed", INT_MIN, INT_MAX},
    };
    const std::string text = "XW@#";
    for (const auto& c : cases) {
        graphics_reset();
        setcolor(13);
        outtextxy(c.x, c.y, text.c_str());
        EXPECT_EQ(differences(text_picture(c.x, c.y, text, 13, 0)), std::vector<std::string>{})
            << c.edge;
    }
}

TEST(GraphicsPixels, ReadBackAndNothingOutsideTheScreen)
{
    graphics_reset();
    putpixel(0, 0, 9);
    putpixel(639, 479, 12);
    putpixel(-1, 0, 15);
    putpixel(640, 0, 15);
    putpixel(0, 480, 15);
    putpixel(INT_MIN, INT_MAX, 15);
    EXPECT_EQ(getpixel(0, 0), 9);
    EXPECT_EQ(getpixel(639, 479), 12);
    EXPECT_EQ(getpixel(-1, 0), 0);
    EXPECT_EQ(getpixel(640, 479), 0);
    EXPECT_EQ(set_pixels(), (std::set<pixel>{{0, 0}, {639, 479}}));
    EXPECT_EQ(getmaxx(), 639);
    EXPECT_EQ(getmaxy(), 479);
    EXPECT_EQ(textheight("X"), 8);
    EXPECT_EQ(textwidth("X"), 8);
    EXPECT_EQ(textwidth("abc"), 24);
    EXPECT_EQ(textwidth(""), 0);
}

// Started off-screen, the device reports success, clears the screen and puts
// the colours back to white on black.
TEST(GraphicsStart, OffScreenStartClearsAndReportsNoError)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    graphics_reset();
    putpixel(3, 3, 7);
    setcolor(2);
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, ".");
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_STREQ(grapherrormsg(grOk), "No error");
    EXPECT_STRNE(grapherrormsg(grNotDetected), "");
    EXPECT_EQ(getpixel(3, 3), 0);
    EXPECT_EQ(getcolor(), 15);
    closegraph();
}

}  // namespace
