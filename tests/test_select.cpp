// SV selection through the keys: which trace each panel shows, and the
// prev_index each plot keeps, after a sequence of keys from the first screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/key_loop.h"
#include "io/options.h"
#include "io/plot_list.h"
#include "driver/select.h"
#include "platform/graphics.h"

namespace {

// A plot as it stands after loading: its SVs in header order, trace 0 shown,
// prev_index 0, no points, and a small panel of its own so the redraw that
// follows every selection has somewhere harmless to draw.
struct hand_plot {
    // The record points into the vector below, so a hand_plot has to stay where it was built: the
    // record of a copy would still point at the traces of the original.
    plot record{};
    std::vector<trace_header> traces;

    hand_plot(const std::vector<int>& svs, int panel)
    {
        for (int sv : svs) {
            trace_header trace{};
            trace.sv = static_cast<std::int16_t>(sv);
            traces.push_back(trace);
        }
        // Needs at least one SV, since an empty list has no trace 0 to show.
        traces[0].shown = 1;
        std::snprintf(record.file_name, sizeof record.file_name, "plot%d.cmp", panel);
        record.trace_count = static_cast<std::int16_t>(traces.size());
        // Taken after the last push_back, because a growing vector moves its elements and would
        // leave this pointer dangling.
        record.traces = traces.data();
        // Panels are 100 high and start 150 apart: panel 0 spans 40 to 140, panel 1 190 to 290 and
        // panel 2 340 to 440, so they do not overlap.
        const float top = float(40 + 150 * panel);
        record.screen_box = {600.0f, 100.0f, top + 100.0f, top};
        record.world_box = {10.0f, 0.0f, 10.0f, 0.0f};
        // Both axes cover the same 0 to 10 as the world box, with minor and major steps of 1.
        for (axis* a : {&record.time_axis, &record.distance_axis}) {
            *a = axis{};
            a->minor_first = a->major_first = 0.0f;
            a->minor_last = a->major_last = 10.0f;
            a->minor_step = a->major_step = 1.0f;
            std::strcpy(a->label_format, "%.0f");
            std::strcpy(a->units[0].name, "m");
            a->units[0].scale = 1.0f;
            std::strcpy(a->units[1].name, "last");
        }
    }

    // Collects the flagged traces in ascending order, so the result compares directly with an
    // expected list; with nothing shown it is empty.
    std::vector<int> shown() const
    {
        std::vector<int> indices;
        for (std::size_t i = 0; i < traces.size(); ++i)
            if (traces[i].shown != 0)
                indices.push_back(static_cast<int>(i));
        return indices;
    }
};

// Owns the plots and the list handle of one test. Each plot is allocated on its own, so growth of
// the vector moves pointers and not records, and the addresses given to plot_list_append hold
// until the destructor.
struct hand_list {
    std::vector<hand_plot*> plots;
    plot_list list = nullptr;

    explicit hand_list(const std::vector<std::vector<int>>& files)
    {
        plot_list_create(&list);
        for (std::size_t i = 0; i < files.size(); ++i) {
            plots.push_back(new hand_plot(files[i], static_cast<int>(i)));
            plot_list_append(&list, &plots.back()->record);
        }
    }
    ~hand_list()
    {
        // The list is one free, which does not reach the plots, so they are deleted one by one
        // here.
        for (hand_plot* p : plots)
            delete p;
        std::free(list);
    }
};

// Presses keys as the key loop reads them: a 0 byte takes the next byte as an
// extended key's scan code. Gives false once a key ended the loop.
bool press(plot_list list, const std::string& keys)
{
    // Stops at the key that ended the loop and leaves the rest unpressed. A 0 as the last byte
    // would pair with the string's terminator and so send scan code 0.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Without the cast, bytes such as 0x80 and 0xff would arrive as negative numbers where
        // char is signed, not as 128 and 255.
        const int key = static_cast<unsigned char>(keys[i]);
        const bool go_on = key == 0 ? handle_extended_key(list, static_cast<unsigned char>(keys[++i]))
                                    : handle_key(list, key);
        if (!go_on)
            return false;
    }
    return true;
}

using namespace std::string_literals;

// The s suffix keeps the length: built from a plain literal, these strings would end at their
// leading 0 byte and be empty. They are used in selection_cases and have to be defined above it.
const std::string up = "\0\x48"s, down = "\0\x50"s, left = "\0\x4b"s, right = "\0\x4d"s;
const std::vector<int> none{};

