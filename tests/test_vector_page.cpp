// The device's records of the screen and the vector page made of them: what a
// fill hides, what is kept once, what other threads draw, a drag's frame left
// out, the printed colours, and the page's shapes against the pixels the
// screen shows.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "hardcopy/vector_page.h"
#include "io/options.h"
#include "platform/graphics.h"
#include "platform/page_record.h"
#include "plot/drag_frame.h"

namespace {

struct recording : ::testing::Test {
    void SetUp() override
    {
        options_reset();
        page_record_start();
        graphics_reset();
    }
    void TearDown() override
    {
        page_record_stop();
        options_reset();
        graphics_reset();
    }

    static const std::vector<page_operation>& records() { return page_record_current().operations; }

    static void line(int x0, int y0, int x1, int y1)
    {
        moveto(x0, y0);
        lineto(x1, y1);
    }

    static void fill_box(int left, int top, int right, int bottom, int colour)
    {
        setfillstyle(SOLID_FILL, colour);
        const int corners[8] = {left, top, right, top, right, bottom, left, bottom};
        fillpoly(4, corners);
    }
};

TEST(PageRecordOff, DrawingWithoutAVectorPageKeepsNothing)
{
    graphics_reset();
    moveto(1, 1);
    lineto(100, 50);
    fill_point_square(20, 20);
    outtextxy(5, 5, "SV01");
    EXPECT_TRUE(page_record_current().operations.empty());
}

TEST_F(recording, AFilledBoxHidesWhatItCoversWholeAndNothingElse)
{
    setcolor(2);
    line(10, 10, 40, 10);   // inside the box
    line(10, 20, 200, 20);  // reaching out of it
    fill_point_square(30, 30);
    outtextxy(12, 40, "AB");  // cells 12..27, rows 40..47: inside
    line(-50, 15, -10, 15);   // off the screen: hidden by any fill
    setcolor(0);
    fill_box(5, 5, 60, 60, 0);
    ASSERT_EQ(records().size(), 6u);  // the line reaching out, the box and its four sides
    EXPECT_EQ(records()[0].kind, PAGE_LINE);
    EXPECT_EQ(records()[0].x1, 200);
    EXPECT_EQ(records()[1].kind, PAGE_BOX);
    // The device fills the rows from the top one up to, not including, the bottom one.
    EXPECT_EQ(records()[1].y1, 59);
    EXPECT_TRUE(page_record_current().text.empty());
}

TEST_F(recording, WhatDrawsNothingNewIsKeptOnce)
{
    setcolor(4);
    line(10, 10, 20, 10);
    lineto(20, 10);  // the line's own end again
    fill_point_square(50, 50);
    fill_point_square(50, 50);
    setcolor(5);
    fill_point_square(50, 50);  // another colour draws over it
    ASSERT_EQ(records().size(), 3u);
    EXPECT_EQ(records()[2].colour, 5);

    // A label written again, as a redraw writes it, is kept once: the last time.
    setcolor(15);
    outtextxy(100, 100, "20000.0");
    line(0, 104, 200, 104);
    outtextxy(100, 100, "20000.0");
    outtextxy(100, 120, "20000.0");
    ASSERT_EQ(records().size(), 6u);
    EXPECT_EQ(records()[3].kind, PAGE_LINE);
    EXPECT_EQ(page_record_current().text, "20000.020000.0");
}

TEST_F(recording, ALabelWrittenAgainOverALegendInAnotherColourIsKeptOnce)
{
    // The colour key writes the legend white, then each label in its trace's
    // colour on the same cells: the page keeps each label once, in colour,
    // and the rest of the white line at its own cells.
    setcolor(15);
    outtextxy(100, 2, "SV03 SV04 SV08");
    setcolor(1);
    outtextxy(140, 2, "SV04");
    setcolor(2);
    outtextxy(100, 2, "SV03");
    setcolor(3);
    outtextxy(100, 20, "SV0");  // no cell of its own covered
    const page_record& record = page_record_current();
    ASSERT_EQ(record.operations.size(), 4u);
    EXPECT_EQ(record.text, "SV08SV04SV03SV0");
    const page_operation& rest = record.operations[0];
    EXPECT_EQ(rest.colour, 15);
    EXPECT_EQ(rest.x0, 180);
    EXPECT_EQ(rest.x1, 180 + 4 * 8 - 1);
    EXPECT_EQ(record.operations[1].colour, 1);
    EXPECT_EQ(record.operations[1].x0, 140);
}

TEST_F(recording, AnotherThreadsRecordsJoinTheListTogetherWhenItEnds)
{
    setcolor(3);
    line(1, 1, 30, 1);
    std::thread side([] {
        setcolor(6);
        line(100, 100, 130, 100);
        outtextxy(100, 110, "X");
    });
    side.join();
    line(1, 5, 30, 5);
    ASSERT_EQ(records().size(), 4u);
    EXPECT_EQ(records()[1].colour, 6);
    EXPECT_EQ(records()[2].kind, PAGE_TEXT);
    EXPECT_EQ(page_record_current().text, "X");
    EXPECT_EQ(records()[3].y0, 5);
}

// A drag's frame, moved about and taken away, is no part of any page: the
// list is what it was, and what is drawn after it is recorded again.
TEST_F(recording, ADragsFrameLeavesTheListAsItWas)
{
    setcolor(15);
    line(10, 50, 300, 50);
    fill_point_square(200, 100);
    const std::size_t drawn = records().size();
    auto panel = std::make_unique<plot>();
    panel->screen_box = box{400.0f, 20.0f, 200.0f, 20.0f};
    drag_frame frame;
    for (std::int16_t to = 60; to < 380; to += 40)
        plt_show_drag_frame(&frame, panel.get(), 30, to);
    plt_hide_drag_frame(&frame);
    EXPECT_EQ(records().size(), drawn);
    EXPECT_EQ(graphics_framebuffer()[50 * (getmaxx() + 1) + 100], 15) << "the frame took the line away";
    line(10, 60, 300, 60);
    EXPECT_EQ(records().size(), drawn + 1);
}

TEST(VectorPageColours, PrintedAsThePostScriptPageIs)
{
    options_reset();
    const struct {
        int colour;
        std::int16_t mono_setting;
        std::uint32_t printed;
    } cases[] = {
        {0, 0, 0xFFFFFF}, {15, 0, 0x000000}, {1, 0, 0x0000AA}, {4, 0, 0xAA0000}, {14, 0, 0xFFFF55},
        {7, 0, 0xAAAAAA}, {0, 1, 0xFFFFFF}, {4, 1, 0x000000},  {15, 1, 0x000000},
    };
    for (const auto& c : cases) {
        mono = c.mono_setting;
        EXPECT_EQ(vector_page_colour(c.colour), c.printed) << c.colour << " mono " << c.mono_setting;
    }
    options_reset();
}

// The pixels whose centres lie inside the page's areas (nonzero winding), as
// a screen of colour 1 on 0.
std::vector<std::uint8_t> area_pixels(const vector_page& page)
{
    std::vector<std::uint8_t> set(std::size_t(page.width) * page.height, 0);
    for (const vector_shape& shape : page.shapes) {
        if (shape.kind != VECTOR_AREA)
            continue;
        const std::int32_t* p = page.points.data() + 2 * std::size_t(shape.first);
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x) {
                const double cx = x + 0.5, cy = y + 0.5;
                int winding = 0;
                for (std::uint32_t k = 0; k < shape.count; ++k) {
                    const std::uint32_t j = (k + 1) % shape.count;
                    const double ax = double(p[2 * k]) / area_scale, ay = double(p[2 * k + 1]) / area_scale;
                    const double bx = double(p[2 * j]) / area_scale, by = double(p[2 * j + 1]) / area_scale;
                    const double side = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
                    if (ay <= cy && by > cy && side > 0)
                        ++winding;
                    else if (ay > cy && by <= cy && side < 0)
                        --winding;
                }
                if (winding != 0)
                    set[std::size_t(y) * page.width + x] = 1;
            }
    }
    return set;
}

