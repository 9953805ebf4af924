// An SV picked by typing its number or name and Enter: which trace each panel
// shows afterwards, what the status line shows meanwhile, and that a
// cancelled or unknown entry leaves the screen as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "drawing_fixtures.h"
#include "driver/key_loop.h"
#include "driver/select.h"
#include "driver/sv_entry.h"
#include "io/options.h"
#include "io/plot_list.h"
#include "platform/font8x8.h"
#include "platform/graphics.h"
#include "plot/flags.h"
#include "plot/screen.h"

namespace {

// One file's SVs: a COMPACT file's numbers (no names), or names with the
// numbers a reader would give them.
struct file_setup {
    std::vector<int> svs;
    // When filled, it runs parallel to svs and needs a name for each number.
    std::vector<const char*> names;  // empty: a COMPACT file
};

// Files drawn on a full screen, each trace a flat line over epochs 0 to 10.
struct named_screen {
    // The trace headers hold pointers into the inner vectors. The outer ones get their full size
    // in the constructor and do not grow, so those pointers stay valid.
    std::vector<std::vector<float>> xs, ys;
    std::vector<std::vector<trace_header>> traces;
    std::vector<plot> records;
    plot_list list = nullptr;

    explicit named_screen(const std::vector<file_setup>& files)
        : xs(files.size() * 8), ys(files.size() * 8), traces(files.size()), records(files.size())
    {
        // The constructor draws on the one shared screen, so it resets first. Building a second
        // named_screen wipes the picture of the first.
        options_reset();
        graphics_reset();
        plot_list_create(&list);
        for (std::size_t p = 0; p < files.size(); ++p) {
            for (std::size_t t = 0; t < files[p].svs.size(); ++t) {
                // Each file has eight slots, so file 1, trace 2 uses slot 10. A ninth SV in a file
                // would spill into the slots of the next one.
                std::vector<float>& x = xs[p * 8 + t];
                std::vector<float>& y = ys[p * 8 + t];
                for (int k = 0; k <= 10; ++k) {
                    x.push_back(float(k));
                    // The height depends on the trace, 1 for trace 0 and 4 for trace 3, so showing
                    // another SV of a file changes the picture.
                    y.push_back(float(t + 1));
                }
                trace_header trace{};
                trace.sv = static_cast<std::int16_t>(files[p].svs[t]);
                if (!files[p].names.empty())
                    std::strcpy(trace.name, files[p].names[t]);
                // Matches the loop above, which runs from 0 to 10 inclusive. The pointers are
                // taken once both vectors are filled, since push_back may move their contents.
                trace.point_count = 11;
                trace.x = x.data();
                trace.y = y.data();
                traces[p].push_back(trace);
            }
            traces[p][0].shown = 1;
            plot& record = records[p];
            record = plot{};
            std::snprintf(record.file_name, sizeof record.file_name, "file%zu.cmp", p + 1);
            record.named_svs = files[p].names.empty() ? 0 : 1;
            record.trace_count = static_cast<std::int16_t>(traces[p].size());
            // Set after the last push_back of this file, for the same reason as the point
            // pointers.
            record.traces = traces[p].data();
            drawing_test::prepare_as_loaded(record);
            plot_list_append(&list, &record);
        }
        // Drawn once all files are in the list, so the first screen has them all. The tests take
        // this state as their starting picture.
        plt_draw_screen(list);
        plt_draw_flags(list);
    }
    // The list is the one thing freed by hand; records, traces and points belong to the vectors.
    ~named_screen() { std::free(list); }

    // The key loop's state from one key to the next.
    key_loop_state loop = key_loop_start(whole_view);

    // Sends plain keys only: a 0 byte would go to handle_key as key 0 and not announce a scan
    // code, so arrows need the loop in ShownTraces. The shared loop state lets one call continue
    // an entry begun by another.
    void type(const std::string& keys)
    {
        for (const char key : keys)
            handle_key(list, static_cast<unsigned char>(key), &loop);
    }

