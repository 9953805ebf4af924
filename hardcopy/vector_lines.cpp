#include "hardcopy/vector_lines.h"

#include <algorithm>

namespace {

// The pixels from..to of one row (at is y) or one column (at is x).
struct axis_piece {
    std::int32_t at, from, to;
    std::int32_t short_line;  // the short line it comes from, or -1 for a long line
};

// Pieces of one row or column merged; used once a stroke draws it.
struct merged_piece {
    std::int32_t at, from, to;
    bool used;
};

bool piece_before(std::int32_t at_a, std::int32_t from_a, std::int32_t at_b, std::int32_t from_b)
{
    return at_a != at_b ? at_a < at_b : from_a < from_b;
}

// Merges the pieces that overlap or touch on their row (or column) and keeps
// those with a long line in them, in order of at and from; the short lines
// in a kept piece are covered.
void merge_pieces(std::vector<axis_piece>& pieces, std::vector<std::uint8_t>& covered,
                  std::vector<merged_piece>& merged)
{
    std::sort(pieces.begin(), pieces.end(), [](const axis_piece& a, const axis_piece& b) {
        return piece_before(a.at, a.from, b.at, b.from);
    });
    for (std::size_t begin = 0; begin < pieces.size();) {
        merged_piece piece{pieces[begin].at, pieces[begin].from, pieces[begin].to, false};
        bool any_long = false;
        std::size_t end = begin;
        // In 64 bits: a short line may lie anywhere the device takes.
        for (; end < pieces.size() && pieces[end].at == piece.at &&
               pieces[end].from <= std::int64_t{piece.to} + 1;
             ++end) {
            piece.to = std::max(piece.to, pieces[end].to);
            any_long = any_long || pieces[end].short_line < 0;
        }
        if (any_long) {
            for (std::size_t k = begin; k < end; ++k)
                if (pieces[k].short_line >= 0)
                    covered[std::size_t(pieces[k].short_line)] = 1;
            merged.push_back(piece);
        }
        begin = end;
    }
}

// The unused merged piece on at that starts at from, or nullptr.
merged_piece* piece_at(std::vector<merged_piece>& pieces, std::int32_t at, std::int32_t from)
{
    const auto found = std::lower_bound(pieces.begin(), pieces.end(), std::pair{at, from},
                                        [](const merged_piece& p, const std::pair<std::int32_t, std::int32_t>& key) {
                                            return piece_before(p.at, p.from, key.first, key.second);
                                        });
    if (found == pieces.end() || found->at != at || found->from != from || found->used)
        return nullptr;
    return &*found;
}

// Whether the pixels from..to on at overlap or touch one of the merged
// pieces.
bool touches_piece(const std::vector<merged_piece>& pieces, std::int32_t at, std::int32_t from, std::int32_t to)
{
    // The last piece on at that starts no farther than a pixel past to.
    const std::int64_t reach = std::int64_t{to} + 1;
    auto after = std::upper_bound(pieces.begin(), pieces.end(), std::pair{at, reach},
                                  [](const std::pair<std::int32_t, std::int64_t>& key, const merged_piece& p) {
                                      return key.first != p.at ? key.first < p.at : key.second < p.from;
                                  });
    if (after == pieces.begin())
        return false;
    --after;
    return after->at == at && std::int64_t{after->to} + 1 >= from;
}

// The rows (or columns) that merged pieces lie on, marked for a quick test
// before a search: most short lines lie elsewhere.
struct axis_marks {
    std::int64_t first = 0;           // the lowest row marked
    std::vector<std::uint8_t> marks;  // 1 for each row from first on that a piece lies on

