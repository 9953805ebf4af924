#include "platform/page_record.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string_view>
#include <tuple>

#include "platform/font8x8.h"

bool page_recording = false;

namespace {

page_record shown{};  // the starting thread's records: what the screen shows
bool paused = false;  // recording, but not now (page_record_pause)

// The panels' traces are drawn side by side, each panel on a thread of its
// own. A thread other than the one that started the records keeps its own
// until it ends, so that each panel's records stay together, and then hands
// them over; the starting thread adds them to the list before its next
// record and before the list is read. Panels apart from each other need no
// order among them.
thread_local bool starting_thread = false;
std::mutex handed_over_lock;
std::vector<page_record> handed_over;  // under handed_over_lock
std::atomic<bool> any_handed_over{false};

struct thread_records {
    page_record record;
    ~thread_records()
    {
        if (record.operations.empty())
            return;
        const std::lock_guard<std::mutex> hold(handed_over_lock);
        handed_over.push_back(std::move(record));
        any_handed_over = true;
    }
};
thread_local thread_records own_records;

// Appends another thread's records to the list, their corners and characters
// after the list's own.
void add_records(page_record& into, const page_record& from)
{
    const auto corner_base = static_cast<std::uint32_t>(into.corners.size());
    const auto text_base = static_cast<std::uint32_t>(into.text.size());
    for (page_operation op : from.operations) {
        if (op.kind == PAGE_POLYGON)
            op.first += corner_base;
        else if (op.kind == PAGE_TEXT)
            op.first += text_base;
        into.operations.push_back(op);
    }
    into.corners.insert(into.corners.end(), from.corners.begin(), from.corners.end());
    into.text += from.text;
}

void take_handed_over()
{
    if (!any_handed_over)
        return;
    const std::lock_guard<std::mutex> hold(handed_over_lock);
    for (const page_record& handed : handed_over)
        add_records(shown, handed);
    handed_over.clear();
    any_handed_over = false;
}

// The records the calling thread appends to.
page_record& own()
{
    if (!starting_thread)
        return own_records.record;
    take_handed_over();
    return shown;
}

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

// Rebuilds the corners and characters for the records that are left.
void repack(page_record& records)
{
    std::vector<std::int32_t> corners;
    std::string text;
    for (page_operation& op : records.operations) {
        if (op.kind == PAGE_POLYGON) {
            const auto from = records.corners.begin() + op.first;
            op.first = static_cast<std::uint32_t>(corners.size());
            corners.insert(corners.end(), from, from + 2 * op.count);
        } else if (op.kind == PAGE_TEXT) {
            const std::size_t from = op.first;
            op.first = static_cast<std::uint32_t>(text.size());
            text.append(records.text, from, op.count);
        }
    }
    records.corners.swap(corners);
    records.text.swap(text);
}

// Drops the records the box hides, and the corners and characters only they
// used.
void drop_hidden(page_record& records, const pixel_extent& box, int width, int height)
{
    std::vector<page_operation>& ops = records.operations;
    const auto kept_end = std::remove_if(ops.begin(), ops.end(),
                                         [&](const page_operation& op) { return hidden_by(op, box, width, height); });
    if (kept_end == ops.end())
        return;
    ops.erase(kept_end, ops.end());
    repack(records);
}

// Drops every text that is written again later, in the same colour at the
// same place: the later one sets the same pixels over whatever came between.
// A redraw after a key writes the tick labels and titles outside the cleared
// panel again, which would otherwise pile up, and show twice in the page's text.
void drop_repeated_texts(page_record& records)
{
    std::vector<page_operation>& ops = records.operations;
    std::vector<std::size_t> texts;
    for (std::size_t i = 0; i < ops.size(); ++i)
        if (ops[i].kind == PAGE_TEXT)
            texts.push_back(i);
    const auto key = [&](std::size_t i) {
        const page_operation& op = ops[i];
        return std::tuple(op.x0, op.y0, op.colour, std::string_view(records.text).substr(op.first, op.count));
    };
    std::sort(texts.begin(), texts.end(), [&](std::size_t a, std::size_t b) {
        return key(a) != key(b) ? key(a) < key(b) : a < b;
    });
    std::vector<bool> repeated(ops.size(), false);
    bool any = false;
    for (std::size_t k = 0; k + 1 < texts.size(); ++k)
        if (key(texts[k]) == key(texts[k + 1]))
            any = repeated[texts[k]] = true;
    if (!any)
        return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < ops.size(); ++i)
        if (!repeated[i])
            ops[kept++] = ops[i];
    ops.resize(kept);
    repack(records);
}