    std::vector<int> shown(std::size_t p) const
    {
        std::vector<int> indices;
        for (std::size_t i = 0; i < traces[p].size(); ++i)
            if (traces[p][i].shown != 0)
                indices.push_back(int(i));
        return indices;
    }
};

std::string screen_copy()
{
    // The length is passed because the framebuffer holds 0 bytes, at which a plain C string would
    // end.
    return std::string(reinterpret_cast<const char*>(graphics_framebuffer()), screen_width * screen_height);
}

// Turns a byte offset into column and row: on a screen 640 wide, offset 1285 would be 5,2. Both
// strings must have the same length, as two results of screen_copy do.
std::string first_difference(const std::string& a, const std::string& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return "at " + std::to_string(i % screen_width) + "," + std::to_string(i / screen_width) + ": " +
                   std::to_string(int(a[i])) + " vs " + std::to_string(int(b[i]));
    return "none";
}

// The text the status line shows, read back glyph by glyph against the font.
std::string status_text()
{
    const int top = getmaxy() - 2 - textheight("X");
    std::string text;
    // Cells are 8 pixels wide from column 2 on, and a cell that would pass the right edge is left
    // out.
    for (int left = 2; left + 8 <= getmaxx(); left += 8) {
        // Stays in the text when no printable character matches the cell, so stray pixels show up
        // in the comparison.
        char found = '?';
        for (int c = ' '; c <= '~'; ++c) {
            const std::uint8_t* glyph = font8x8_glyph(static_cast<unsigned char>(c));
            bool same = true;
            for (int row = 0; row < 8 && same; ++row)
                for (int column = 0; column < 8 && same; ++column) {
                    // The top bit of a row is its leftmost pixel: a row of 0x80 sets column 0
                    // alone.
                    const bool set = (glyph[row] >> (7 - column)) & 1;
                    // Any nonzero colour counts as set, so the text is found whatever its colour,
                    // provided the background is 0.
                    same = set == (getpixel(left + column, top + row) != 0);
                }
            if (same) {
                found = static_cast<char>(c);
                break;
            }
        }
        text += found;
    }
    // Trims the blank cells to the right. On a blank line find_last_not_of gives npos, and npos +
    // 1 wraps to 0, which yields an empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// SV 22 is trace 3 here and trace 0 in compact_b, and 7 is missing there, so one key sequence can
// test both a follower that matches and one that goes empty.
const file_setup compact_a{{3, 7, 12, 22}, {}};
const file_setup compact_b{{22, 5}, {}};
// R07 and G07 share the number 7, and R07 comes first, so a search by number alone would stop at
// the wrong one.
const file_setup mixed{{5, 7, 112, 7}, {"G05", "R07", "E112", "G07"}};

struct entry_case {
    const char* name;
    std::vector<file_setup> files;
    std::string keys;
    std::vector<std::vector<int>> shown;  // shown trace indices per plot afterwards
};

const std::vector<int> none{};

// In "22n" the N drops the entry and steps the leader to SV 7, which compact_b lacks; the Enter
// after it finds nothing to do. "2G3" restarts at G and picks G3, and "G0223" keeps G022. Two
// spellings matter: "23\x7f" is a literal of its own because the 2 after it would join the hex
// escape, and the arrow case passes the length 5 because its text holds a 0 byte.
const entry_case entry_cases[] = {
    {"22 Enter: SV 22 in both panels", {compact_a, compact_b}, "22\r", {{3}, {0}}},
    {"G22 Enter: a COMPACT SV reads as Gnn", {compact_a, compact_b}, "G22\r", {{3}, {0}}},
    {"lower case and a line end act alike", {compact_a, compact_b}, "g22\n", {{3}, {0}}},
    {"7 Enter: the follower lacks SV 7", {compact_a, compact_b}, "7\r", {{1}, none}},
    {"an absent number leaves the screen", {compact_a, compact_b}, "nn21\r", {{2}, none}},
    {"a letter of another system is absent", {compact_a, compact_b}, "R22\r", {{0}, {0}}},
    {"Esc cancels", {compact_a, compact_b}, "22\x1b\r", {{0}, {0}}},
    {"Backspace on an empty entry cancels", {compact_a, compact_b}, "22\b\b\b\r", {{0}, {0}}},
    {"Backspace removes the last digit", {compact_a, compact_b}, "23\b2\r", {{3}, {0}}},
    {"Delete from a terminal is Backspace", {compact_a, compact_b}, "23\x7f" "2\r", {{3}, {0}}},
    {"Enter with nothing typed does nothing", {compact_a, compact_b}, "\r\n\r", {{0}, {0}}},
    {"0 opens no entry, inside one it is a digit", {{{10, 3}, {}}}, "0\r10\r", {{0}}},
    {"0 inside an entry", {{{3, 10}, {}}}, "10\r", {{1}}},
    {"a key of its own ends the entry and acts", {compact_a, compact_b}, "22n\r", {{1}, none}},
    {"an arrow ends the entry and acts", {compact_a, compact_b}, std::string("22\0\x4d\r", 5), {{1}, none}},
    {"a system letter starts the entry again", {compact_a, compact_b}, "2G3\r", {{0}, none}},
    {"the fifth character is dropped", {compact_a, compact_b}, "G0223\r", {{3}, {0}}},
    {"a name: R07, not the G07 of the same number", {mixed}, "R07\r", {{1}}},
    {"names read without their leading zeros", {mixed}, "R7\r", {{1}}},
    {"digits name the GPS SV: G07, not the R07 before it", {mixed}, "7\r", {{3}}},
    {"without that GPS SV, the first of any system", {{{7, 112}, {"R07", "E112"}}}, "112\r", {{1}}},
    {"a name of three digits", {mixed}, "E112\r", {{2}}},
    {"a COMPACT file follows by name: R07 is not its G07", {mixed, compact_a}, "R7\r", {{1}, none}},
    {"a COMPACT file follows G07", {mixed, compact_a}, "G7\r", {{3}, {1}}},
};

void PrintTo(const entry_case& c, std::ostream* out)
{
    *out << c.name;
}

// Needs no SetUp, since named_screen resets options and graphics itself.
class Entry : public ::testing::TestWithParam<entry_case> {};

TEST_P(Entry, ShownTraces)
{
    const entry_case& c = GetParam();
    named_screen screen(c.files);
    // Arrows come as 0 and a scan code, as the key loop reads them.
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
        const int key = static_cast<unsigned char>(c.keys[i]);
        if (key == 0)
            handle_extended_key(screen.list, static_cast<unsigned char>(c.keys[++i]), &screen.loop);
        else
            handle_key(screen.list, key, &screen.loop);
    }
    for (std::size_t p = 0; p < c.files.size(); ++p)
        EXPECT_EQ(screen.shown(p), c.shown[p]) << "plot " << p;
    // Each sequence ends with Enter, which must leave no entry open, whether it picked an SV or
    // not. The status line then starts with the key list again.
    EXPECT_EQ(status_text().substr(0, 4), "VER ") << "the key list did not come back";
}

INSTANTIATE_TEST_SUITE_P(Keys, Entry, ::testing::ValuesIn(entry_cases),
                         [](const ::testing::TestParamInfo<entry_case>& info) {
                             return "case" + std::to_string(info.index);
                         });

// This plain test can share the name Entry with the fixture because the parameterized suite is
// registered as Keys/Entry. Its steps build on each other: each one that compares with start
// relies on the earlier ones having left the screen unchanged.
TEST(Entry, TheStatusLineShowsWhatIsTypedAndCancellingGivesBackTheScreen)
{
    named_screen screen({compact_a, compact_b});
    const std::string start = screen_copy();
    const std::string keys = status_text();
    EXPECT_EQ(keys.substr(0, 4), "VER ");

    screen.type("g");
    EXPECT_EQ(status_text(), "SV: G_   (Enter shows it, Esc cancels)");
    screen.type("22");
    EXPECT_EQ(status_text(), "SV: G22_   (Enter shows it, Esc cancels)");
    screen.type("\b");
    EXPECT_EQ(status_text(), "SV: G2_   (Enter shows it, Esc cancels)");
    screen.type("\x1b");
    // Compares inside EXPECT_TRUE so that a failure prints the first differing pixel and not two
    // whole screens.
    EXPECT_TRUE(screen_copy() == start) << "Esc does not give back the screen, "
                                        << first_difference(screen_copy(), start);

    screen.type("21\r");
    EXPECT_TRUE(screen_copy() == start) << "an absent SV changed the screen";

    screen.type("\r\n");
    EXPECT_TRUE(screen_copy() == start) << "Enter alone changed the screen";

    // A pick looks as the same SV reached with N does.
    screen.type("22\r");
    // Copied before stepped is built, because its constructor resets and redraws the same screen.
    const std::string picked = screen_copy();
    named_screen stepped({compact_a, compact_b});
    // Three steps take the leader from trace 0 to trace 3, SV 22. On the way compact_b lacks SVs 7
    // and 12 and goes empty, so this also checks that its panel comes back as a direct pick draws
    // it.
    stepped.type("nnn");
    EXPECT_TRUE(screen_copy() == picked) << "22 Enter differs from N N N";
}

}  // namespace
