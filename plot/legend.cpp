#include "plot/legend.h"

#include <cstdio>
#include <cstring>

#include "platform/graphics.h"
#include "io/options.h"
#include "plot/flags.h"
#include "plot/primitives.h"
#include "plot/screen.h"
#include "plot/traces.h"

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

namespace {

// Writes the legend's labels again, each in the colour its trace is drawn
// in: the n-th word of the legend belongs to the n-th shown trace. A glyph
// written again sets exactly the pixels it set before, so only the colour changes.
void colour_the_labels(const plot* drawn, const char* legend, float x, float y)
{
    const int saved_colour = getcolor();
    int order = 0;
    const char* word = legend;
    for (int t = 0; t < drawn->trace_count && *word != '\0'; ++t) {
        if (drawn->traces[t].shown == 0)
            continue;
        int length = 0;
        while (word[length] != '\0' && word[length] != ' ')
            ++length;
        char label[label_capacity];
        std::snprintf(label, sizeof label, "%.*s", length, word);
        // The word stands where the text before it ends.
        const float left = float(double(x) + plt_text_width(legend) - plt_text_width(word));
        plt_set_colour(plt_trace_colour(order++));
        outtextxy(plt_text_pixel(left), plt_text_pixel(y), label);
        word += length;
        while (*word == ' ')
            ++word;
    }
    plt_set_colour(static_cast<std::int16_t>(saved_colour));
}

}  // namespace

void plt_draw_sv_legend(plot* drawn, const plot_view& view)
{
    float x = drawn->screen_box.x_min;
    const float y = float(double(drawn->screen_box.y_min) - 5.0 - textheight("X"));
    outtextxy(plt_text_pixel(x), plt_text_pixel(y), drawn->file_name);
    x = float(double(x) + plt_text_width(drawn->file_name) + 10);
    char legend[sv_legend_capacity];
    plt_sv_legend_text(drawn, legend);
    outtextxy(plt_text_pixel(x), plt_text_pixel(y), legend);
    if (view.colour_key == 1 && mono != 1)
        colour_the_labels(drawn, legend, x, y);
}

void plt_redraw_legends(plot_list list, const plot_view& view)
{
    const std::int16_t n = plot_list_count(list);
    for (int i = 0; i < n; ++i)
        if (!(double(list[i]->screen_box.y_max) - list[i]->screen_box.y_min >= 3.0)) {
            plt_draw_screen(list, view);
            plt_draw_flags(list);
            return;
        }
    // A legend written again over itself sets the same pixels, now in the
    // colours the view asks for.
    for (int i = 0; i < n; ++i)
        plt_draw_sv_legend(list[i], view);
    plt_draw_flags(list);
}
