#include "hardcopy/vector_page.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "hardcopy/vector_lines.h"
#include "io/options.h"
#include "platform/cores.h"
#include "platform/line_pixels.h"
#include "platform/print_screen.h"

namespace {

constexpr std::uint32_t printed_white = 0xFFFFFF;
constexpr std::uint32_t printed_black = 0x000000;

// A square, a single pixel or a line that reaches at most two pixels either
// way: drawn as the pixels it sets.
bool is_small(const page_operation& op)
{
    // In 64 bits: the device takes lines between any two int points.
    return op.kind == PAGE_SQUARE || (op.kind == PAGE_LINE && std::llabs(std::int64_t{op.x1} - op.x0) <= 2 &&
                                      std::llabs(std::int64_t{op.y1} - op.y0) <= 2);
}

// The pixels of one run's small shapes, a column after the other, within the
// part of the screen they reach.
struct run_pixels {
    int left, top, columns, rows;
    std::vector<std::uint8_t> set;  // columns * rows, 1 where a pixel is set
    std::vector<int> first_row;     // per column: the first and last row set, first past
    std::vector<int> last_row;      //   last in a column with none, so that only they are read

    // Sets the pixels from (x0, y0) to (x1, y1) that lie in the run's part.
    void put(int x0, int y0, int x1, int y1)
    {
        const int from_row = std::max(y0 - top, 0), to_row = std::min(y1 - top, rows - 1);
        if (from_row > to_row)
            return;
        for (int column = std::max(x0 - left, 0); column <= std::min(x1 - left, columns - 1); ++column) {
            std::memset(&set[static_cast<std::size_t>(column) * rows + from_row], 1, to_row - from_row + 1);
            first_row[column] = std::min(first_row[column], from_row);
            last_row[column] = std::max(last_row[column], to_row);
        }
    }
};

// The device's line for the few pixels of a short line.
void put_short_line(run_pixels& pixels, int x0, int y0, int x1, int y1)
{
    walk_line_pixels(x0, y0, x1, y1, [&pixels](int x, int y) { pixels.put(x, y, x, y); });
}

void add_box(vector_page& page, std::uint32_t colour, int x, int y, int w, int h)
{
    page.shapes.push_back(vector_shape{VECTOR_BOX, colour, x, y, w, h, 0, 0});
}

// One column's run of set rows, both ends included.
struct column_run {
    int top, bottom;
};

bool touch(const column_run& a, const column_run& b)
{
    return a.top <= b.bottom + 1 && b.top <= a.bottom + 1;
}

// How far an outline's corner may lie from the straight edge that replaces
// it, in pixels: less than one, so that no pixel of the screen is more than a
// pixel away from the page's drawing, either way.
constexpr double outline_tolerance = 0.9;

// The corners that replace a chain's, on the grid of area_scale: an edge's
// end moves by at most half a grid step either way when it is put on it.
constexpr double corridor_tolerance = outline_tolerance - 0.7072 / area_scale;

// How far the corners from first to before end reach from (sx, sy) along
// (ux, uy), in lengths of it.
double reach_along(const std::vector<std::int32_t>& chain, std::size_t first, std::size_t end, double sx, double sy,
                   double ux, double uy)
{
    const double length = ux * ux + uy * uy;
    double reach = 0;
    for (std::size_t c = first; c < end; ++c)
        reach = std::max(reach, ((chain[2 * c] - sx) * ux + (chain[2 * c + 1] - sy) * uy) / length);
    return reach;
}

// The direction of (x, y), as an angle from base between -pi and pi.
double angle_from(double base, double x, double y)
{
    const double angle = std::atan2(y, x) - base;
    return angle > M_PI ? angle - 2 * M_PI : angle < -M_PI ? angle + 2 * M_PI : angle;
}

// The end of an edge of a simplified chain, on the grid of area_scale, and
// the corner of the chain after the last it covers.
struct edge_end {
    std::int32_t x, y;
    std::size_t covered_to;
};

// Whether the edge from a to b, both on the grid of area_scale, passes
// within outline_tolerance of the chain's corners from first to before end.
bool edge_covers(const std::vector<std::int32_t>& chain, std::size_t first, std::size_t end, const edge_end& a,
                 const edge_end& b)
{
    const double ax = double(a.x) / area_scale, ay = double(a.y) / area_scale;
    const double dx = double(b.x) / area_scale - ax, dy = double(b.y) / area_scale - ay;
    const double length = dx * dx + dy * dy;
    // A hair inside the tolerance, so that rounding cannot take a corner past it.
    const double within = outline_tolerance - 1e-6;
    for (std::size_t c = first; c < end; ++c) {
        const double px = chain[2 * c] - ax, py = chain[2 * c + 1] - ay;
        const double t = length > 0 ? std::clamp((px * dx + py * dy) / length, 0.0, 1.0) : 0.0;
        const double ox = px - t * dx, oy = py - t * dy;
        if (ox * ox + oy * oy > within * within)
            return false;
    }
    return true;
}

// Appends the ends of a simplified chain but those that the edges between
// their neighbours can do without: where an edge breaks off at a turn of
// the steps, the next one is often a fraction of a pixel long (a sixth of
// the edges of the large screen's traces), and the edge before it may go on
// to that one's end, the two may meet between their ends, or the one before
// may stop short and leave its last corners to an edge from there to the
// next end (a fifth fewer corners in that screen's areas, a tenth less work
// for cairo: make bench, callgrind).
void keep_needed_ends(const std::vector<std::int32_t>& chain, const std::vector<edge_end>& ends,
                      std::vector<std::int32_t>& kept)
{
    edge_end last = ends[0];  // the last end kept, covered_to where the edge from it begins to cover
    kept.insert(kept.end(), {last.x, last.y});
    for (std::size_t k = 1; k + 1 < ends.size(); ++k) {
        if (edge_covers(chain, last.covered_to, ends[k + 1].covered_to, last, ends[k + 1]))
            continue;
        // Only an edge of less than four pixels is worth more tries.
        const double next_x = double(ends[k + 1].x) - ends[k].x, next_y = double(ends[k + 1].y) - ends[k].y;
        const bool short_next =
            k + 2 < ends.size() && next_x * next_x + next_y * next_y < 16.0 * area_scale * area_scale;
        // Or both meet between their ends.
        bool met = false;
        for (const double t : {0.5, 0.75, 0.25}) {
            if (!short_next)
                break;
            const edge_end between{std::int32_t(std::lround(ends[k].x + t * (ends[k + 1].x - ends[k].x))),
                                   std::int32_t(std::lround(ends[k].y + t * (ends[k + 1].y - ends[k].y))),
                                   ends[k].covered_to};
            met = edge_covers(chain, last.covered_to, ends[k].covered_to, last, between) &&
                  edge_covers(chain, ends[k].covered_to, ends[k + 2].covered_to, between, ends[k + 2]);
            if (met) {
                last = between;
                ++k;
                break;
            }
        }
        // Or the edge before stops short, the last few corners it covers
        // left to the edge from there on to the next end.
        for (const double part : {0.95, 0.9, 0.85, 0.8, 0.7}) {
            if (met || !short_next)
                break;
            const std::size_t covered = ends[k].covered_to;
            const std::size_t least = covered - std::min<std::size_t>(covered - last.covered_to, 4);
            for (std::size_t split = covered; !met && split >= least; --split) {
                const edge_end shorter{std::int32_t(std::lround(last.x + part * (ends[k].x - last.x))),
                                       std::int32_t(std::lround(last.y + part * (ends[k].y - last.y))), split};
                met = edge_covers(chain, last.covered_to, split, last, shorter) &&
                      edge_covers(chain, split, ends[k + 2].covered_to, shorter, ends[k + 2]);
                if (met) {
                    last = shorter;
                    ++k;
                }
                if (split == 0)
                    break;
            }
        }
        if (!met)
            last = ends[k];
        kept.insert(kept.end(), {last.x, last.y});
    }
    kept.insert(kept.end(), {ends.back().x, ends.back().y});
}

// Replaces a chain of pixel corners by straight edges that pass within
// outline_tolerance of every corner, each as long as it can go; the edges'
// ends need not be corners of the chain, which keeps its ends. NOTE: cairo
// takes about a microsecond for every number it writes, and on the large
// screen with every SV shown these edges need 11 K corners where edges
// between the steps' own corners need 27 K: 35% less work for cairo, 25% for
// the whole page (make bench, callgrind).
void simplify_chain(const std::vector<std::int32_t>& chain, std::vector<std::int32_t>& kept)
{
    const std::size_t count = chain.size() / 2;
    double sx = chain[0], sy = chain[1];
    thread_local std::vector<edge_end> ends;
    ends.clear();
    ends.push_back(edge_end{chain[0] * area_scale, chain[1] * area_scale, 1});
    std::size_t from = 1;  // the first corner the edge from (sx, sy) covers
    while (from < count) {
        // The directions from (sx, sy) whose edge passes near every corner
        // so far, as angles from the first corner's beyond the tolerance.
        double base = 0, low = -10, high = 10;
        bool based = false;
        std::size_t k = from;
        for (; k < count; ++k) {
            const double px = chain[2 * k] - sx, py = chain[2 * k + 1] - sy;
            const double distance = std::sqrt(px * px + py * py);
            if (distance <= corridor_tolerance)
                continue;
            if (!based) {
                base = std::atan2(py, px);
                based = true;
            }
            const double angle = angle_from(base, px, py);
            const double half = std::asin(corridor_tolerance / distance);
            if (k + 1 == count && angle >= low && angle <= high && reach_along(chain, from, k, sx, sy, px, py) <= 1) {
                // The last corner on an edge straight from here, no corner
                // it covers beyond it.
                from = count;
                break;
            }
            if (std::max(low, angle - half) > std::min(high, angle + half))
                break;
            low = std::max(low, angle - half);
            high = std::min(high, angle + half);
        }
        if (from == count || !based)
            break;
        // Past the end, the edge stops short of the last corner, which the
        // next edge reaches.
        const std::size_t end = std::min(k, count - 1);
        // Aimed as near the corner beyond as it may, so that the next edge
        // goes on straight: half the corners of an edge aimed in the middle.
        const double toward =
            k < count ? std::clamp(angle_from(base, chain[2 * k] - sx, chain[2 * k + 1] - sy), low, high)
                      : (low + high) / 2;
        const double ux = std::cos(base + toward), uy = std::sin(base + toward);
        // The edge ends level with the farthest corner it covers.
        const double reach = reach_along(chain, from, end, sx, sy, ux, uy);
        const auto ex = std::int32_t(std::lround((sx + reach * ux) * area_scale));
        const auto ey = std::int32_t(std::lround((sy + reach * uy) * area_scale));
        ends.push_back(edge_end{ex, ey, end});
        sx = double(ex) / area_scale;
        sy = double(ey) / area_scale;
        from = end;
    }
    ends.push_back(edge_end{chain[2 * count - 2] * area_scale, chain[2 * count - 1] * area_scale, count});
    keep_needed_ends(chain, ends, kept);
}

// Columns side by side, each with one run that touches the one before: their
// pixels are one area, bounded by its runs' tops and its runs' bottoms.
struct pixel_band {
    int first_column;
    std::vector<column_run> runs;
};

// Adds one column's edge, from x to x + step on row y, to an outline: an
// edge on the row of the one before it only moves that one's end.
void add_step(std::vector<std::int32_t>& chain, int x, int y, int step)
{
    if (!chain.empty() && chain.back() == y) {
        chain[chain.size() - 2] = x + step;
        return;
    }
    chain.insert(chain.end(), {x, y, x + step, y});
}

// The band as the outline of an area, on the pixels' corners: along the tops
// to the right, back along the bottoms.
void add_band(vector_page& page, std::uint32_t colour, const run_pixels& pixels, const pixel_band& band)
{
    thread_local std::vector<std::int32_t> chain;
    chain.clear();
    const auto first = static_cast<std::uint32_t>(page.points.size() / 2);
    for (std::size_t k = 0; k < band.runs.size(); ++k)
        add_step(chain, pixels.left + band.first_column + int(k), pixels.top + band.runs[k].top, 1);
    simplify_chain(chain, page.points);
    chain.clear();
    for (std::size_t k = band.runs.size(); k-- > 0;)
        add_step(chain, pixels.left + band.first_column + int(k) + 1, pixels.top + band.runs[k].bottom + 1, -1);
    simplify_chain(chain, page.points);
    const auto count = static_cast<std::uint32_t>(page.points.size() / 2) - first;
    page.shapes.push_back(vector_shape{VECTOR_AREA, colour, 0, 0, 0, 0, first, count});
}

// The set pixels as areas: each column's runs of set rows, a run joined to
// the band of the column before when they touch each other and nothing else.
void add_pixel_areas(vector_page& page, std::uint32_t colour, const run_pixels& pixels)
{
    std::vector<pixel_band> open, still_open;
    std::vector<column_run> runs;
    std::vector<bool> continued;       // per open band: whether a run of this column goes on with it
    std::vector<std::size_t> band_of;  // per run: the band it goes on with, or open.size()
    for (int column = 0; column <= pixels.columns; ++column) {
        runs.clear();
        if (column < pixels.columns) {
            const std::uint8_t* set = &pixels.set[std::size_t(column) * pixels.rows];
            const std::uint8_t* const end = set + pixels.last_row[column] + 1;
            // NOTE: memchr leaps the gaps between the traces of one colour in
            // panels one above the other (callgrind: a seventh of the SVG page
            // of the large screen with one SV a panel).
            for (const std::uint8_t* row = set + pixels.first_row[column]; row < end;) {
                const auto* top = static_cast<const std::uint8_t*>(std::memchr(row, 1, std::size_t(end - row)));
                if (top == nullptr)
                    break;
                const auto* past = static_cast<const std::uint8_t*>(std::memchr(top, 0, std::size_t(end - top)));
                row = past == nullptr ? end : past;
                runs.push_back(column_run{int(top - set), int(row - set) - 1});
            }
        }
        // Runs and bands both go down the column; a band goes on with the one
        // run it touches when that run touches no other band.
        still_open.clear();
        continued.assign(open.size(), false);
        band_of.assign(runs.size(), open.size());
        for (std::size_t r = 0; r < runs.size(); ++r) {
            std::size_t touched = 0, band = 0;
            for (std::size_t b = 0; b < open.size(); ++b)
                if (touch(open[b].runs.back(), runs[r])) {
                    ++touched;
                    band = b;
                }
            bool alone = touched == 1;
            for (std::size_t other = 0; alone && other < runs.size(); ++other)
                alone = other == r || !touch(open[band].runs.back(), runs[other]);
            if (alone) {
                band_of[r] = band;
                continued[band] = true;
            }
        }
        for (std::size_t b = 0; b < open.size(); ++b)
            if (!continued[b])
                add_band(page, colour, pixels, open[b]);
        for (std::size_t r = 0; r < runs.size(); ++r) {
            if (band_of[r] == open.size()) {
                still_open.push_back(pixel_band{column, {runs[r]}});
                continue;
            }
            still_open.push_back(std::move(open[band_of[r]]));
            still_open.back().runs.push_back(runs[r]);
        }
        open.swap(still_open);
    }
}

// Cuts the line to a rim of two pixels around the screen, so that no
// coordinate strays far beyond the page; false when nothing of it is left.
bool clip_line(double& x0, double& y0, double& x1, double& y1, int width, int height)
{
    const double low_x = -2, high_x = width + 1, low_y = -2, high_y = height + 1;
    double from = 0, to = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - low_x, high_x - x0, y0 - low_y, high_y - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            from = std::max(from, t);
        else
            to = std::min(to, t);
    }
    if (from > to)
        return false;
    const double sx = x0, sy = y0;
    x0 = sx + from * dx;
    y0 = sy + from * dy;
    x1 = sx + to * dx;
    y1 = sy + to * dy;
    return true;
}