    explicit axis_marks(const std::vector<merged_piece>& pieces)
    {
        if (pieces.empty())
            return;
        first = pieces.front().at;  // the pieces are in order of at
        marks.assign(std::size_t(std::int64_t{pieces.back().at} - first + 1), 0);
        for (const merged_piece& piece : pieces)
            marks[std::size_t(piece.at - first)] = 1;
    }
    bool has(std::int32_t at) const
    {
        return at >= first && at - first < std::int64_t(marks.size()) && marks[std::size_t(at - first)] != 0;
    }
};

void add_polyline(run_strokes& strokes, std::initializer_list<std::int32_t> points)
{
    strokes.points.insert(strokes.points.end(), points);
    strokes.counts.push_back(static_cast<std::uint32_t>(points.size() / 2));
}

// Each box that four pieces frame, a row's from its top left corner
// clockwise round to it, as one closed line.
void add_boxes(std::vector<merged_piece>& rows, std::vector<merged_piece>& columns, run_strokes& strokes)
{
    for (merged_piece& top : rows) {
        if (top.used || top.to == top.from)
            continue;
        merged_piece* left = piece_at(columns, top.from, top.at);
        if (left == nullptr || left->to == left->from)
            continue;
        merged_piece* right = piece_at(columns, top.to, top.at);
        merged_piece* bottom = piece_at(rows, left->to, top.from);
        if (right == nullptr || right->to != left->to || bottom == nullptr || bottom->to != top.to)
            continue;
        top.used = left->used = right->used = bottom->used = true;
        add_polyline(strokes, {top.from, top.at, top.to, top.at, top.to, bottom->at, top.from, bottom->at, top.from,
                               top.at});
    }
}

// A line still to be drawn, and where its ends are.
struct segment {
    pixel_line line;
    bool used;
};

struct segment_end {
    std::int32_t x, y;
    std::uint32_t segment;
};

bool end_before(const segment_end& a, const segment_end& b)
{
    return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.segment < b.segment;
}

// The segments joined end to end into polylines, each walked from a segment
// forward and backward as far as unused segments go on from its ends.
void add_chains(std::vector<segment>& segments, run_strokes& strokes)
{
    std::vector<segment_end> ends;
    ends.reserve(2 * segments.size());
    for (std::uint32_t s = 0; s < segments.size(); ++s) {
        ends.push_back(segment_end{segments[s].line.x0, segments[s].line.y0, s});
        ends.push_back(segment_end{segments[s].line.x1, segments[s].line.y1, s});
    }
    std::sort(ends.begin(), ends.end(), end_before);
    // Takes an unused segment with an end at (x, y); false when there is none,
    // else (x, y) moves to its other end.
    const auto take = [&](std::int32_t& x, std::int32_t& y) {
        auto at = std::lower_bound(ends.begin(), ends.end(), segment_end{x, y, 0}, end_before);
        for (; at != ends.end() && at->x == x && at->y == y; ++at) {
            segment& next = segments[at->segment];
            if (next.used)
                continue;
            next.used = true;
            const bool from_first = next.line.x0 == x && next.line.y0 == y;
            x = from_first ? next.line.x1 : next.line.x0;
            y = from_first ? next.line.y1 : next.line.y0;
            return true;
        }
        return false;
    };
    std::vector<std::int32_t> backward;
    for (segment& start : segments) {
        if (start.used)
            continue;
        start.used = true;
        const std::size_t first = strokes.points.size();
        std::int32_t x = start.line.x1, y = start.line.y1;
        strokes.points.insert(strokes.points.end(), {start.line.x0, start.line.y0, x, y});
        while (take(x, y))
            strokes.points.insert(strokes.points.end(), {x, y});
        backward.clear();
        x = start.line.x0;
        y = start.line.y0;
        while (take(x, y))
            backward.insert(backward.end(), {y, x});
        strokes.points.insert(strokes.points.begin() + std::ptrdiff_t(first), backward.rbegin(), backward.rend());
        strokes.counts.push_back(static_cast<std::uint32_t>((strokes.points.size() - first) / 2));
    }
}

}  // namespace

void vector_lines_strokes(const std::vector<pixel_line>& long_lines, const std::vector<pixel_line>& short_lines,
                          std::vector<std::uint8_t>& covered, run_strokes& strokes)
{
    std::vector<axis_piece> row_pieces, column_pieces;
    std::vector<segment> segments;
    for (const pixel_line& line : long_lines) {
        if (line.y0 == line.y1)
            row_pieces.push_back(axis_piece{line.y0, std::min(line.x0, line.x1), std::max(line.x0, line.x1), -1});
        else if (line.x0 == line.x1)
            column_pieces.push_back(axis_piece{line.x0, std::min(line.y0, line.y1), std::max(line.y0, line.y1), -1});
        else
            segments.push_back(segment{line, false});
    }
    // Only a short line that overlaps or touches the long lines' pieces of
    // its row or column is drawn with them; the others stay pixels.
    covered.assign(short_lines.size(), 0);
    std::vector<axis_piece> long_only = row_pieces;
    std::vector<merged_piece> long_rows, long_columns;
    merge_pieces(long_only, covered, long_rows);
    long_only = column_pieces;
    merge_pieces(long_only, covered, long_columns);
    const axis_marks marked_rows(long_rows), marked_columns(long_columns);
    for (std::size_t k = 0; k < short_lines.size(); ++k) {
        const pixel_line& line = short_lines[k];
        if (line.y0 == line.y1 && marked_rows.has(line.y0) &&
            touches_piece(long_rows, line.y0, std::min(line.x0, line.x1), std::max(line.x0, line.x1)))
            row_pieces.push_back(axis_piece{line.y0, std::min(line.x0, line.x1), std::max(line.x0, line.x1),
                                            std::int32_t(k)});
        else if (line.x0 == line.x1 && marked_columns.has(line.x0) &&
                 touches_piece(long_columns, line.x0, std::min(line.y0, line.y1), std::max(line.y0, line.y1)))
            column_pieces.push_back(axis_piece{line.x0, std::min(line.y0, line.y1), std::max(line.y0, line.y1),
                                               std::int32_t(k)});
    }
    std::vector<merged_piece> rows, columns;
    merge_pieces(row_pieces, covered, rows);
    merge_pieces(column_pieces, covered, columns);
    add_boxes(rows, columns, strokes);
    for (const merged_piece& row : rows)
        if (!row.used)
            segments.push_back(segment{{row.from, row.at, row.to, row.at}, false});
    for (const merged_piece& column : columns)
        if (!column.used)
            segments.push_back(segment{{column.at, column.from, column.at, column.to}, false});
    add_chains(segments, strokes);
}
