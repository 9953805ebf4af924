#include "platform/graphics.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/font8x8.h"
#include "platform/line_pixels.h"
#include "platform/page_record.h"

namespace {

// A screen of bytes, in a mapping of its own: its pages come zero-filled
// from the system at their first touch, so that neither its making nor the
// clearing of a screen nothing was drawn on yet touches them (measured: 75
// page faults, 0.35 ms of the 1.8 ms of a run that loads nothing). It is
// never released but for another size.
std::uint8_t* map_screen(std::size_t bytes)
{
    void* mapping = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<std::uint8_t*>(mapping);
}

// The screen row by row from the top, one colour number per pixel, and its
// size; the rows follow each other without a gap.
std::size_t frame_bytes = std::size_t{screen_width} * screen_height;
std::uint8_t* framebuffer = map_screen(frame_bytes);
int frame_width = screen_width;    // columns
int frame_height = screen_height;  // rows

struct device_state {
    int colour = 15;       // of lines and text
    int fill_colour = 15;  // of filled polygons
    int x = 0;             // the current position
    int y = 0;
    std::uint8_t* layer = nullptr;  // drawn into instead of the screen, or null
};

// One per thread, as a pen is: threads that draw into parts of the screen
// apart from each other each have their own colour and position.
thread_local device_state device;

// What this thread draws into: its layer or the screen.
inline std::uint8_t* drawn_pixels()
{
    return device.layer != nullptr ? device.layer : framebuffer;
}

inline bool on_screen(int x, int y)
{
    return static_cast<unsigned>(x) < static_cast<unsigned>(frame_width) &&
           static_cast<unsigned>(y) < static_cast<unsigned>(frame_height);
}

inline void set_pixel(int x, int y, int colour)
{
    if (on_screen(x, y))
        drawn_pixels()[y * frame_width + x] = static_cast<std::uint8_t>(colour & 15);
}

// Bresenham's line, both ends included. Lines wholly off one side of the
// screen set nothing, so they are skipped without walking them.
void draw_line(int x0, int y0, int x1, int y1, int colour)
{
    if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) ||
        (x0 >= frame_width && x1 >= frame_width) ||
        (y0 >= frame_height && y1 >= frame_height))
        return;
    const auto value = static_cast<std::uint8_t>(colour & 15);
    if (!on_screen(x0, y0) || !on_screen(x1, y1)) {
        walk_line_pixels(x0, y0, x1, y1, [value](int x, int y) { set_pixel(x, y, value); });
        return;
    }
    // A line wholly on the screen is set without a test per pixel, and one
    // along a row or a column as a run (make bench: the flags' frames and leaders).
    std::uint8_t* const pixels = drawn_pixels();
    if (y0 == y1) {
        std::memset(pixels + y0 * frame_width + std::min(x0, x1), value, std::size_t(std::abs(x1 - x0)) + 1);
    } else if (x0 == x1) {
        std::uint8_t* const last = pixels + std::max(y0, y1) * frame_width + x0;
        for (std::uint8_t* pixel = pixels + std::min(y0, y1) * frame_width + x0; pixel <= last; pixel += frame_width)
            *pixel = value;
    } else {
        const int width = frame_width;
        walk_line_pixels(x0, y0, x1, y1, [pixels, width, value](int x, int y) { pixels[y * width + x] = value; });
    }
}

// Fills the pixels whose centres lie inside the polygon (even-odd rule). An
// edge counts for the rows from its upper end up to, not including, its lower
// end, so a corner shared by two edges is crossed once, not twice.
void fill_polygon(int point_count, const int* corners, int colour)
{
    int top = corners[1];
    int bottom = corners[1];
    for (int i = 1; i < point_count; ++i) {
        top = std::min(top, corners[2 * i + 1]);
        bottom = std::max(bottom, corners[2 * i + 1]);
    }
    top = std::max(top, 0);
    bottom = std::min(bottom, frame_height - 1);
    std::vector<double> crossings;
    crossings.reserve(static_cast<std::size_t>(point_count));
    for (int y = top; y <= bottom; ++y) {
        crossings.clear();
        for (int i = 0; i < point_count; ++i) {
            const int j = (i + 1) % point_count;
            const double xa = corners[2 * i], ya = corners[2 * i + 1];
            const double xb = corners[2 * j], yb = corners[2 * j + 1];
            if ((ya <= y && y < yb) || (yb <= y && y < ya))
                crossings.push_back(xa + (y - ya) * (xb - xa) / (yb - ya));
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
            // Clamped while still in double: a crossing far off-screen would
            // not fit an int.
            const double from = std::max(0.0, std::ceil(crossings[k]));
            const double to = std::min(frame_width - 1.0, std::floor(crossings[k + 1]));
            if (from <= to)
                std::memset(&drawn_pixels()[y * frame_width + static_cast<int>(from)], colour & 15,
                            static_cast<std::size_t>(to - from) + 1);
        }
    }
}

