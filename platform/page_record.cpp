#include "platform/page_record.h"

#include <algorithm>
#include <cstring>

#include "platform/font8x8.h"

bool page_recording = false;

namespace {

page_record current{};

// The top left and bottom right pixels a record can set.
struct pixel_extent {
    std::int32_t left, top, right, bottom;
};

pixel_extent extent_of(const page_operation& op)
{
    if (op.kind == PAGE_LINE)
        return {std::min(op.x0, op.x1), std::min(op.y0, op.y1), std::max(op.x0, op.x1),
                std::max(op.y0, op.y1)};
    return {op.x0, op.y0, op.x1, op.y1};
}

// Whether every pixel of the record that lies on the screen lies in the box:
// then the box, filled after it, hides it whole.
bool hidden_by(const page_operation& op, const pixel_extent& box, int width, int height)
{
    const pixel_extent e = extent_of(op);
    const std::int32_t left = std::max(e.left, 0), top = std::max(e.top, 0);
    const std::int32_t right = std::min(e.right, width - 1);
    const std::int32_t bottom = std::min(e.bottom, height - 1);
    if (left > right || top > bottom)
        return true;
    return left >= box.left && right <= box.right && top >= box.top && bottom <= box.bottom;
}

// Drops the records the box hides, and the corners and characters only they
// used.
void drop_hidden(const pixel_extent& box, int width, int height)
{
    std::vector<page_operation>& ops = current.operations;
    const auto kept_end = std::remove_if(ops.begin(), ops.end(),
                                         [&](const page_operation& op) { return hidden_by(op, box, width, height); });
    if (kept_end == ops.end())
        return;
    ops.erase(kept_end, ops.end());
    std::vector<std::int32_t> corners;
    std::string text;
    for (page_operation& op : ops) {
        if (op.kind == PAGE_POLYGON) {
            const auto from = current.corners.begin() + op.first;
            op.first = static_cast<std::uint32_t>(corners.size());
            corners.insert(corners.end(), from, from + 2 * op.count);
        } else if (op.kind == PAGE_TEXT) {
            const std::size_t from = op.first;
            op.first = static_cast<std::uint32_t>(text.size());
            text.append(current.text, from, op.count);
        }
    }
    current.corners.swap(corners);
    current.text.swap(text);
}

void append(page_operation_kind kind, int colour, int x0, int y0, int x1, int y1, std::uint32_t first = 0,
            std::uint16_t count = 0)
{
    current.operations.push_back(page_operation{kind, static_cast<std::uint8_t>(colour & 15), count, x0, y0,
                                                x1, y1, first});
}

// Whether the last record sets pixel (x, y) in the colour already, so that
// drawing the pixel again in it changes nothing.
bool last_sets(int x, int y, int colour)
{
    if (current.operations.empty())
        return false;
    const page_operation& last = current.operations.back();
    if (last.colour != (colour & 15))
        return false;
    if (last.kind == PAGE_LINE)
        return (x == last.x0 && y == last.y0) || (x == last.x1 && y == last.y1);
    if (last.kind == PAGE_SQUARE || last.kind == PAGE_BOX)
        return x >= last.x0 && x <= last.x1 && y >= last.y0 && y <= last.y1;
    return false;
}

}  // namespace

void page_record_start()
{
    page_recording = true;
    page_record_clear();
}

void page_record_stop()
{
    page_recording = false;
    page_record_clear();
}

void page_record_clear()
{
    current.operations.clear();
    current.corners.clear();
    current.text.clear();
}

const page_record& page_record_current()
{
    return current;
}

void page_record_line(int x0, int y0, int x1, int y1, int colour)
{
    if (x0 == x1 && y0 == y1 && last_sets(x0, y0, colour))
        return;
    append(PAGE_LINE, colour, x0, y0, x1, y1);
}

void page_record_square(int x, int y, int colour)
{
    if (!current.operations.empty()) {
        const page_operation& last = current.operations.back();
        if (last.kind == PAGE_SQUARE && last.colour == (colour & 15) && last.x0 == x - 1 && last.y0 == y - 1)
            return;
    }
    append(PAGE_SQUARE, colour, x - 1, y - 1, x + 1, y + 1);
}

void page_record_fill(int point_count, const int* c, int colour, int width, int height)
{
    const bool rows_first = point_count == 4 && c[1] == c[3] && c[2] == c[4] && c[5] == c[7] && c[6] == c[0];
    const bool columns_first = point_count == 4 && c[0] == c[2] && c[3] == c[5] && c[4] == c[6] && c[7] == c[1];
    if (rows_first || columns_first) {
        const pixel_extent box = {std::min(c[0], c[4]), std::min(c[1], c[5]), std::max(c[0], c[4]),
                                  std::max(c[1], c[5]) - 1};
        if (box.top > box.bottom)
            return;
        drop_hidden(box, width, height);
        append(PAGE_BOX, colour, box.left, box.top, box.right, box.bottom);
        return;
    }
    pixel_extent e = {c[0], c[1], c[0], c[1]};
    for (int i = 1; i < point_count; ++i) {
        e.left = std::min(e.left, c[2 * i]);
        e.right = std::max(e.right, c[2 * i]);
        e.top = std::min(e.top, c[2 * i + 1]);
        e.bottom = std::max(e.bottom, c[2 * i + 1]);
    }
    if (point_count > UINT16_MAX)
        return;
    const auto first = static_cast<std::uint32_t>(current.corners.size());
    current.corners.insert(current.corners.end(), c, c + 2 * point_count);
    append(PAGE_POLYGON, colour, e.left, e.top, e.right, e.bottom, first, static_cast<std::uint16_t>(point_count));
}

void page_record_text(int x, int y, const char* text, int colour)
{
    const std::size_t length = std::min<std::size_t>(std::strlen(text), UINT16_MAX);
    if (length == 0)
        return;
    const auto first = static_cast<std::uint32_t>(current.text.size());
    // The screen's font draws every other byte as '?'.
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        current.text += c >= 32 && c <= 126 ? static_cast<char>(c) : '?';
    }
    const long long right = x + static_cast<long long>(font_glyph_size) * static_cast<long long>(length) - 1;
    append(PAGE_TEXT, colour, x, y, static_cast<int>(std::min<long long>(right, INT32_MAX)), y + font_glyph_size - 1, first,
           static_cast<std::uint16_t>(length));
}
