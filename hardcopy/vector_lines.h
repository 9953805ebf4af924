// The long lines of one run of a vector page as the fewest strokes that set
// the same pixels: the pieces of one row (or one column) that overlap or
// touch are one piece, four pieces that frame a box are one closed line, and
// the rest are joined end to end. The short lines that lie in such a row or
// column piece are drawn by it; the page draws the other short lines as
// pixels. A one-pixel stroke with square caps sets exactly the pixels of its
// row or column piece, and a closed box the pixels of its four sides, so the
// drawing is the screen's.
#pragma once

#include <cstdint>
#include <vector>

// A line between two pixels, both set, in screen pixels.
struct pixel_line {
    std::int32_t x0, y0;  // the first end
    std::int32_t x1, y1;  // the last end
};

// The strokes of a run: polylines through pixel centres, each closed when
// its last point is its first.
struct run_strokes {
    std::vector<std::int32_t> points;   // x, y pairs, one polyline after another
    std::vector<std::uint32_t> counts;  // the points of each polyline, in order
};

// The strokes of the long lines, which lie on the screen or within a few
// pixels of it; sets covered[k] (as long as short_lines) to 1 for each short
// line along a row or a column that a piece with a long line in it draws.
void vector_lines_strokes(const std::vector<pixel_line>& long_lines, const std::vector<pixel_line>& short_lines,
                          std::vector<std::uint8_t>& covered, run_strokes& strokes);
