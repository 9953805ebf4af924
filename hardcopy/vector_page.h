// A vector page of the screen: the records of what it shows (platform/
// page_record.h) turned into the shapes a PDF or an SVG page draws, in
// screen pixels with rows growing downward, one pixel a unit. The page is
// printed as the PostScript page is: the black background white, white
// black, the other colours as the display shows them (with mono every colour
// but black is black).
//
// The records come in runs of one colour, and within a run the order of its
// shapes changes nothing on the page, so each run becomes its filled boxes,
// then its polygons, lines and texts. The pixels that the run's point
// squares, single pixels and short lines set (those that reach at most two
// pixels either way) are drawn as areas: the outlines of the columns' runs
// of set pixels, joined from column to column, each outline's steps cut
// where they stray less than a pixel from a straight edge. A dense
// trace puts many squares on top of each other, and the page looks the same. Longer lines stay lines,
// as few as set the same pixels (hardcopy/vector_lines.h), and draw the
// short lines along their rows and columns with them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/page_record.h"

// The screen font's cell: a character is 8 pixels wide, and its capitals
// stand on the cell's eighth row, 7 rows below its top.
constexpr int text_cell_width = 8;
constexpr int text_baseline = 7;

// An area's corners lie on a grid finer than the pixels': its edges straighten
// the pixels' steps.
constexpr int area_scale = 16;

// What one shape draws.
enum vector_shape_kind : std::uint8_t {
    VECTOR_BOX,      // the pixels from (x, y), w columns by h rows
    VECTOR_LINE,     // a line through count pixel centres, points from first; closed when the last is the first
    VECTOR_POLYGON,  // a filled polygon of count corners at pixel centres, points from first
    VECTOR_AREA,     // a filled area of count corners in area_scale-ths of a pixel, points from first
    VECTOR_TEXT,     // count characters of text from first, the top left cell at (x, y)
};

struct vector_shape {
    vector_shape_kind kind;
    std::uint32_t colour;  // 0xRRGGBB as printed
    std::int32_t x;        // boxes and texts
    std::int32_t y;
    std::int32_t w;        // boxes
    std::int32_t h;
    std::uint32_t first;   // lines, polygons and texts
    std::uint32_t count;
};

// The shapes of one page.
struct vector_page {
    int width;                         // the screen's size in pixels
    int height;
    std::vector<vector_shape> shapes;  // in drawing order, runs of one colour
    std::vector<std::int32_t> points;  // x, y pairs of the lines and polygons
    std::string text;                  // characters of the texts, printable ASCII
};

// The printed colour, 0xRRGGBB, of a screen colour; reads mono.
std::uint32_t vector_page_colour(int colour);

// Whether a line ends where it starts, round at least three corners: it is
// drawn closed, its ends joined as its corners are.
bool vector_line_closed(const vector_page& page, const vector_shape& line);

// The page of what the records hold, on a screen of width x height pixels.
vector_page vector_page_of(const page_record& record, int width, int height);