// A short line that a stroke along its row or column may draw: one that
// goes along a row or a column and is more than a pixel.
bool lies_along_axis(const page_operation& op)
{
    return (op.x0 == op.x1) != (op.y0 == op.y1);
}

// The run's long lines, cut to the screen's rim and put on whole pixels,
// and, when any of them goes along a row or a column, its short lines along
// a row or a column.
void gather_lines(const page_record& record, std::size_t begin, std::size_t end, int width, int height,
                  std::vector<pixel_line>& long_lines, std::vector<pixel_line>& short_lines)
{
    bool along_axis = false;
    for (std::size_t i = begin; i < end; ++i) {
        const page_operation& op = record.operations[i];
        if (op.kind != PAGE_LINE || is_small(op))
            continue;
        double x0 = op.x0, y0 = op.y0, x1 = op.x1, y1 = op.y1;
        if (!clip_line(x0, y0, x1, y1, width, height))
            continue;
        const pixel_line line{std::int32_t(std::lround(x0)), std::int32_t(std::lround(y0)),
                              std::int32_t(std::lround(x1)), std::int32_t(std::lround(y1))};
        long_lines.push_back(line);
        along_axis = along_axis || line.x0 == line.x1 || line.y0 == line.y1;
    }
    if (!along_axis)
        return;
    for (std::size_t i = begin; i < end; ++i) {
        const page_operation& op = record.operations[i];
        if (op.kind == PAGE_LINE && is_small(op) && lies_along_axis(op))
            short_lines.push_back(pixel_line{op.x0, op.y0, op.x1, op.y1});
    }
}

