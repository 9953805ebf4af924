// The graphics device's current position, told by what it does: the next
// line starts there.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics.h"

// True when the device's current position is (x, y), a pixel on the screen:
// a line drawn to (x, y) then sets that one pixel alone. It is drawn in a
// colour found nowhere on the screen, so that every pixel it sets shows, and
// the screen and drawing colour are put back; the position is (x, y) after.
inline bool position_is(int x, int y)
{
    const std::uint8_t* screen = graphics_framebuffer();
    const std::vector<std::uint8_t> before(screen, screen + screen_width * screen_height);
    bool used[16] = {};
    for (std::uint8_t colour : before)
        used[colour] = true;
    int marker = 0;
    while (marker < 16 && used[marker])
        ++marker;
    if (marker == 16)
        return false;  // every colour is on the screen: no line would show
    const int colour = getcolor();
    setcolor(marker);
    lineto(x, y);
    setcolor(colour);
    int changed = 0;
    bool target_changed = false;
    for (int i = 0; i < screen_width * screen_height; ++i)
        if (screen[i] != before[i]) {
            ++changed;
            target_changed = target_changed || i == y * screen_width + x;
            putpixel(i % screen_width, i / screen_width, before[i]);
        }
    return changed == 1 && target_changed;
}
