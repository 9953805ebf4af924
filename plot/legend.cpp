#include "plot/legend.h"

#include <cstdio>
#include <cstring>

#include "platform/graphics.h"
#include "plot/primitives.h"

namespace {

constexpr int label_capacity = 10;  // one "SVnn " or "G05 " label with its terminating zero

}  // namespace

void plt_sv_legend_text(const plot* drawn, char* text)
{
    text[0] = '\0';
    int length = 0;
    bool any_shown = false;
    for (int t = 0; t < drawn->trace_count; ++t) {
        const trace_header& trace = drawn->traces[t];
        if (trace.shown == 0)
            continue;
        any_shown = true;
        char label[label_capacity];
        // A file that names its SVs shows the names; a COMPACT file its numbers.
        const int label_length = drawn->named_svs != 0 ? std::snprintf(label, sizeof label, "%s ", trace.name)
                                                       : std::snprintf(label, sizeof label, "SV%2.2d ", trace.sv);
        // NOTE: 1023 characters hold 204 labels of five characters; with more
        // shown SVs the legend ends with the last label that fits whole.
        if (label_length < 0 || length + label_length >= sv_legend_capacity)
            break;
        std::memcpy(text + length, label, label_length + 1);
        length += label_length;
    }
    if (!any_shown)
        std::strcpy(text, "NO SVS ON");
}

void plt_draw_sv_legend(plot* drawn)
{
    float x = drawn->screen_box.x_min;
    const float y = float(double(drawn->screen_box.y_min) - 5.0 - textheight("X"));
    outtextxy(plt_text_pixel(x), plt_text_pixel(y), drawn->file_name);
    x = float(double(x) + plt_text_width(drawn->file_name) + 10);
    char legend[sv_legend_capacity];
    plt_sv_legend_text(drawn, legend);
    outtextxy(plt_text_pixel(x), plt_text_pixel(y), legend);
}