// The pixels of the run's squares and of the short lines no stroke draws, as
// areas.
void add_run_pixels(vector_page& page, std::uint32_t colour, const page_record& record, std::size_t begin,
                    std::size_t end, const std::vector<std::uint8_t>& covered)
{
    // Whether a small record is drawn as pixels; short_line counts the
    // short lines along an axis, in the order gather_lines met them (none
    // when it gathered none).
    std::size_t short_line = 0;
    const auto as_pixels = [&](const page_operation& op) {
        if (!is_small(op))
            return false;
        if (op.kind != PAGE_LINE || !lies_along_axis(op) || covered.empty())
            return true;
        return covered[short_line++] == 0;
    };
    const int width = page.width, height = page.height;
    int left = width, top = height, right = -1, bottom = -1;
    for (std::size_t i = begin; i < end; ++i) {
        const page_operation& op = record.operations[i];
        if (!as_pixels(op))
            continue;
        left = std::min({left, op.x0, op.x1});
        right = std::max({right, op.x0, op.x1});
        top = std::min({top, op.y0, op.y1});
        bottom = std::max({bottom, op.y0, op.y1});
    }
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width - 1);
    bottom = std::min(bottom, height - 1);
    if (left > right || top > bottom)
        return;
    // NOTE: the grid is kept from run to run: a grid of its own for each
    // run, freed after it, took its memory's pages from the system afresh,
    // a fifth of the time of the page with one SV a panel (perf stat).
    thread_local run_pixels pixels;
    pixels.left = left;
    pixels.top = top;
    pixels.columns = right - left + 1;
    pixels.rows = bottom - top + 1;
    pixels.set.assign(std::size_t(pixels.columns) * pixels.rows, 0);
    pixels.first_row.assign(pixels.columns, pixels.rows);
    pixels.last_row.assign(pixels.columns, -1);
    short_line = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const page_operation& op = record.operations[i];
        if (!as_pixels(op))
            continue;
        if (op.kind == PAGE_SQUARE)
            pixels.put(op.x0, op.y0, op.x1, op.y1);
        else
            put_short_line(pixels, op.x0, op.y0, op.x1, op.y1);
    }
    add_pixel_areas(page, colour, pixels);
}

