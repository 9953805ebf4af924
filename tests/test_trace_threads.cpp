// The traces of a screen drawn on threads, with a panel's traces cut into
// parts drawn at once, and the panels' flags drawn at once: pixels and pen
// exactly as the panels drawn whole, one a thread, and the flags in turn, as
// they are while a vector page is recorded.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "drawing_fixtures.h"
#include "driver/zoom.h"
#include "io/labelled_alloc.h"
#include "io/load_plot.h"
#include "io/plot.h"
#include "io/plot_list.h"
#include "platform/page_record.h"
#include "plot/flags.h"
#include "plot/screen.h"
#include "plot/trace_threads.h"

namespace {

using drawing_test::fresh_screen;
using drawing_test::prepare_as_loaded;
using drawing_test::screen_now;

// The real range example with every SV shown and its epochs repeated
// tiles times on, so that each panel holds enough points to be cut; its
// flags repeated with them, or none.
struct tiled_example {
    plot* loaded = plot_create();
    std::vector<std::vector<float>> xs, ys;
    std::vector<std::vector<trace_flag>> flags;
    std::vector<trace_header> traces;

    explicit tiled_example(int tiles, bool flagged = false)
    {
        const char* name = DROVIK_SHARED_DATA "/0882-range-30s.cmp";
        std::FILE* stream = std::fopen(name, "r");
        testing::internal::CaptureStdout();
        const bool read = stream != nullptr && io_load_plot(name, stream, loaded) == 1;
        testing::internal::GetCapturedStdout();
        if (stream != nullptr)
            std::fclose(stream);
        EXPECT_TRUE(read) << name;
        for (int t = 0; read && t < loaded->trace_count; ++t) {
            const trace_header& trace = loaded->traces[t];
            std::vector<float> x, y;
            std::vector<trace_flag> marks;
            for (int tile = 0; tile < tiles; ++tile) {
                for (int f = 0; flagged && f < trace.flag_count; ++f)
                    marks.push_back(trace_flag{trace.flags[f].point_index + int(x.size()), trace.flags[f].character});
                for (int i = 0; i < trace.point_count; ++i) {
                    x.push_back(trace.x[i] + float(tile) * loaded->world_box.x_max);
                    y.push_back(trace.y[i]);
                }
            }
            xs.push_back(std::move(x));
            ys.push_back(std::move(y));
            flags.push_back(std::move(marks));
        }
        for (int t = 0; read && t < loaded->trace_count; ++t) {
            trace_header trace = loaded->traces[t];
            trace.shown = 1;
            trace.point_count = static_cast<int>(xs[t].size());
            trace.x = xs[t].data();
            trace.y = ys[t].data();
            trace.flag_count = static_cast<int>(flags[t].size());
            trace.flags = flags[t].data();
            traces.push_back(trace);
        }
    }
    ~tiled_example() { plot_discard(loaded); }
    tiled_example(const tiled_example&) = delete;
    tiled_example& operator=(const tiled_example&) = delete;
};

// Panels of the tiled example, each a plot record of its own.
struct example_screen {
    std::vector<plot> records;
    plot_list list = nullptr;

    example_screen(tiled_example& example, int panels) : records(std::size_t(panels))
    {
        plot_list_create(&list);
        for (plot& record : records) {
            record = plot{};
            std::snprintf(record.file_name, sizeof record.file_name, "%s", example.loaded->file_name);
            record.trace_count = static_cast<std::int16_t>(example.traces.size());
            record.traces = example.traces.data();
            prepare_as_loaded(record);
            plot_list_append(&list, &record);
        }
    }
    ~example_screen()
    {
        for (plot& record : records)
            labelled_free(record.y_ranges);  // made by a fit
        std::free(list);
    }
    example_screen(const example_screen&) = delete;
    example_screen& operator=(const example_screen&) = delete;
};

// Draws once as while a vector page is recorded, when every panel is drawn
// whole and in turn, then as on the screen: the same pixels, pen and colour.
template <typename Draw>
void expect_drawn_as_in_turn(Draw draw, const std::string& label)
{
    page_record_start();
    draw();
    page_record_stop();
    const std::vector<std::uint8_t> expected = screen_now();
    const pen_state expected_pen = pen;
    const int expected_colour = getcolor();
    draw();
    EXPECT_TRUE(screen_now() == expected) << label;
    EXPECT_EQ(pen.pen_x, expected_pen.pen_x) << label;
    EXPECT_EQ(pen.pen_y, expected_pen.pen_y) << label;
    EXPECT_EQ(pen.pen_repeat, expected_pen.pen_repeat) << label;
    EXPECT_EQ(getcolor(), expected_colour) << label;
}

TEST(TraceThreads, CutPanelsDrawThePixelsAndPenOfWholeOnes)
{
    tiled_example example(100);
    ASSERT_FALSE(example.traces.empty());
    long long points = 0;
    for (const trace_header& trace : example.traces)
        points += trace.point_count;
    ASSERT_GE(points, 4 * points_to_a_part);  // even a view of half the data is cut
    // The keys that lead to each view from the whole data: zooms, pans to
    // either side, a fit, and an odd span that starts and ends between epochs.
    const struct {
        int panels;
        const char* keys;
        std::int16_t squares, mono;
    } cases[] = {{1, "", 1, 0}, {1, "+", 1, 0}, {1, "odd", 0, 0}, {2, "+>", 1, 1}, {2, "<+y", 1, 0}, {2, "", 0, 1}};
    for (const auto& c : cases) {
        example_screen screen(example, c.panels);
        plot_view view = whole_view;
        if (std::string(c.keys) == "odd")
            view = plot_view{1, 0, 1234.37, 60071.91, 0, 0};
        else
            for (const char* key = c.keys; *key != '\0'; ++key)
                zoom_key_view(screen.list, view, *key, &view);
        const auto draw = [&] {
            fresh_screen();
            show_squares = c.squares;
            mono = c.mono;
            plt_draw_screen(screen.list, view);
        };
        expect_drawn_as_in_turn(draw, std::to_string(c.panels) + " panels, keys " + c.keys);
        plt_apply_view(screen.list, whole_view);
    }
    options_reset();
}

TEST(TraceThreads, FlagsOfPanelsDrawnAtOnceAreTheFlagsDrawnInTurn)
{
    tiled_example example(100, true);
    long long flags = 0;
    for (const trace_header& trace : example.traces)
        flags += trace.flag_count;
    ASSERT_GE(flags, 1000);  // enough to be drawn side by side on any of the screens
    const struct {
        int panels;
        const char* keys;
        std::int16_t mono;
    } cases[] = {{2, "", 0}, {4, "+", 0}, {3, "+>y", 1}, {4, "++++<", 0}};
    for (const auto& c : cases) {
        example_screen screen(example, c.panels);
        plot_view view = whole_view;
        for (const char* key = c.keys; *key != '\0'; ++key)
            zoom_key_view(screen.list, view, *key, &view);
        const auto draw = [&] {
            fresh_screen();
            mono = c.mono;
            plt_draw_screen(screen.list, view);
            plt_draw_flags(screen.list);
        };
        expect_drawn_as_in_turn(draw, std::to_string(c.panels) + " panels, keys " + c.keys);
        plt_apply_view(screen.list, whole_view);
    }
    options_reset();
}

}  // namespace