// How many pixels of a differ from b by more than a pixel: set in one and
// with no set pixel within one row and column of it in the other.
int strays(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int width, int height)
{
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (a[std::size_t(y) * width + x] == 0)
                continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    near = nx >= 0 && ny >= 0 && nx < width && ny < height && b[std::size_t(ny) * width + nx] != 0;
                }
            count += near ? 0 : 1;
        }
    return count;
}

// How far the points where set and unset pixels meet lie from the page's
// areas' nearest edge, at most, in pixels: the steps' corners only (where one
// or three of the four pixels around are set), or every pixel corner on the
// border of the set pixels.
double farthest_border_point(const vector_page& page, const std::vector<std::uint8_t>& screen, bool corners_only)
{
    const int width = page.width, height = page.height;
    const auto at = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && screen[std::size_t(y) * width + x] != 0;
    };
    double farthest = 0;
    for (int y = 0; y <= height; ++y)
        for (int x = 0; x <= width; ++x) {
            const int around = at(x - 1, y - 1) + at(x, y - 1) + at(x - 1, y) + at(x, y);
            if (around == 0 || around == 4 || (corners_only && around == 2))
                continue;
            double nearest = 1e9;
            for (const vector_shape& shape : page.shapes) {
                if (shape.kind != VECTOR_AREA)
                    continue;
                const std::int32_t* p = page.points.data() + 2 * std::size_t(shape.first);
                for (std::uint32_t k = 0; k < shape.count; ++k) {
                    const std::uint32_t j = (k + 1) % shape.count;
                    const double ax = double(p[2 * k]) / area_scale, ay = double(p[2 * k + 1]) / area_scale;
                    const double dx = double(p[2 * j]) / area_scale - ax, dy = double(p[2 * j + 1]) / area_scale - ay;
                    const double length = dx * dx + dy * dy;
                    const double t =
                        length > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length, 0.0, 1.0) : 0.0;
                    nearest = std::min(nearest, std::hypot(x - ax - t * dx, y - ay - t * dy));
                }
            }
            farthest = std::max(farthest, nearest);
        }
    return farthest;
}

