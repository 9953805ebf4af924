// Screens of other sizes (-SCREEN): the option's values, the layout of six
// panels on a 1280 x 960 screen with no label over another, and the dump and
// the print at the screen's size.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/key_loop.h"
#include "hardcopy/postscript.h"
#include "io/load_plot.h"
#include "io/options.h"
#include "io/plot_list.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/print_screen.h"
#include "plot/flags.h"
#include "plot/screen.h"

namespace {

struct screen_case {
    const char* value;    // after -SCREEN
    int columns, rows;    // the screen's size afterwards
    bool follows_window;  // screen_follows_window afterwards
    const char* printed;  // what the option pass prints
};

TEST(ScreenSize, OptionValues)
{
    const screen_case cases[] = {
        {"1280x960", 1280, 960, false, ""},
        {"320X240", 320, 240, false, ""},
        {"4096x4096", 4096, 4096, false, ""},
        {"window", 640, 480, true, ""},
        {"WINDOW", 640, 480, true, ""},
        {"319x240", 640, 480, false, "-SCREEN value of 319x240 is bad, value unchanged\n"},
        {"640x4097", 640, 480, false, "-SCREEN value of 640x4097 is bad, value unchanged\n"},
        {"1280x960x2", 640, 480, false, "-SCREEN value of 1280x960x2 is bad, value unchanged\n"},
        {"-640x480", 640, 480, false, "-SCREEN value of -640x480 is bad, value unchanged\n"},
        {"big", 640, 480, false, "-SCREEN value of big is bad, value unchanged\n"},
    };
    for (const screen_case& c : cases) {
        options_reset();
        std::string program = "drovik", option = "-screen", value = c.value;
        char* argv[] = {program.data(), option.data(), value.data(), nullptr};
        std::vector<bool> consumed;
        testing::internal::CaptureStdout();
        read_options(3, argv, consumed);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.value;
        EXPECT_EQ(screen_columns, c.columns) << c.value;
        EXPECT_EQ(screen_rows, c.rows) << c.value;
        EXPECT_EQ(screen_follows_window == 1, c.follows_window) << c.value;
        EXPECT_TRUE(consumed[2]) << c.value << " was not taken as the option's value";
    }
    options_reset();
}

// The three examples, twice: six panels.
struct six_panels {
    plot_list list = nullptr;
    six_panels()
    {
        plot_list_create(&list);
        testing::internal::CaptureStdout();
        for (int round = 0; round < 2; ++round)
            for (const char* name : {"0882-range-30s.cmp", "0882-resid-30s.cmp", "0882_0520-sd-30s.cmp"}) {
                const std::string path = std::string(DROVIK_EXAMPLES) + "/" + name;
                std::FILE* stream = std::fopen(path.c_str(), "r");
                plot* loaded = plot_create();
                if (stream != nullptr && io_load_plot(name, stream, loaded) != -1)
                    plot_list_append(&list, loaded);
                if (stream != nullptr)
                    std::fclose(stream);
            }
        testing::internal::GetCapturedStdout();
    }
    ~six_panels()
    {
        for (int i = 0; i < plot_list_count(list); ++i)
            plot_discard(list[i]);
        std::free(list);
    }
};

// The runs of rows, from top to bottom, in which some pixel of the columns
// from left to right is set, between the screen's outline at the top and the
// status line.
std::vector<std::pair<int, int>> row_bands(int left, int right)
{
    std::vector<std::pair<int, int>> bands;
    bool in_band = false;
    for (int y = 1; y < getmaxy() - 2 - 8; ++y) {
        bool set = false;
        for (int x = left; x <= right && !set; ++x)
            set = getpixel(x, y) != 0;
        if (set && !in_band)
            bands.push_back({y, y});
        if (set)
            bands.back().second = y;
        in_band = set;
    }
    return bands;
}

// The labels left of the panels that run into each other: bands of rows more
// than one glyph high among the distance labels, and among the characters of
// the vertical titles (every character a band of its own).
struct margin_overlaps {
    int distance_labels;      // bands taller than 8 rows right of the titles
    int title_characters;     // the titles' character bands
    int taller_title_bands;   // of those, taller than 8 rows
};

margin_overlaps overlaps_in_margin(plot_list list)
{
    margin_overlaps found{};
    const int left_edge = int(list[0]->screen_box.x_min);
    // The titles' characters stand in columns 5 to 12; the labels end 3
    // columns left of the panels, right of the tick marks' 2 columns.
    for (const auto& [top, bottom] : row_bands(14, left_edge - 3))
        found.distance_labels += bottom - top + 1 > 8;
    for (const auto& [top, bottom] : row_bands(5, 12)) {
        ++found.title_characters;
        found.taller_title_bands += bottom - top + 1 > 8;
    }
    return found;
}

// Characters of a distance title that set pixels: all but its blanks.
int title_characters(plot_list list)
{
    int count = 0;
    for (int i = 0; i < plot_list_count(list); ++i) {
        const axis& distance = list[i]->distance_axis;
        const std::string title = std::string(distance.name) + " -" + distance.units[distance.display_unit].name + "-";
        for (const char c : title)
            count += c != ' ';
    }
    return count;
}

TEST(ScreenSize, SixPanelsOn1280x960KeepEveryLabelApart)
{
    options_reset();
    six_panels panels;
    ASSERT_EQ(plot_list_count(panels.list), 6);

    // The fault the larger screen mends: on 640 x 480 the labels run together.
    graphics_reset();
    plt_draw_screen(panels.list);
    const margin_overlaps small = overlaps_in_margin(panels.list);
    EXPECT_GT(small.distance_labels + small.taller_title_bands, 0);

    graphics_set_size(1280, 960);
    graphics_reset();
    EXPECT_EQ(getmaxx(), 1279);
    EXPECT_EQ(getmaxy(), 959);
    plt_draw_screen(panels.list);
    plt_draw_flags(panels.list);
    const margin_overlaps large = overlaps_in_margin(panels.list);
    EXPECT_EQ(large.distance_labels, 0);
    EXPECT_EQ(large.taller_title_bands, 0);
    EXPECT_EQ(large.title_characters, title_characters(panels.list));
    // The panels fill the screen: the last one ends above the status line,
    // every one 10 columns short of the right edge.
    EXPECT_EQ(panels.list[5]->screen_box.x_max, 1269.0f);
    EXPECT_GT(panels.list[5]->screen_box.y_max, 900.0f);
    int status_pixels = 0;
    for (int y = 959 - 2 - 8; y < 959 - 2; ++y)
        for (int x = 2; x < 2 + 73 * 8; ++x)
            status_pixels += getpixel(x, y) != 0;
    EXPECT_GT(status_pixels, 73 * 8) << "no status line at the bottom";

    // The dump and the print have the screen's size.
    const std::string page = ps_page_text(true);
    EXPECT_NE(page.find("\n/k 0 def\n\n1280 960 4 [1280 0 0 -960 0 960] {get_array inc_k} image\n\ngsave\n"),
              std::string::npos);
    char name[] = "/tmp/drovik-screen-XXXXXX.png";
    const int fd = mkstemps(name, 4);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_EQ(print_screen_to(name), 0);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, name));
    EXPECT_EQ(image.width, 1280u);
    EXPECT_EQ(image.height, 960u);
    png_image_free(&image);
    std::remove(name);

    graphics_set_size(screen_width, screen_height);
    graphics_reset();
}