// A polygon of four corners whose sides run along the rows and columns, as
// the fills of the screen and of its panels are: fill_polygon's pixels (the
// rows from the top one up to, not including, the bottom one, each from the
// left column to the right one) set row by row without its crossing walk.
// False for any other polygon. NOTE: a whole-screen or panel fill walks every
// row's edges otherwise (make bench: the redraw after a key).
bool fill_rectangle(int point_count, const int* c, int colour)
{
    if (point_count != 4)
        return false;
    const bool rows_first = c[1] == c[3] && c[2] == c[4] && c[5] == c[7] && c[6] == c[0];
    const bool columns_first = c[0] == c[2] && c[3] == c[5] && c[4] == c[6] && c[7] == c[1];
    if (!rows_first && !columns_first)
        return false;
    const int left = std::max(std::min(c[0], c[4]), 0);
    const int right = std::min(std::max(c[0], c[4]), frame_width - 1);
    const int top = std::max(std::min(c[1], c[5]), 0);
    const int end = std::min(std::max(c[1], c[5]), frame_height);
    if (left <= right)
        for (int y = top; y < end; ++y)
            std::memset(&drawn_pixels()[y * frame_width + left], colour & 15,
                        static_cast<std::size_t>(right - left) + 1);
    return true;
}

}  // namespace

int getmaxx()
{
    return frame_width - 1;
}

int getmaxy()
{
    return frame_height - 1;
}

void setcolor(int colour)
{
    device.colour = colour & 15;
}

int getcolor()
{
    return device.colour;
}

void setbkcolor(int /*colour*/)
{
}

void moveto(int x, int y)
{
    device.x = x;
    device.y = y;
}

namespace {

// The framebuffer offsets from the first pixel of a short line to its middle
// and its last one, by (dx + 2) * 5 + (dy + 2). The middle pixel is where
// draw_line's first step goes, one pixel along each axis that moves at all.
struct short_line_steps {
    int middle;
    int last;
};
std::array<short_line_steps, 25> short_lines_for(int row_length)
{
    std::array<short_line_steps, 25> steps{};
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            steps[(dx + 2) * 5 + dy + 2] = {((dy > 0) - (dy < 0)) * row_length + (dx > 0) - (dx < 0),
                                            dy * row_length + dx};
    return steps;
}

// Made again whenever the screen's frame_width changes.
std::array<short_line_steps, 25> short_lines = short_lines_for(screen_width);

// Whether a line reaches at most two pixels either way: then its at most
// three pixels are set directly, the same ones draw_line sets.
inline bool short_line(int dx, int dy)
{
    return static_cast<unsigned>(dx + 2) <= 4u && static_cast<unsigned>(dy + 2) <= 4u;
}

// Sets the middle and last pixel of a short line from the pixel at first, and
// gives its last pixel; the first one is the caller's.
inline std::uint8_t* draw_short_line(std::uint8_t* first, int dx, int dy, std::uint8_t colour)
{
    const short_line_steps& steps = short_lines[(dx + 2) * 5 + dy + 2];
    first[steps.middle] = colour;
    first[steps.last] = colour;
    return first + steps.last;
}

// The framebuffer address of an on-screen pixel, set in the colour.
inline std::uint8_t* set_first_pixel(int x, int y, std::uint8_t colour)
{
    std::uint8_t* first = &drawn_pixels()[y * frame_width + x];
    *first = colour;
    return first;
}

}  // namespace

// Point squares and dense traces draw mostly short lines, which take the
// direct way when both ends are on the screen.
void lineto(int x, int y)
{
    const int x0 = device.x;
    const int y0 = device.y;
    device.x = x;
    device.y = y;
    const auto colour = static_cast<std::uint8_t>(device.colour);
    if (page_recording) [[unlikely]]
        page_record_line(x0, y0, x, y, colour);
    if (on_screen(x0, y0) && on_screen(x, y) && short_line(x - x0, y - y0))
        draw_short_line(set_first_pixel(x0, y0, colour), x - x0, y - y0, colour);
    else
        draw_line(x0, y0, x, y, colour);
}

void fill_point_square(int x, int y)
{
    const auto colour = static_cast<std::uint8_t>(device.colour);
    if (page_recording) [[unlikely]]
        page_record_square(x, y, colour);
    if (x >= 1 && x < frame_width - 1 && y >= 1 && y < frame_height - 1) {
        std::uint8_t* middle = &drawn_pixels()[y * frame_width + x];
        for (std::uint8_t* row : {middle - frame_width, middle, middle + frame_width}) {
            row[-1] = colour;
            row[0] = colour;
            row[1] = colour;
        }
        return;
    }
    for (int row = y - 1; row <= y + 1; ++row)
        for (int column = x - 1; column <= x + 1; ++column)
            set_pixel(column, row, colour);
}

void setfillstyle(int /*pattern*/, int colour)
{
    device.fill_colour = colour & 15;
}

