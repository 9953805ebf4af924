// The redraw after a key: random key sequences over screens with flags on
// the panels' edges, and after every key the framebuffer is the one a fresh
// drawing of the same selection gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "drawing_fixtures.h"
#include "driver/key_loop.h"
#include "io/options.h"
#include "io/plot_list.h"
#include "io/axis_ticks.h"
#include "io/load_plot.h"
#include "platform/graphics.h"
#include "plot/flags.h"
#include "plot/screen.h"

namespace {

using drawing_test::screen_now;

// One file's plot as loading leaves it: every SV a wave over the same epochs
// that reaches the distance range's top and bottom, flagged there, at its
// first and last epoch (the panel's left and right edges) and in between.
struct wave_plot {
    // The trace headers point into these vectors and the record points into the headers, so
    // nothing may be added to them once the constructor is done, and a copied object would still
    // point at the original's data.
    std::vector<std::vector<float>> xs, ys;
    std::vector<std::vector<trace_flag>> flags;
    std::vector<trace_header> traces;
    plot record{};

    wave_plot(int file, const std::vector<int>& svs, bool nan_flag)
    {
        // The files get different lengths, 120 epochs for file 0 and 160 for file 1, so their
        // traces end at different epochs.
        const int count = 120 + 40 * file;
        for (std::size_t s = 0; s < svs.size(); ++s) {
            std::vector<float> x(count), y(count);
            for (int k = 0; k < count; ++k) {
                x[k] = float(k + 1);
                y[k] = float(0.8 * std::sin(k / 9.0 + s + file));
            }
            // The two places lie half the trace apart, wrapping at its end: SV index 2 of file 1
            // gives 34 + 5 = 39 and (39 + 80) % 160 = 119. The wave itself stays within 0.8, so
            // these two points alone set the distance range.
            const int peak = (17 * int(s) + 5 * file) % count, trough = (peak + count / 2) % count;
            y[peak] = 1.0f;
            y[trough] = -1.0f;
            std::vector<trace_flag> marks;
            // Places may repeat: for the first SV of file 0 the peak is point 0, which then
            // carries both A and C.
            for (int k : {peak, trough, 0, count - 1, count / 3})
                marks.push_back(trace_flag{static_cast<std::int16_t>(k), static_cast<char>('A' + marks.size())});
            // A value that has no place on the screen: its flag is drawn all the same.
            if (nan_flag && s == 0) {
                // With 120 points this is point 30, none of those flagged above, so the peak and
                // trough survive.
                y[count / 4] = std::numeric_limits<float>::quiet_NaN();
                marks.push_back(trace_flag{static_cast<std::int16_t>(count / 4), 'N'});
            }
            xs.push_back(std::move(x));
            ys.push_back(std::move(y));
            flags.push_back(std::move(marks));
        }
        // A second pass, because the addresses are taken only when the vectors of samples and
        // flags have stopped growing.
        for (std::size_t s = 0; s < svs.size(); ++s) {
            trace_header trace{};
            trace.sv = static_cast<std::int16_t>(svs[s]);
            trace.shown = s == 0 ? 1 : 0;
            trace.point_count = static_cast<std::int16_t>(count);
            trace.x = xs[s].data();
            trace.y = ys[s].data();
            trace.flag_count = static_cast<std::int16_t>(flags[s].size());
            trace.flags = flags[s].data();
            traces.push_back(trace);
        }
        std::snprintf(record.file_name, sizeof record.file_name, "wave%d.cmp", file);
        record.trace_count = static_cast<std::int16_t>(traces.size());
        record.traces = traces.data();
        // This call gets nothing but the record, so the traces must be attached before it.
        plt_data_range(&record);
        plt_init_time_axis(&record.time_axis);
        plt_init_distance_axis(&record.distance_axis);
        plt_axis_ticks(&record, TIME_AXIS);
        plt_axis_ticks(&record, DISTANCE_AXIS);
    }
};

// The order of the SVs within a file matters: the first one listed is the trace shown at the
// start.
struct redraw_scene {
    const char* name;
    std::vector<std::vector<int>> files;  // SV numbers per file
    std::int16_t squares, mono;
    bool nan_flag;                        // a flag on a NaN value in the first file
};

const redraw_scene scenes[] = {
    {"three files", {{3, 7, 12, 5}, {7, 12, 20}, {12, 3}}, 1, 0, false},
    {"one file without squares, mono", {{3, 7, 12, 5}}, 0, 1, false},
    {"four files, titles overlapping", {{1, 2, 3}, {2, 3}, {3, 1}, {1}}, 1, 0, false},
    {"nine files, bottom labels up in the legend strips", {{1, 2}, {2}, {1, 2}, {2, 1}, {1}, {2}, {1}, {2}, {1, 2}}, 1, 0,
     false},
    {"ten files, panels without height", {{1, 2}, {2}, {1, 2}, {2, 1}, {1}, {2}, {1}, {2}, {1, 2}, {2, 1}}, 1, 0,
     false},
    {"a flag beyond the distance range", {{3, 7}, {7, 3}}, 1, 0, true},
};

TEST(Redraw, AfterEveryKeyTheScreenIsAFreshDrawingOfTheSelection)
{
    using namespace std::string_literals;
    // The s suffix keeps the leading zero byte; as plain literals the last two would become empty
    // strings.
    const std::vector<std::string> keys = {"n", "p", "f", "l", "a", "m", "N", "x", "\0\x48"s, "\0\x4b"s};
    // The fixed seed makes a failure repeatable. One generator serves all scenes, so adding a
    // scene or stopping one early changes the keys of those after it.
    std::mt19937 random(1209);
    for (const redraw_scene& scene : scenes) {
        // The list holds the records' addresses, which stay put when this vector grows because
        // each plot has its own allocation.
        std::vector<std::unique_ptr<wave_plot>> plots;
        plot_list list = nullptr;
        plot_list_create(&list);
        for (std::size_t f = 0; f < scene.files.size(); ++f) {
            plots.push_back(std::make_unique<wave_plot>(int(f), scene.files[f], scene.nan_flag && f == 0));
            plot_list_append(&list, &plots.back()->record);
        }
        // The reset comes before the scene's own two settings so that it cannot undo them.
        options_reset();
        show_squares = scene.squares;
        mono = scene.mono;
        graphics_reset();
        plt_draw_screen(list);
        plt_draw_flags(list);
        std::string typed;
        for (int press = 0; press < 60; ++press) {
            const std::string& key = keys[random() % keys.size()];
            // An extended key is noted by its second byte in decimal, \x48 as <72>.
            typed += key[0] == '\0' ? "<" + std::to_string(int(key[1])) + ">" : key;
            if (key[0] == '\0')
                handle_extended_key(list, static_cast<unsigned char>(key[1]));
            else
                handle_key(list, key[0]);
            const std::vector<std::uint8_t> redrawn = screen_now();
            // This drawing is also the starting screen for the next key, so a difference is always
            // the work of the last key pressed.
            graphics_reset();
            plt_draw_screen(list);
            plt_draw_flags(list);
            const std::vector<std::uint8_t> fresh = screen_now();
            long differing = 0;
            std::size_t first = 0;
            // Running from the end to the start leaves the lowest differing index in first.
            for (std::size_t i = fresh.size(); i-- > 0;)
                if (redrawn[i] != fresh[i]) {
                    ++differing;
                    first = i;
                }
            EXPECT_EQ(differing, 0) << scene.name << ", after " << typed << ": first at column "
                                    << first % screen_width << ", row " << first / screen_width;
            if (differing != 0)
                break;
        }
        // Only the list's array is released here; the records belong to plots.
        std::free(list);
    }
    options_reset();
}

}  // namespace