std::vector<std::uint8_t> screen_pixels()
{
    std::vector<std::uint8_t> set(graphics_framebuffer(), graphics_framebuffer() + (getmaxx() + 1) * (getmaxy() + 1));
    for (std::uint8_t& pixel : set)
        pixel = pixel != 0 ? 1 : 0;
    return set;
}

TEST_F(recording, SquaresAndShortLinesBecomeTheAreasOfTheirPixels)
{
    setcolor(2);
    // One square alone, a row of touching squares: exactly their pixels.
    fill_point_square(20, 20);
    for (int x = 40; x <= 60; ++x)
        fill_point_square(x, 30);
    vector_page page = vector_page_of(page_record_current(), getmaxx() + 1, getmaxy() + 1);
    EXPECT_EQ(area_pixels(page), screen_pixels());
    ASSERT_EQ(page.shapes.size(), 2u);
    EXPECT_EQ(page.shapes[0].count, 4u);
    EXPECT_EQ(page.shapes[0].colour, 0x00AA00u);

    // A dense wavy trace of squares and short lines (no step above two
    // pixels), as a trace is drawn:
    // within a pixel of the screen both ways, in fewer corners than squares.
    graphics_reset();
    setcolor(2);
    int squares = 0;
    const auto wave = [](int x) { return 200 + int(std::lround(30 * std::sin(x / 40.0) + 0.6 * std::sin(x * 1.3))); };
    moveto(10, wave(10));
    for (int x = 10; x < 600; ++x) {
        const int y = wave(x);
        lineto(x, y);
        fill_point_square(x, y);
        ++squares;
    }
    page = vector_page_of(page_record_current(), getmaxx() + 1, getmaxy() + 1);
    const std::vector<std::uint8_t> areas = area_pixels(page), screen = screen_pixels();
    EXPECT_EQ(strays(areas, screen, getmaxx() + 1, getmaxy() + 1), 0);
    EXPECT_EQ(strays(screen, areas, getmaxx() + 1, getmaxy() + 1), 0);
    EXPECT_LT(page.points.size() / 2, std::size_t(squares));
    // Every corner of the screen's steps within 0.9 of a pixel of an edge,
    // the straight pixel edges between them within a pixel.
    EXPECT_LE(farthest_border_point(page, screen, true), 0.9);
    EXPECT_LT(farthest_border_point(page, screen, false), 1.0);
}

// The pixels a one-pixel stroke with square caps sets along the lines that
// go along a row or a column (closed lines back to their first point), as a
// screen of colour 1 on 0; false in diagonal when a line goes otherwise.
std::vector<std::uint8_t> stroke_pixels(const vector_page& page, bool& diagonal)
{
    std::vector<std::uint8_t> set(std::size_t(page.width) * page.height, 0);
    diagonal = false;
    for (const vector_shape& shape : page.shapes) {
        if (shape.kind != VECTOR_LINE)
            continue;
        const std::int32_t* p = page.points.data() + 2 * std::size_t(shape.first);
        for (std::uint32_t k = 0; k + 1 < shape.count; ++k) {
            const int x0 = std::min(p[2 * k], p[2 * k + 2]), x1 = std::max(p[2 * k], p[2 * k + 2]);
            const int y0 = std::min(p[2 * k + 1], p[2 * k + 3]), y1 = std::max(p[2 * k + 1], p[2 * k + 3]);
            diagonal = diagonal || (x0 != x1 && y0 != y1);
            for (int y = std::max(y0, 0); y <= std::min(y1, page.height - 1); ++y)
                for (int x = std::max(x0, 0); x <= std::min(x1, page.width - 1); ++x)
                    set[std::size_t(y) * page.width + x] = 1;
        }
    }
    return set;
}