// The window's resize reaches the key loop as an extended key of its own;
// the same bytes from standard input, with no window that resized, do nothing.
TEST(ScreenSize, AResizeKeyWithoutAResizeDrawsNothing)
{
    options_reset();
    graphics_reset();
    six_panels panels;
    plt_draw_screen(panels.list);
    putpixel(300, 5, 13);
    EXPECT_TRUE(handle_extended_key(panels.list, KEY_SCREEN_RESIZED));
    EXPECT_EQ(getpixel(300, 5), 13) << "the screen was drawn again";
}

// A screen of another shape than 640 x 480 keeps its own on the page: the
// image's matrix shrinks it along one side of the sheet's box and centres it.
TEST(ScreenSize, APageKeepsTheScreensShape)
{
    options_reset();
    const struct {
        int columns, rows;
        const char* image;  // the image line
    } cases[] = {
        {1920, 1080, "1920 1080 4 [1920 0 0 -1440 0 1260] {get_array inc_k} image\n"},
        {600, 1000, "600 1000 4 [1333.33 0 0 -1000 -366.667 1000] {get_array inc_k} image\n"},
        {320, 240, "320 240 4 [320 0 0 -240 0 240] {get_array inc_k} image\n"},
    };
    for (const auto& c : cases) {
        graphics_set_size(c.columns, c.rows);
        EXPECT_NE(ps_page_text(false).find("/k 0 def\n\n" + std::string(c.image) + "\ngsave\n"), std::string::npos)
            << c.columns << " x " << c.rows;
    }
    graphics_set_size(screen_width, screen_height);
}

}  // namespace
