// The screen as the operations that drew it: while a vector page is wanted
// (-PDF, -SVG), the graphics device appends every line, point square, filled
// polygon and text it draws, in its colour, to one list of plain records, so
// that a page can draw the same screen again as vectors. Nothing that draws
// knows of it. Without a vector page the list stays empty and each drawing
// operation pays one test of page_recording.
//
// The list holds what the screen shows, in drawing order: a fill of an
// upright rectangle drops every earlier record it covers whole, so clearing
// a panel or the screen keeps the list as small as what is left on it. Runs
// of one colour on one pixel that draw nothing new are not kept. Records
// drawn on another thread than the one that started them (the panels'
// traces drawn side by side) join the list, together, once that thread ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What one record draws.
enum page_operation_kind : std::uint8_t {
    PAGE_LINE,     // one-pixel line from (x0, y0) to (x1, y1), both ends set
    PAGE_SQUARE,   // the 3 x 3 pixels from (x0, y0) to (x1, y1)
    PAGE_BOX,      // the pixels from column x0 to x1 and row y0 to y1, all included
    PAGE_POLYGON,  // the scan-line fill of count corners, record_corners from first
    PAGE_TEXT,     // count characters of record_text from first, top left cell at (x0, y0)
};

// One drawing operation in screen pixels, rows growing downward.
struct page_operation {
    page_operation_kind kind;
    std::uint8_t colour;  // colour number 0 to 15
    std::uint16_t count;  // corners of a polygon, characters of a text; else 0
    std::int32_t x0;      // a line's first end; for the other kinds the top left
    std::int32_t y0;      //   pixel they can set (a square's is left of and above its centre)
    std::int32_t x1;      // a line's last end; for the other kinds the bottom right
    std::int32_t y1;      //   pixel they can set
    std::uint32_t first;  // polygons and texts: where their corners or characters start
};

// The records of the screen and the corners and characters they refer to.
struct page_record {
    std::vector<page_operation> operations;  // in drawing order
    std::vector<std::int32_t> corners;       // x, y pairs of the polygons
    std::string text;                        // characters of the texts, printable ASCII
};

// True while the device records; set by page_record_start only.
extern bool page_recording;

// Starts recording with an empty list (the screen is about to be cleared),
// for the rest of the run.
void page_record_start();
// Stops recording and empties the list.
void page_record_stop();
// Empties the list, as a cleared screen leaves nothing drawn.
void page_record_clear();
// The records of what the screen shows now.
const page_record& page_record_current();

/* Appending, called by the graphics device alone while page_recording */
void page_record_line(int x0, int y0, int x1, int y1, int colour);
void page_record_square(int x, int y, int colour);
// A polygon of point_count corners (x, y pairs) filled in colour; its outline
// is recorded as lines. An upright rectangle is kept as a box of the pixels
// the device fills: from its top row up to, not including, its bottom one.
// It hides the records whose pixels on the screen of width x height pixels
// all lie in it.
void page_record_fill(int point_count, const int* corners, int colour, int width, int height);
void page_record_text(int x, int y, const char* text, int colour);