// The vectors run in parallel, one entry per plot. The test indexes shown and prev_index by file
// without a bounds check, so a new case needs as many entries in both as it has files.
struct selection_case {
    const char* name;
    std::vector<std::vector<int>> files;    // SV numbers per file, in header order
    std::string keys;                       // as typed after the first screen
    std::vector<std::vector<int>> shown;    // shown trace indices per plot afterwards
    std::vector<int> prev_index;            // per plot afterwards
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const selection_case& c, std::ostream* out)
{
    *out << c.name;
}

// SVs 7 and 12 are in both files but at different indices, 3 is only in the first and 20 only in
// the second. Following by index instead of SV number would therefore give other results.
const std::vector<int> svs_a{3, 7, 12}, svs_b{7, 12, 20};

// After a step, prev_index is the trace before the shown one, stopping at 0: with four traces L
// shows 3 and keeps 2, then P shows 2 and keeps 1. A instead stores the first trace shown before
// it, which is why "nap" returns the leader to trace 1 while "naa" stores 0. After A, N counts
// from trace 0, the first one shown, and lands on 1. A plot without the leader's SV shows nothing
// and keeps its prev_index: in "nnf" with {20, 7, 12} it stays 1.
const selection_case selection_cases[] = {
    {"no keys", {svs_a, svs_b}, "", {{0}, {0}}, {0, 0}},
    {"P at start keeps trace 0, the other follows SV 3 to nothing", {svs_a, svs_b}, "p", {{0}, none}, {0, 0}},
    {"F at start does the same", {svs_a, svs_b}, "f", {{0}, none}, {0, 0}},
    {"N follows by SV number: 7 and 7", {svs_a, svs_b}, "n", {{1}, {0}}, {0, 0}},
    {"N N: 12 and 12", {svs_a, svs_b}, "nn", {{2}, {1}}, {1, 0}},
    {"N N F: 3 and nothing", {svs_a, svs_b}, "nnf", {{0}, none}, {0, 0}},
    {"N at the last trace keeps it", {svs_a, svs_b}, "nnnn", {{2}, {1}}, {1, 0}},
    {"P at trace 0 keeps it", {svs_a}, "ppp", {{0}}, {0}},
    {"L then P: second to last", {{3, 7, 12, 15}}, "lp", {{2}}, {1}},
    {"P steps back one at a time", {{3, 7, 12, 15}}, "lpp", {{1}}, {0}},
    {"L P P P stops at trace 0", {{3, 7, 12, 15}}, "lppp", {{0}}, {0}},
    {"one trace: N", {{5}}, "n", {{0}}, {0}},
    {"one trace: P", {{5}}, "p", {{0}}, {0}},
    {"one trace: F", {{5}}, "f", {{0}}, {0}},
    {"one trace: L", {{5}}, "l", {{0}}, {0}},
    {"one trace: L then P", {{5}}, "lp", {{0}}, {0}},
    {"no match keeps the follower's prev_index", {svs_a, {20, 7, 12}}, "nnf", {{0}, none}, {0, 1}},
    {"A shows all, prev_index the trace shown before", {svs_a, svs_b}, "na", {{0, 1, 2}, {0, 1, 2}}, {1, 0}},
    {"A with nothing shown: prev_index is the trace count", {svs_a, svs_b}, "fa", {{0, 1, 2}, {0, 1, 2}}, {0, 3}},
    {"A then P restores the trace before A", {svs_a, svs_b}, "nap", {{1}, {0}}, {0, 0}},
    {"A then N goes to trace 1", {svs_a, svs_b}, "nna" "n", {{1}, {0}}, {0, 0}},
    {"A then N on one trace stays", {{5}, {5, 6}}, "an", {{0}, {0}}, {0, 0}},
    {"A twice: prev_index from the second A, trace 0", {svs_a, svs_b}, "naa", {{0, 1, 2}, {0, 1, 2}}, {0, 0}},
    {"a repeated SV in a later plot shows only the first", {{3, 7}, {5, 7, 9, 7}}, "n", {{1}, {1}}, {0, 0}},
    {"the repeat stays hidden after A then P", {{3, 7}, {5, 7, 9, 7}}, "nap", {{1}, {1}}, {0, 0}},
    {"upper case acts alike", {svs_a, svs_b}, "NNP", {{1}, {0}}, {0, 0}},
    {"three panels follow the leader", {svs_a, svs_b, {12, 3}}, "nn", {{2}, {1}, {0}}, {1, 0, 0}},
    {"Right and Up act as N", {svs_a, svs_b}, right + up, {{2}, {1}}, {1, 0}},
    {"Left and Down act as P", {{3, 7, 12, 15}}, "l" + left + down, {{1}}, {0}},
    {"other extended keys do nothing", {svs_a, svs_b},
     "\0\x47"s "\0\x4f"s "\0\x3b"s "\0\x51"s "\0\x10"s "\0\x4e"s, {{0}, {0}}, {0, 0}},
    {"keys without a meaning do nothing", {svs_a, svs_b}, "\x1b\r\b\txz1 \x80\xff", {{0}, {0}}, {0, 0}},
};

