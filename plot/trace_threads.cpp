#include "plot/trace_threads.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "platform/cores.h"
#include "platform/graphics.h"
#include "platform/page_record.h"
#include "plot/drawing_threads.h"
#include "plot/primitives.h"
#include "plot/traces.h"

namespace {

constexpr int most_helpers = plt_most_drawing_threads;
// The parts of all panels together, and the threads that draw them, each
// taking the next part not yet taken until none is left, so that a thread
// that starts late leaves its parts to the others.
constexpr int most_parts = 8;
constexpr int most_part_threads = 8;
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

// The panels one thread draws whole: first, first + step, ... below end.
struct panel_share {
    plot_list list;
    const plot_view* view;
    int first, end, step;
    int colour;       // the caller's drawing colour
    pen_state start;  // the caller's pen
};

// The parts the threads take in turn.
struct part_queue {
    trace_part* parts;
    int count;
    std::atomic<int> next;  // the first part not yet taken
    const plot_view* view;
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
// budget or the memory (the panel is then drawn uncut). Made here, before
// any drawing thread starts: the drawing itself allocates nothing, so that
// it cannot run out of memory on a thread.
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

void* draw_panel_share(void* argument)
{
    const panel_share& share = *static_cast<const panel_share*>(argument);
    setcolor(share.colour);
    moveto(share.start.pen_x, share.start.pen_y);
    pen = share.start;
    for (int k = share.first; k < share.end; k += share.step)
        plt_draw_traces(share.list[k], *share.view);
    return nullptr;
}

void* draw_queued_parts(void* argument)
{
    part_queue& queue = *static_cast<part_queue*>(argument);
    setcolor(queue.colour);
    for (int k = queue.next++; k < queue.count; k = queue.next++)
        draw_part(&queue.parts[k], *queue.view, queue.start);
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

// Every panel whole: the last one here, after the others have started, and
// before it (as all of them on one core) any share whose thread cannot start.
void draw_whole_panels(plot_list list, int n, const plot_view& view, int cores)
{
    const int helpers = n > 1 ? std::clamp(cores - 1, 1, n - 1) : 0;
    panel_share shares[most_helpers];
    void* arguments[most_helpers];
    for (int k = 0; k < helpers; ++k) {
        shares[k] = panel_share{list, &view, k, n - 1, helpers, getcolor(), pen};
        arguments[k] = &shares[k];
    }
    pthread_t threads[most_helpers];
    bool started[most_helpers] = {};
    if (cores > 1)
        plt_start_drawing_threads(draw_panel_share, arguments, helpers, threads, started);
    const int colour = getcolor();
    const pen_state start = pen;
    for (int k = 0; k < helpers; ++k)
        if (!started[k]) {
            draw_panel_share(&shares[k]);
            setcolor(colour);
            moveto(start.pen_x, start.pen_y);
            pen = start;
        }
    plt_draw_traces(list[n - 1], view);
    plt_join_drawing_threads(threads, started, helpers);
}

}  // namespace

// Each panel's traces set pixels of their own panel only (and of the row and
// column just past its bottom and right edges, which hold only its own
// ticks), so the panels can be drawn at once, each on a thread with its own
// pen starting as the caller's, and the screen is what drawing them in turn
// after each panel's axes gives. With fewer panels than threads, a panel's
// traces are cut into parts drawn at once too, the later parts into layers
// laid over the screen in turn, so that later traces still cover earlier
// ones; the pen then ends where the last part that drew left it. NOTE: a
// large screen's traces take most of its redraw (make bench: 1920 x 1080),
// and cut parts took the 1 Hz day's keys +, +> and +y from 5.0-5.5 ms to
// 3.6-4.3 ms (make bench, best of nine, on a shared machine).
void plt_draw_traces_side_by_side(plot_list list, int n, const plot_view& view)
{
    if (n <= 0)
        return;
    const int cores = std::clamp(int(usable_cores()), 1, most_helpers + 1);
    // A vector page records each thread's drawing apart, so its panels are not cut.
    trace_part parts[most_parts];
    int count = 0;
    const int threads_cutting = std::min(cores, most_part_threads);
    if (n < threads_cutting && !page_recording)
        for (int i = 0; i < n; ++i)
            cut_panel(list[i], view, most_parts / n, parts, &count);
    if (count <= n) {
        draw_whole_panels(list, n, view, cores);
        return;
    }
    part_queue queue{parts, count, {0}, &view, getcolor(), pen};
    const int helpers = std::min(threads_cutting, count) - 1;
    void* arguments[most_part_threads];
    std::fill(arguments, arguments + most_part_threads, &queue);
    pthread_t threads[most_part_threads];
    bool started[most_part_threads] = {};
    plt_start_drawing_threads(draw_queued_parts, arguments, helpers, threads, started);
    draw_queued_parts(&queue);
    plt_join_drawing_threads(threads, started, helpers);
    pen_state last = queue.start;
    for (int k = 0; k < count; ++k) {
        if (parts[k].layer != nullptr) {
            const pixel_rect reach = trace_reach(parts[k].drawn);
            graphics_lay_over(parts[k].layer, reach.left, reach.top, reach.right, reach.bottom);
        }
        if (parts[k].drew)
            last = parts[k].end_pen;
    }
    setcolor(queue.colour);
    moveto(last.pen_x, last.pen_y);
    pen = last;
}