// The shapes of the records from begin to end, all of one colour.
void add_run(vector_page& page, const page_record& record, std::size_t begin, std::size_t end)
{
    const std::uint32_t colour = vector_page_colour(record.operations[begin].colour);
    const int width = page.width, height = page.height;
    for (std::size_t i = begin; i < end; ++i) {
        const page_operation& op = record.operations[i];
        if (op.kind != PAGE_BOX)
            continue;
        const int x0 = std::max(op.x0, 0), y0 = std::max(op.y0, 0);
        const int x1 = std::min(op.x1, width - 1), y1 = std::min(op.y1, height - 1);
        if (x0 <= x1 && y0 <= y1)
            add_box(page, colour, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    }
    std::vector<pixel_line> long_lines, short_lines;
    gather_lines(record, begin, end, width, height, long_lines, short_lines);
    std::vector<std::uint8_t> covered;
    run_strokes strokes;
    vector_lines_strokes(long_lines, short_lines, covered, strokes);
    add_run_pixels(page, colour, record, begin, end, covered);
    for (std::size_t i = begin; i < end; ++i) {
        const page_operation& op = record.operations[i];
        if (op.kind != PAGE_POLYGON)
            continue;
        page.shapes.push_back(vector_shape{VECTOR_POLYGON, colour, 0, 0, 0, 0,
                                           static_cast<std::uint32_t>(page.points.size() / 2), op.count});
        page.points.insert(page.points.end(), record.corners.begin() + op.first,
                           record.corners.begin() + op.first + 2 * op.count);
    }
    std::uint32_t first = 0;
    for (const std::uint32_t count : strokes.counts) {
        page.shapes.push_back(vector_shape{VECTOR_LINE, colour, 0, 0, 0, 0,
                                           static_cast<std::uint32_t>(page.points.size() / 2), count});
        page.points.insert(page.points.end(), strokes.points.begin() + 2 * first,
                           strokes.points.begin() + 2 * (first + count));
        first += count;
    }
    for (std::size_t i = begin; i < end; ++i) {
        const page_operation& op = record.operations[i];
        if (op.kind != PAGE_TEXT || op.x0 >= width || op.x1 < 0)
            continue;
        // Only the characters whose cells reach the screen.
        const int skipped = op.x0 < 0 ? (-op.x0) / text_cell_width : 0;
        const int start = op.x0 + text_cell_width * skipped;
        const int shown = std::min<int>(op.count - skipped, (width - start + text_cell_width - 1) / text_cell_width);
        if (shown <= 0)
            continue;
        page.shapes.push_back(vector_shape{VECTOR_TEXT, colour, start, op.y0, 0, 0,
                                           static_cast<std::uint32_t>(page.text.size()),
                                           static_cast<std::uint32_t>(shown)});
        page.text.append(record.text, op.first + skipped, shown);
    }
}

// Below this many records a share is not worth a thread of its own.
constexpr std::size_t records_per_share = 8192;
constexpr std::size_t most_shares = 16;

// Appends the shapes of part, drawn after the page's.
void join_page(vector_page& page, const vector_page& part)
{
    const auto point_base = static_cast<std::uint32_t>(page.points.size() / 2);
    const auto text_base = static_cast<std::uint32_t>(page.text.size());
    for (vector_shape shape : part.shapes) {
        if (shape.kind == VECTOR_TEXT)
            shape.first += text_base;
        else if (shape.kind != VECTOR_BOX)
            shape.first += point_base;
        page.shapes.push_back(shape);
    }
    page.points.insert(page.points.end(), part.points.begin(), part.points.end());
    page.text += part.text;
}

}  // namespace