class Selection : public ::testing::TestWithParam<selection_case> {
protected:
    // Options and graphics are shared by the whole process. Resetting both before the test body
    // builds its plots keeps one case from leaking into the next.
    void SetUp() override
    {
        options_reset();
        graphics_reset();
    }
};

TEST_P(Selection, ShownTracesAndPrevIndex)
{
    const selection_case& c = GetParam();
    hand_list files(c.files);
    // True means that no key ended the loop, so the whole sequence was pressed before the plots
    // are checked.
    EXPECT_TRUE(press(files.list, c.keys));
    for (std::size_t i = 0; i < c.files.size(); ++i) {
        EXPECT_EQ(files.plots[i]->shown(), c.shown[i]) << "plot " << i;
        EXPECT_EQ(files.plots[i]->record.prev_index, c.prev_index[i]) << "plot " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, Selection, ::testing::ValuesIn(selection_cases),
                         [](const ::testing::TestParamInfo<selection_case>& info) {
                             // GoogleTest takes only letters, digits and underscores here, so the
                             // sentence in name cannot serve. The index counts from 0, and a row
                             // inserted in the table renumbers those after it.
                             return "case" + std::to_string(info.index);
                         });

TEST(Select, OnlyQEndsTheLoop)
{
    hand_list files({svs_a});
    EXPECT_FALSE(handle_key(files.list, 'Q'));
    EXPECT_FALSE(handle_key(files.list, 'q'));
    // Page Down's scan code is the code of Q: as an extended key it is ignored.
    EXPECT_TRUE(handle_extended_key(files.list, 'Q'));
    EXPECT_TRUE(handle_key(files.list, 27));
    // This is 209: a key loop that dropped the top bit would read 81, the code of Q, and end.
    EXPECT_TRUE(handle_key(files.list, 'Q' + 128));
}

TEST(Select, EmptyListDrawsNothing)
{
    plot_list list = nullptr;
    plot_list_create(&list);
    // The reset comes before the selections, so a nonzero pixel found below was drawn by one of
    // them.
    graphics_reset();
    plt_select(list, SELECT_NEXT);
    plt_select(list, SELECT_ALL);
    const std::uint8_t* screen = graphics_framebuffer();
    EXPECT_TRUE(std::all_of(screen, screen + screen_width * screen_height, [](std::uint8_t c) { return c == 0; }));
    std::free(list);
}

TEST(Select, FirstShownAndShowOnly)
{
    hand_list files({{4, 5, 6, 7}});
    plot* p = &files.plots[0]->record;
    for (trace_header& t : files.plots[0]->traces)
        t.shown = 1;
    p->traces[0].shown = 0;
    EXPECT_EQ(plt_first_shown(p), 1);
    // Traces below the start index are left alone.
    p->traces[0].shown = 1;
    // Starts at a value that is no SV here, so the check below proves that the call stored
    // something.
    std::int16_t chosen = -1;
    // Starts at trace 2 and shows trace 3: trace 2 is hidden, traces 0 and 1 keep their flags. The
    // value handed back is the SV number, 7, and not the index, 3.
    plt_show_only(p, 2, 3, &chosen);
    EXPECT_EQ(files.plots[0]->shown(), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(chosen, 7);
    for (trace_header& t : files.plots[0]->traces)
        t.shown = 0;
    // With nothing shown the answer is the trace count, one past the last index. Callers have to
    // check for it before using the result as an index.
    EXPECT_EQ(plt_first_shown(p), 4);
}

}  // namespace
