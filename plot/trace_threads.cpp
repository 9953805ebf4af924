#include "plot/trace_threads.h"

#include <pthread.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "platform/cores.h"
#include "platform/graphics.h"
#include "platform/page_record.h"
#include "plot/primitives.h"
#include "plot/traces.h"

namespace {

// The drawing threads beside the caller's, each on a small stack of its own.
constexpr int most_helpers = 15;
constexpr std::size_t stack_size = 512 * 1024;
// The parts of all panels together, each drawn on a thread of its own.
// NOTE: make bench drew four panels of a 1 Hz day in fewer ms on eight
// threads than on twelve.
constexpr int most_parts = 8;
// The layers kept take at most this many bytes.
constexpr std::size_t layer_budget = std::size_t{64} << 20;

// One part of a panel's traces: the shown traces from order first up to,
// not including, order end. A panel's first part is drawn into the screen,
// any later one into a layer laid over it afterwards.
struct trace_part {
    plot* drawn;
    int first, end;
    std::uint8_t* layer;  // null: the screen
    pen_state end_pen;    // the pen once the part is drawn
    bool drew;            // the part moved the pen, so drew something
};

// What one thread draws: the parts, or without them the panels, first,
// first + step, ... below end.
struct part_share {
    plot_list list;
    trace_part* parts;  // null: each panel whole
    const plot_view* view;
    int first, end, step;
    int colour;       // the caller's drawing colour
    pen_state start;  // the caller's pen
};

// The pixels a panel's traces can set, with a pixel to spare: every point
// drawn lies within half a pixel of the panel, squares are cut back to its
// edges and lines to points beyond a span end on them.
struct pixel_rect {
    int left, top, right, bottom;
};

pixel_rect trace_reach(const plot* drawn)
{
    const box& s = drawn->screen_box;
    const int x0 = plt_pixel(s.x_min), x1 = plt_pixel(s.x_max);
    const int y0 = plt_pixel(s.y_min), y1 = plt_pixel(s.y_max);
    return pixel_rect{std::max(std::min(x0, x1) - 2, 0), std::max(std::min(y0, y1) - 2, 0),
                      std::min(std::max(x0, x1) + 2, getmaxx()), std::min(std::max(y0, y1) + 2, getmaxy())};
}

// Layers of the screen's size, kept from one redraw to the next.
struct layer_store {
    std::unique_ptr<std::uint8_t[]> layers[most_parts];
    std::size_t size = 0;  // bytes of each
};
layer_store kept_layers;

// The k-th layer of the screen's size, or null when it does not fit the
// budget or the memory.
std::uint8_t* layer_for(int k)
{
    const std::size_t size = std::size_t(getmaxx() + 1) * std::size_t(getmaxy() + 1);
    if (kept_layers.size != size) {
        for (auto& layer : kept_layers.layers)
            layer.reset();
        kept_layers.size = size;
    }
    if (std::size_t(k + 1) * size > layer_budget)
        return nullptr;
    if (!kept_layers.layers[k])
        kept_layers.layers[k].reset(new (std::nothrow) std::uint8_t[size]);
    return kept_layers.layers[k].get();
}

void draw_part(trace_part* part, const plot_view& view, const pen_state& start)
{
    if (part->layer != nullptr) {
        const pixel_rect reach = trace_reach(part->drawn);
        for (int y = reach.top; y <= reach.bottom && reach.left <= reach.right; ++y)
            std::memset(part->layer + std::size_t(y) * std::size_t(getmaxx() + 1) + reach.left, layer_unset,
                        std::size_t(reach.right - reach.left) + 1);
    }
    // No drawing leaves pen_repeat at 2: kept, it tells that the part drew nothing.
    pen = pen_state{start.pen_x, start.pen_y, 2};
    moveto(start.pen_x, start.pen_y);
    graphics_draw_into(part->layer);
    plt_draw_trace_part(part->drawn, view, part->first, part->end);
    graphics_draw_into(nullptr);
    part->drew = pen.pen_repeat != 2;
    part->end_pen = pen;
}

void* draw_part_share(void* argument)
{
    const part_share& share = *static_cast<const part_share*>(argument);
    setcolor(share.colour);
    moveto(share.start.pen_x, share.start.pen_y);
    pen = share.start;
    for (int k = share.first; k < share.end; k += share.step)
        if (share.parts != nullptr)
            draw_part(&share.parts[k], *share.view, share.start);
        else
            plt_draw_traces(share.list[k], *share.view);
    return nullptr;
}

// Cuts the panel's shown traces into at most wanted parts of about as many
// points each, appended to parts from *count on; one part without layers.
void cut_panel(plot* drawn, const plot_view& view, int wanted, trace_part* parts, int* count)
{
    long long total = 0;
    int shown = 0;
    for (int t = 0; t < drawn->trace_count; ++t)
        if (drawn->traces[t].shown != 0) {
            total += plt_points_drawn(drawn, drawn->traces[t], view);
            ++shown;
        }
    int cut = int(std::min<long long>({wanted, shown, total / points_to_a_part}));
    const int first_part = *count;
    parts[(*count)++] = trace_part{drawn, 0, drawn->trace_count, nullptr, {}, false};
    if (cut < 2)
        return;
    // Each later part starts at the first trace that its share of the points reaches.
    long long so_far = 0;
    int order = 0;
    for (int t = 0; t < drawn->trace_count && *count - first_part < cut; ++t) {
        if (drawn->traces[t].shown == 0)
            continue;
        if (order > 0 && so_far * cut >= total * (*count - first_part)) {
            std::uint8_t* layer = layer_for(*count - 1);
            if (layer == nullptr)
                break;
            parts[*count - 1].end = order;
            parts[(*count)++] = trace_part{drawn, order, drawn->trace_count, layer, {}, false};
        }
        so_far += plt_points_drawn(drawn, drawn->traces[t], view);
        ++order;
    }
}

// Draws the shares on threads beside this one, but the last, which is drawn
// here once they have started, and (as all of them without threads) any
// whose thread cannot start, before it; then waits for them all.
void draw_shares(part_share* shares, int count, bool threads)
{
    pthread_t helpers[most_helpers];
    bool started[most_helpers] = {};
    pthread_attr_t attributes;
    const bool small_stacks = threads && pthread_attr_init(&attributes) == 0;
    if (small_stacks)
        pthread_attr_setstacksize(&attributes, stack_size);
    for (int k = 0; threads && k + 1 < count; ++k)
        started[k] = pthread_create(&helpers[k], small_stacks ? &attributes : nullptr, draw_part_share,
                                    &shares[k]) == 0;
    if (small_stacks)
        pthread_attr_destroy(&attributes);
    const int colour = getcolor();
    for (int k = 0; k + 1 < count; ++k)
        if (!started[k]) {
            draw_part_share(&shares[k]);
            setcolor(colour);
        }
    draw_part_share(&shares[count - 1]);
    for (int k = 0; k + 1 < count; ++k)
        if (started[k])
            pthread_join(helpers[k], nullptr);
}

}  // namespace