// Drops each character that a later text writes again on its very cell, in
// any colour: the later glyph sets the same pixels, so the earlier one shows
// nowhere on the screen, but on a page it would be found and copied twice
// (a legend written white, then label by label in the traces' colours). A
// text that loses characters keeps its other runs, blanks at their ends
// left out, each at its own cells.
void drop_covered_characters(page_record& records)
{
    struct cell {
        std::int32_t x, y;
        char character;
        std::size_t op;  // the text that writes it
    };
    std::vector<cell> cells;
    for (std::size_t i = 0; i < records.operations.size(); ++i) {
        const page_operation& op = records.operations[i];
        if (op.kind == PAGE_TEXT)
            for (std::uint16_t k = 0; k < op.count; ++k)
                cells.push_back(cell{op.x0 + font_glyph_size * k, op.y0, records.text[op.first + k], i});
    }
    const auto place = [](const cell& c) { return std::tuple(c.x, c.y, c.character); };
    std::sort(cells.begin(), cells.end(),
              [&](const cell& a, const cell& b) { return std::tuple(place(a), a.op) < std::tuple(place(b), b.op); });
    // covered[i] holds text i's covered characters, by position.
    std::vector<std::vector<bool>> covered(records.operations.size());
    bool any = false;
    for (std::size_t k = 0; k + 1 < cells.size(); ++k)
        if (place(cells[k]) == place(cells[k + 1]) && cells[k].op != cells[k + 1].op) {
            const page_operation& op = records.operations[cells[k].op];
            std::vector<bool>& hidden = covered[cells[k].op];
            hidden.resize(op.count, false);
            hidden[std::size_t(cells[k].x - op.x0) / font_glyph_size] = true;
            any = true;
        }
    if (!any)
        return;
    std::vector<page_operation> kept;
    std::string text;
    for (std::size_t i = 0; i < records.operations.size(); ++i) {
        page_operation op = records.operations[i];
        if (op.kind != PAGE_TEXT) {
            kept.push_back(op);
            continue;
        }
        const std::string_view characters = std::string_view(records.text).substr(op.first, op.count);
        if (covered[i].empty()) {
            op.first = static_cast<std::uint32_t>(text.size());
            text.append(characters);
            kept.push_back(op);
            continue;
        }
        for (std::size_t k = 0; k < characters.size();) {
            if (covered[i][k] || characters[k] == ' ') {
                ++k;
                continue;
            }
            std::size_t end = k;
            while (end < characters.size() && !covered[i][end])
                ++end;
            std::size_t last = end;
            while (characters[last - 1] == ' ')
                --last;
            page_operation run = op;
            run.x0 = op.x0 + font_glyph_size * static_cast<std::int32_t>(k);
            run.x1 = run.x0 + font_glyph_size * static_cast<std::int32_t>(last - k) - 1;
            run.first = static_cast<std::uint32_t>(text.size());
            run.count = static_cast<std::uint16_t>(last - k);
            text.append(characters.substr(k, last - k));
            kept.push_back(run);
            k = end;
        }
    }
    records.operations.swap(kept);
    records.text.swap(text);
}

void append(page_record& records, page_operation_kind kind, int colour, int x0, int y0, int x1, int y1, std::uint32_t first = 0,
            std::uint16_t count = 0)
{
    records.operations.push_back(page_operation{kind, static_cast<std::uint8_t>(colour & 15), count, x0, y0,
                                                x1, y1, first});
}

// Whether the last record sets pixel (x, y) in the colour already, so that
// drawing the pixel again in it changes nothing.
bool last_sets(const page_record& records, int x, int y, int colour)
{
    if (records.operations.empty())
        return false;
    const page_operation& last = records.operations.back();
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
    starting_thread = true;
    page_recording = true;
    page_record_clear();
}

void page_record_stop()
{
    page_recording = false;
    paused = false;
    page_record_clear();
}

void page_record_clear()
{
    take_handed_over();
    shown.operations.clear();
    shown.corners.clear();
    shown.text.clear();
}

void page_record_pause()
{
    paused = page_recording;
    page_recording = false;
}

void page_record_resume()
{
    if (paused)
        page_recording = true;
    paused = false;
}

const page_record& page_record_current()
{
    take_handed_over();
    drop_repeated_texts(shown);
    drop_covered_characters(shown);
    return shown;
}

void page_record_line(int x0, int y0, int x1, int y1, int colour)
{
    page_record& records = own();
    if (x0 == x1 && y0 == y1 && last_sets(records, x0, y0, colour))
        return;
    append(records, PAGE_LINE, colour, x0, y0, x1, y1);
}

void page_record_square(int x, int y, int colour)
{
    page_record& records = own();
    if (!records.operations.empty()) {
        const page_operation& last = records.operations.back();
        if (last.kind == PAGE_SQUARE && last.colour == (colour & 15) && last.x0 == x - 1 && last.y0 == y - 1)
            return;
    }
    append(records, PAGE_SQUARE, colour, x - 1, y - 1, x + 1, y + 1);
}

void page_record_fill(int point_count, const int* c, int colour, int width, int height)
{
    page_record& records = own();
    const bool rows_first = point_count == 4 && c[1] == c[3] && c[2] == c[4] && c[5] == c[7] && c[6] == c[0];
    const bool columns_first = point_count == 4 && c[0] == c[2] && c[3] == c[5] && c[4] == c[6] && c[7] == c[1];
    if (rows_first || columns_first) {
        const pixel_extent box = {std::min(c[0], c[4]), std::min(c[1], c[5]), std::max(c[0], c[4]),
                                  std::max(c[1], c[5]) - 1};
        if (box.top > box.bottom)
            return;
        drop_hidden(records, box, width, height);
        drop_repeated_texts(records);
        append(records, PAGE_BOX, colour, box.left, box.top, box.right, box.bottom);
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
    const auto first = static_cast<std::uint32_t>(records.corners.size());
    records.corners.insert(records.corners.end(), c, c + 2 * point_count);
    append(records, PAGE_POLYGON, colour, e.left, e.top, e.right, e.bottom, first, static_cast<std::uint16_t>(point_count));
}

void page_record_text(int x, int y, const char* text, int colour)
{
    page_record& records = own();
    const std::size_t length = std::min<std::size_t>(std::strlen(text), UINT16_MAX);
    if (length == 0)
        return;
    const auto first = static_cast<std::uint32_t>(records.text.size());
    // The screen's font draws every other byte as '?'.
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        records.text += c >= 32 && c <= 126 ? static_cast<char>(c) : '?';
    }
    const long long right = x + static_cast<long long>(font_glyph_size) * static_cast<long long>(length) - 1;
    append(records, PAGE_TEXT, colour, x, y, static_cast<int>(std::min<long long>(right, INT32_MAX)), y + font_glyph_size - 1, first,
           static_cast<std::uint16_t>(length));
}
