#include "plot/drag_frame.h"

#include <algorithm>

#include "platform/graphics.h"
#include "platform/page_record.h"
#include "plot/primitives.h"

namespace {

void cover(drag_frame* frame, int x, int y)
{
    frame->covered.push_back(covered_pixel{std::int16_t(x), std::int16_t(y), std::uint8_t(getpixel(x, y))});
    putpixel(x, y, foreground_colour);
}

}  // namespace

void plt_show_drag_frame(drag_frame* frame, const plot* dragged, std::int16_t from, std::int16_t to)
{
    plt_hide_drag_frame(frame);
    const box& s = dragged->screen_box;
    const int left_edge = plt_pixel(s.x_min), right_edge = plt_pixel(s.x_max);
    const int left = std::clamp<int>(std::min(from, to), left_edge, right_edge);
    const int right = std::clamp<int>(std::max(from, to), left_edge, right_edge);
    // One pixel inside the panel's own frame, so that the panel's edges stay seen.
    const int top = plt_pixel(s.y_min) + 1, bottom = plt_pixel(s.y_max) - 1;
    if (bottom < top)
        return;
    // The frame is always taken back before a page is made, so no vector page
    // records it (nor, in a long drag, every place it stood).
    page_record_pause();
    for (int x = left; x <= right; ++x) {
        cover(frame, x, top);
        if (bottom != top)
            cover(frame, x, bottom);
    }
    for (int y = top + 1; y < bottom; ++y) {
        cover(frame, left, y);
        if (right != left)
            cover(frame, right, y);
    }
    page_record_resume();
}

void plt_hide_drag_frame(drag_frame* frame)
{
    // Backwards, so that a pixel covered twice gets its first colour back.
    page_record_pause();
    for (auto p = frame->covered.rbegin(); p != frame->covered.rend(); ++p)
        putpixel(p->x, p->y, p->colour);
    page_record_resume();
    frame->covered.clear();
}