// A flag as the plot draws it (its square begun by a short piece of its top
// side, a pole, its label's frame begun in the middle of its bottom side),
// and pieces of one row that overlap and touch: the strokes set the
// screen's pixels exactly, with a closed line of four corners for each box.
TEST_F(recording, LinesAlongRowsAndColumnsBecomeTheFewestStrokes)
{
    setcolor(5);
    moveto(201, 97);
    for (const auto& [x, y] :
         {std::pair{203, 97}, {203, 103}, {197, 103}, {197, 97}, {200, 97}, {200, 60}, {193, 60}, {193, 46}, {207, 46},
          {207, 60}, {200, 60}})
        lineto(x, y);
    line(300, 150, 340, 150);
    line(330, 150, 360, 150);
    line(361, 150, 362, 150);  // short, touching the row's piece
    line(400, 150, 401, 150);  // short, alone: a pixel area
    const vector_page page = vector_page_of(page_record_current(), getmaxx() + 1, getmaxy() + 1);
    bool diagonal = false;
    std::vector<std::uint8_t> drawn = stroke_pixels(page, diagonal);
    const std::vector<std::uint8_t> areas = area_pixels(page);
    for (std::size_t i = 0; i < drawn.size(); ++i)
        drawn[i] |= areas[i];
    EXPECT_FALSE(diagonal);
    EXPECT_EQ(drawn, screen_pixels());
    std::vector<std::uint32_t> closed_counts;
    std::uint32_t points = 0, areas_count = 0;
    for (const vector_shape& shape : page.shapes) {
        if (shape.kind == VECTOR_LINE && vector_line_closed(page, shape))
            closed_counts.push_back(shape.count);
        else if (shape.kind == VECTOR_LINE)
            points += shape.count;
        areas_count += shape.kind == VECTOR_AREA ? 1 : 0;
    }
    EXPECT_EQ(closed_counts, (std::vector<std::uint32_t>{5, 5}));
    EXPECT_EQ(points, 4u) << "the pole and the row, two points each";
    EXPECT_EQ(areas_count, 1u);
}

// A screen of many runs, made into a page side by side on the process's
// cores and then on one core alone: the same page, shape for shape.
TEST_F(recording, APageMadeSideBySideIsThePageMadeInTurn)
{
    cpu_set_t all, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    if (CPU_COUNT(&all) < 2)
        GTEST_SKIP() << "one core: nothing is made side by side";
    for (int sv = 0; sv < 24; ++sv) {
        setcolor(1 + sv % 14);
        const int base = 40 + 17 * sv;
        moveto(0, base);
        for (int x = 0; x < 640; ++x) {
            const int y = base + int(std::lround(12 * std::sin((x + 31 * sv) / 50.0)));
            lineto(x, y);
            fill_point_square(x, y);
        }
        line(100 + sv, 20, 100 + sv, 460);
        outtextxy(8 * sv, 4, "SV");
    }
    const page_record& record = page_record_current();
    ASSERT_GT(record.operations.size(), 30000u);
    const vector_page side_by_side = vector_page_of(record, getmaxx() + 1, getmaxy() + 1);
    CPU_ZERO(&one);
    for (int core = 0; core < CPU_SETSIZE; ++core)
        if (CPU_ISSET(core, &all)) {
            CPU_SET(core, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const vector_page in_turn = vector_page_of(record, getmaxx() + 1, getmaxy() + 1);
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    ASSERT_EQ(side_by_side.shapes.size(), in_turn.shapes.size());
    for (std::size_t i = 0; i < in_turn.shapes.size(); ++i) {
        const vector_shape &a = side_by_side.shapes[i], &b = in_turn.shapes[i];
        EXPECT_TRUE(a.kind == b.kind && a.colour == b.colour && a.x == b.x && a.y == b.y && a.w == b.w &&
                    a.h == b.h && a.first == b.first && a.count == b.count)
            << "shape " << i;
    }
    EXPECT_EQ(side_by_side.points, in_turn.points);
    EXPECT_EQ(side_by_side.text, in_turn.text);
}

TEST_F(recording, LongLinesJoinIntoOnePathAndTextKeepsTheCellsOnTheScreen)
{
    setcolor(15);
    moveto(10, 10);
    for (const auto& [x, y] : {std::pair{100, 10}, {100, 80}, {10, 80}, {10, 10}})
        lineto(x, y);
    outtextxy(-12, 100, "ABCDE");  // A's cell lies wholly off the screen, B's in part
    const vector_page page = vector_page_of(page_record_current(), getmaxx() + 1, getmaxy() + 1);
    ASSERT_EQ(page.shapes.size(), 2u);
    EXPECT_EQ(page.shapes[0].kind, VECTOR_LINE);
    EXPECT_EQ(page.shapes[0].count, 5u);
    EXPECT_EQ(page.shapes[0].colour, 0x000000u);
    EXPECT_EQ(page.shapes[1].kind, VECTOR_TEXT);
    EXPECT_EQ(page.shapes[1].x, -4);
    EXPECT_EQ(page.text, "BCDE");
}

}  // namespace