std::uint32_t vector_page_colour(int colour)
{
    colour &= 15;
    if (colour == 0)
        return printed_white;
    if (colour == 15 || mono != 0)
        return printed_black;
    return display_palette[colour];
}

bool vector_line_closed(const vector_page& page, const vector_shape& line)
{
    const std::int32_t* points = page.points.data() + 2 * std::size_t(line.first);
    const std::size_t last = 2 * std::size_t(line.count) - 2;
    return line.count >= 4 && points[0] == points[last] && points[1] == points[last + 1];
}

vector_page vector_page_of(const page_record& record, int width, int height)
{
    const std::vector<page_operation>& ops = record.operations;
    std::vector<std::size_t> run_starts;  // where each run begins, then the end
    for (std::size_t i = 0; i < ops.size(); ++i)
        if (i == 0 || ops[i].colour != ops[i - 1].colour)
            run_starts.push_back(i);
    run_starts.push_back(ops.size());
    const std::size_t runs = run_starts.size() - 1;
    // NOTE: the runs are made side by side, in shares of about as many
    // records each, and joined in order: the large screen with every SV
    // shown takes 14 ms on one core, 3 ms on the bench machine's (make bench).
    const std::size_t shares = std::min({usable_cores(), runs, ops.size() / records_per_share + 1, most_shares});
    std::vector<vector_page> parts(std::max<std::size_t>(shares, 1), vector_page{width, height, {}, {}, {}});
    std::vector<std::size_t> share_starts;  // the first run of each share, then runs
    for (std::size_t run = 0, share = 0; run < runs; ++run)
        if (run_starts[run] * shares >= share * ops.size() && share_starts.size() < shares) {
            share_starts.push_back(run);
            ++share;
        }
    share_starts.push_back(runs);
    const auto make_share = [&](std::size_t share) {
        for (std::size_t run = share_starts[share]; run < share_starts[share + 1]; ++run)
            add_run(parts[share], record, run_starts[run], run_starts[run + 1]);
    };
    std::vector<std::thread> helpers;
    for (std::size_t share = 1; share + 1 < share_starts.size(); ++share) {
        try {
            helpers.emplace_back(make_share, share);
        } catch (const std::system_error&) {
            make_share(share);  // no thread to be had: made here
        }
    }
    if (share_starts.size() > 1)
        make_share(0);
    for (std::thread& helper : helpers)
        helper.join();
    vector_page page = std::move(parts[0]);
    for (std::size_t share = 1; share < parts.size(); ++share)
        join_page(page, parts[share]);
    return page;
}
