#include "plot/legend.h"

#include <cstdio>
#include <cstring>

#include "platform/graphics.h"
#include "plot/primitives.h"

namespace {

constexpr int legend_capacity = 1024;  // the legend text with its terminating zero
constexpr int label_capacity = 10;     // one "SVnn " label with its terminating zero

}  // namespace

void plt_draw_sv_legend(plot* drawn)
{
    float x = drawn->screen_box.x_min;
    const float y = float(double(drawn->screen_box.y_min) - 5.0 - textheight("X"));
    outtextxy(plt_text_pixel(x), plt_text_pixel(y), drawn->file_name);
    x = float(double(x) + plt_text_width(drawn->file_name) + 10);

    char legend[legend_capacity] = "";
    int length = 0;
    bool any_shown = false;
    for (int t = 0; t < drawn->trace_count; ++t) {
        const trace_header& trace = drawn->traces[t];
        if (trace.shown == 0)
            continue;
        any_shown = true;
        char label[label_capacity];
        const int label_length = std::snprintf(label, sizeof label, "SV%2.2d ", trace.sv);
        // NOTE: with more shown SVs than the text holds, the legend ends with
        // the last label that fits whole; no label is cut.
        if (label_length < 0 || length + label_length >= legend_capacity)
            break;
        std::memcpy(legend + length, label, label_length + 1);
        length += label_length;
    }
    if (!any_shown)
        std::strcpy(legend, "NO SVS ON");
    outtextxy(plt_text_pixel(x), plt_text_pixel(y), legend);
}