void fillpoly(int point_count, const int* corners)
{
    if (point_count < 2 || corners == nullptr)
        return;
    if (page_recording) [[unlikely]]
        page_record_fill(point_count, corners, device.fill_colour, getmaxx() + 1, getmaxy() + 1);
    if (!fill_rectangle(point_count, corners, device.fill_colour))
        fill_polygon(point_count, corners, device.fill_colour);
    for (int i = 0; i < point_count; ++i) {
        const int j = (i + 1) % point_count;
        if (page_recording) [[unlikely]]
            page_record_line(corners[2 * i], corners[2 * i + 1], corners[2 * j], corners[2 * j + 1],
                             device.colour);
        draw_line(corners[2 * i], corners[2 * i + 1], corners[2 * j], corners[2 * j + 1],
                  device.colour);
    }
}

int textheight(const char* /*text*/)
{
    return font_glyph_size;
}

int textwidth(const char* text)
{
    return font_glyph_size * static_cast<int>(std::strlen(text));
}

namespace {

// The eight pixels of a glyph row as a mask over eight framebuffer bytes:
// 0xff where the row's bit is set, the leftmost pixel first in memory.
constexpr auto glyph_row_masks = [] {
    std::array<std::uint64_t, 256> masks{};
    for (int bits = 0; bits < 256; ++bits) {
        std::array<std::uint8_t, 8> bytes{};
        for (int column = 0; column < 8; ++column)
            bytes[column] = (bits & (0x80 >> column)) ? 0xff : 0x00;
        masks[bits] = std::bit_cast<std::uint64_t>(bytes);
    }
    return masks;
}();

// A glyph whose cell lies wholly on the screen, its top left pixel at cell.
// NOTE: each row is blended as one 8-byte word, since testing the glyph's
// bits one by one mispredicts about every other pixel (make bench: the
// redraw's tick labels).
void write_whole_glyph(std::uint8_t* cell, const std::uint8_t* glyph, int colour)
{
    const std::uint64_t pattern = 0x0101010101010101ull * static_cast<std::uint8_t>(colour);
    for (int row = 0; row < font_glyph_size; ++row, cell += frame_width) {
        const std::uint64_t mask = glyph_row_masks[glyph[row]];
        std::uint64_t pixels;
        std::memcpy(&pixels, cell, sizeof pixels);
        pixels = (pixels & ~mask) | (pattern & mask);
        std::memcpy(cell, &pixels, sizeof pixels);
    }
}

}  // namespace

void outtextxy(int x, int y, const char* text)
{
    // Text wholly above or below the screen sets nothing; rows are then also
    // safe from overflow near the ends of the int range.
    if (y <= -font_glyph_size || y >= frame_height)
        return;
    if (page_recording) [[unlikely]]
        page_record_text(x, y, text, device.colour);
    for (long long left = x; *text != '\0'; ++text, left += font_glyph_size) {
        if (left >= frame_width)
            break;
        if (left <= -font_glyph_size)
            continue;
        const std::uint8_t* glyph = font8x8_glyph(static_cast<unsigned char>(*text));
        if (left >= 0 && left + font_glyph_size <= frame_width && y >= 0 &&
            y + font_glyph_size <= frame_height) {
            write_whole_glyph(&drawn_pixels()[y * frame_width + left], glyph, device.colour);
            continue;
        }
        for (int row = 0; row < font_glyph_size; ++row)
            for (int column = 0; column < font_glyph_size; ++column)
                if (glyph[row] & (0x80 >> column))
                    set_pixel(static_cast<int>(left) + column, y + row, device.colour);
    }
}

int getpixel(int x, int y)
{
    return on_screen(x, y) ? drawn_pixels()[y * frame_width + x] : 0;
}

void putpixel(int x, int y, int colour)
{
    if (page_recording) [[unlikely]]
        page_record_line(x, y, x, y, colour);
    set_pixel(x, y, colour);
}

void graphics_draw_into(std::uint8_t* layer)
{
    device.layer = layer;
}

void graphics_lay_over(const std::uint8_t* layer, int left, int top, int right, int bottom)
{
    left = std::max(left, 0);
    right = std::min(right, frame_width - 1);
    top = std::max(top, 0);
    bottom = std::min(bottom, frame_height - 1);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const std::uint8_t pixel = layer[y * frame_width + x];
            if (pixel != layer_unset)
                framebuffer[y * frame_width + x] = pixel;
        }
}

const std::uint8_t* graphics_framebuffer()
{
    return framebuffer;
}

void graphics_reset()
{
    // The pages go back to the system, which zero-fills them again at their
    // next touch: nothing to do for a screen not drawn on yet.
    if (madvise(framebuffer, frame_bytes, MADV_DONTNEED) != 0)
        std::memset(framebuffer, 0, frame_bytes);
    page_record_clear();
    device.colour = 15;
    device.fill_colour = 15;
    device.x = 0;
    device.y = 0;
}

void graphics_set_size(int columns, int rows)
{
    columns = std::clamp(columns, screen_min_width, screen_max_side);
    rows = std::clamp(rows, screen_min_height, screen_max_side);
    std::uint8_t* resized = map_screen(std::size_t(columns) * std::size_t(rows));
    munmap(framebuffer, frame_bytes);
    framebuffer = resized;
    frame_bytes = std::size_t(columns) * std::size_t(rows);
    frame_width = columns;
    frame_height = rows;
    short_lines = short_lines_for(frame_width);
}