// Each panel's traces set pixels of their own panel only (and of the row and
// column just past its bottom and right edges, which hold only its own
// ticks), so the panels can be drawn at once, each on a thread with its own
// pen starting as the caller's, and the screen is what drawing them in turn
// after each panel's axes gives; the last panel is drawn here, last, so the
// pen ends where it would. With fewer panels than cores, a panel's traces are
// cut into parts drawn at once too, the later parts into layers laid over the
// screen in turn, so that later traces still cover earlier ones; the pen then
// ends where the last part that drew left it. NOTE: a large screen's traces
// take most of its redraw (make bench: 1920 x 1080).
void plt_draw_traces_side_by_side(plot_list list, int n, const plot_view& view)
{
    if (n <= 0)
        return;
    const int cores = std::clamp(int(usable_cores()), 1, most_helpers + 1);
    part_share shares[most_helpers + 1];
    const part_share plain = {list, nullptr, &view, 0, 0, 1, getcolor(), pen};
    // A vector page records each thread's drawing apart, so its panels are not cut.
    trace_part parts[most_parts];
    int count = 0;
    const int cutting = std::min(cores, most_parts);
    if (n < cutting && !page_recording)
        for (int i = 0; i < n; ++i)
            cut_panel(list[i], view, cutting / n, parts, &count);
    if (count <= n) {
        // The last panel is drawn here, after the others have started; on
        // one core the others are drawn here first, in turn.
        const int helpers = n > 1 ? std::clamp(cores - 1, 1, n - 1) : 0;
        for (int k = 0; k < helpers; ++k) {
            shares[k] = plain;
            shares[k].first = k;
            shares[k].end = n - 1;
            shares[k].step = helpers;
        }
        shares[helpers] = plain;
        shares[helpers].first = n - 1;
        shares[helpers].end = n;
        draw_shares(shares, helpers + 1, cores > 1);
        return;
    }
    for (int k = 0; k < count; ++k) {
        shares[k] = plain;
        shares[k].parts = parts;
        shares[k].first = k;
        shares[k].end = k + 1;
    }
    draw_shares(shares, count, true);
    pen_state last = plain.start;
    for (int k = 0; k < count; ++k) {
        if (parts[k].layer != nullptr) {
            const pixel_rect reach = trace_reach(parts[k].drawn);
            graphics_lay_over(parts[k].layer, reach.left, reach.top, reach.right, reach.bottom);
        }
        if (parts[k].drew)
            last = parts[k].end_pen;
    }
    moveto(last.pen_x, last.pen_y);
    pen = last;
}
