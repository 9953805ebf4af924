// Small plots built by hand for the drawing tests, and ways to read the
// framebuffer back: pixels, filled rows, and text compared against the font.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "device_position.h"
#include "io/axis_ticks.h"
#include "io/load_plot.h"
#include "io/options.h"
#include "io/plot.h"
#include "platform/font8x8.h"
#include "platform/graphics.h"
#include "plot/primitives.h"

namespace drawing_test {

struct trace_setup {
    std::int16_t sv;
    std::int16_t shown;
    std::vector<float> x;
    std::vector<float> y;
    std::vector<trace_flag> flags;
};

// One plot whose trace arrays live in the fixture itself.
struct plot_fixture {
    plot record{};
    std::vector<trace_setup> setups;
    std::vector<trace_header> headers;

    plot_fixture(const char* name, box screen_box, box world_box, std::vector<trace_setup> traces)
        : setups(std::move(traces))
    {
        std::strncpy(record.file_name, name, sizeof record.file_name - 1);
        record.screen_box = screen_box;
        record.world_box = world_box;
        for (trace_setup& setup : setups) {
            trace_header header{};
            header.sv = setup.sv;
            header.shown = setup.shown;
            header.point_count = static_cast<std::int16_t>(setup.x.size());
            setup.x.push_back(0.0f);  // room for one more, as the reader allocates
            setup.y.push_back(0.0f);
            setup.flags.push_back(trace_flag{});
            header.x = setup.x.data();
            header.y = setup.y.data();
            header.flag_count = static_cast<std::int16_t>(setup.flags.size() - 1);
            header.flags = setup.flags.data();
            headers.push_back(header);
        }
        record.trace_count = static_cast<std::int16_t>(headers.size());
        record.traces = headers.data();
    }
    plot_fixture(const plot_fixture&) = delete;
    plot_fixture& operator=(const plot_fixture&) = delete;

    plot* get() { return &record; }
};

struct tick_setup {
    float minor_first, minor_last, minor_step;
    float major_first, major_last, major_step;
    const char* label_format;
};

inline void set_unit(axis_unit& unit, const char* name, float scale)
{
    std::strcpy(unit.name, name);
    unit.scale = scale;
}

inline void set_ticks(axis& ticked, const tick_setup& ticks)
{
    ticked.minor_first = ticks.minor_first;
    ticked.minor_last = ticks.minor_last;
    ticked.minor_step = ticks.minor_step;
    ticked.major_first = ticks.major_first;
    ticked.major_last = ticks.major_last;
    ticked.major_step = ticks.major_step;
    std::strcpy(ticked.label_format, ticks.label_format);
}

// The two axes with their usual names and unit tables, ticks as given; the
// distance axis displayed in display_unit ("mm" 0, "cm" 1, "m" 2, "km" 3).
inline void set_axes(plot& ticked, const tick_setup& time, const tick_setup& distance,
                     std::int16_t display_unit = 2)
{
    axis& t = ticked.time_axis;
    std::strcpy(t.name, "TIME");
    set_unit(t.units[0], "epochs", 1.0f);
    set_unit(t.units[1], "last", 0.0f);
    t.native_unit = 0;
    t.display_unit = 0;
    set_ticks(t, time);
    axis& d = ticked.distance_axis;
    std::strcpy(d.name, "DISTANCE");
    set_unit(d.units[0], "mm", 0.001f);
    set_unit(d.units[1], "cm", 0.01f);
    set_unit(d.units[2], "m", 1.0f);
    set_unit(d.units[3], "km", 1000.0f);
    set_unit(d.units[4], "last", 0.0f);
    d.native_unit = 2;
    d.display_unit = display_unit;
    set_ticks(d, distance);
}

// The data range, axes and ticks a loaded plot gets from its traces.
inline void prepare_as_loaded(plot& loaded)
{
    plt_data_range(&loaded);
    plt_init_time_axis(&loaded.time_axis);
    plt_init_distance_axis(&loaded.distance_axis);
    plt_axis_ticks(&loaded, TIME_AXIS);
    plt_axis_ticks(&loaded, DISTANCE_AXIS);
}

// Ticks that draw nothing: the first lies beyond the last.
constexpr tick_setup no_ticks = {1, 0, 1, 1, 0, 1, "%.1f"};

// A clean screen, pen and options before every drawing test.
inline void fresh_screen()
{
    graphics_reset();
    pen = pen_state{0, 0, 0};
    options_reset();
}

// Every pixel of the screen as it stands, to compare one drawing with another.
inline std::vector<std::uint8_t> screen_now()
{
    return std::vector<std::uint8_t>(graphics_framebuffer(), graphics_framebuffer() + screen_width * screen_height);
}

inline int pixel(int x, int y)
{
    return graphics_framebuffer()[y * screen_width + x];
}

// Pixels of the given colour inside the rectangle, both corners included.
inline int count_colour(int left, int top, int right, int bottom, int colour)
{
    int count = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            count += pixel(x, y) == colour;
    return count;
}

inline int count_set(int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            count += pixel(x, y) != 0;
    return count;
}

inline int count_set_screen()
{
    return count_set(0, 0, screen_width - 1, screen_height - 1);
}

// True when the text's cells starting at (x, y) hold its glyphs in the colour:
// every set glyph pixel in that colour and, when strict, every other pixel of
// the cells black. Compared against the font itself, so it holds for any design.
inline bool text_at(int x, int y, const std::string& text, int colour = 15, bool strict = true)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t* glyph = font8x8_glyph(static_cast<unsigned char>(text[i]));
        for (int row = 0; row < font_glyph_size; ++row)
            for (int column = 0; column < font_glyph_size; ++column) {
                const int px = x + static_cast<int>(i) * font_glyph_size + column;
                const int py = y + row;
                if (px < 0 || py < 0 || px >= screen_width || py >= screen_height)
                    return false;
                const bool set = (glyph[row] & (0x80 >> column)) != 0;
                if (set ? pixel(px, py) != colour : strict && pixel(px, py) != 0)
                    return false;
            }
    }
    return true;
}

}  // namespace drawing_test
