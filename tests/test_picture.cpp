// The whole screen for the three example files, compared pixel by pixel with
// reference pictures that were looked at. DROVIK_UPDATE_REFERENCE=1 writes
// the references anew; otherwise a differing screen is written to the
// working directory as picture-<name>.png for a look.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/common_range.h"
#include "io/options.h"
#include "io/plot_list.h"
#include "io/load_plot.h"
#include "platform/graphics.h"
#include "platform/print_screen.h"
#include "plot/flags.h"
#include "plot/screen.h"

namespace {

// The tests assert that three plots were loaded, so adding or removing a name here means changing
// those counts and the reference pictures.
const char* const example_files[] = {"0882-range-30s.cmp", "0882-resid-30s.cmp",
                                     "0882_0520-sd-30s.cmp"};

std::string reference_path(const std::string& name)
{
    return std::string(DROVIK_FIXTURES) + "/../reference/" + name + ".png";
}

// The colour numbers of a picture written by the print service; empty when it cannot be read.
std::vector<std::uint8_t> read_picture(const std::string& path)
{
    // libpng wants the structure zeroed and its version set before the first call, or it refuses
    // to read.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    // Asking for RGB makes libpng expand a paletted file to three bytes a pixel, which the lookup
    // below relies on.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // The size is checked before decoding, so a picture of other dimensions gives the same empty
    // result as an unreadable one.
    if (image.width != screen_width || image.height != screen_height ||
        !png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    // 255 lies outside the colour numbers 0 to 15, so a pixel whose RGB value is not in the
    // palette keeps a mark of its own.
    std::vector<std::uint8_t> colours(screen_width * screen_height, 255);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // Packs the three bytes as 0xRRGGBB to match the palette entries: AA, 55, 00 becomes
        // 0xAA5500.
        const unsigned value = unsigned(rgb[3 * i]) << 16 | unsigned(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
        for (int c = 0; c < 16; ++c)
            if (display_palette[c] == value)
                colours[i] = static_cast<std::uint8_t>(c);
    }
    return colours;
}

// Owns the list and the plots in it for the length of one test; the destructor also runs when an
// ASSERT leaves the test early.
struct loaded_examples {
    plot_list list = nullptr;

    loaded_examples()
    {
        plot_list_create(&list);
        // What loading prints to standard output is held back until the capture ends below, where
        // it is dropped.
        testing::internal::CaptureStdout();
        for (const char* name : example_files) {
            const std::string path = std::string(DROVIK_EXAMPLES) + "/" + name;
            std::FILE* stream = std::fopen(path.c_str(), "r");
            plot* loaded = plot_create();
            // A file that cannot be opened or loaded is left out of the list without a message
            // here; the tests notice it by the count.
            if (stream != nullptr && io_load_plot(name, stream, loaded) != -1)
                plot_list_append(&list, loaded);
            else
                plot_discard(loaded);
            if (stream != nullptr)
                std::fclose(stream);
        }
        testing::internal::GetCapturedStdout();
    }
    ~loaded_examples()
    {
        // The plots go before the array, which holds the only pointers to them.
        for (int i = 0; i < plot_list_count(list); ++i)
            plot_discard(list[i]);
        std::free(list);
    }
};

void compare_with_reference(const std::string& name)
{
    const std::string reference = reference_path(name);
    const char* update = std::getenv("DROVIK_UPDATE_REFERENCE");
    if (update != nullptr && std::string(update) == "1") {
        ASSERT_EQ(print_screen_to(reference.c_str()), 0) << reference;
        return;
    }
    const std::vector<std::uint8_t> expected = read_picture(reference);
    // An unreadable reference comes back empty and stops here, before the loop. The ASSERT leaves
    // only this function, so the tests call it last.
    ASSERT_EQ(expected.size(), std::size_t(screen_width * screen_height)) << "cannot read " << reference;
    const std::uint8_t* drawn = graphics_framebuffer();
    long differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        differing += drawn[i] != expected[i];
    if (differing != 0) {
        const std::string actual = "picture-" + name + ".png";
        print_screen_to(actual.c_str());
        ADD_FAILURE() << differing << " pixels differ from " << reference << "; the screen drawn is in "
                      << actual;
    }
}

TEST(Picture, ExamplesAsLoaded)
{
    options_reset();
    graphics_reset();
    loaded_examples examples;
    ASSERT_EQ(plot_list_count(examples.list), 3);
    plt_draw_screen(examples.list);
    plt_draw_flags(examples.list);
    compare_with_reference("examples-first-sv");
}

TEST(Picture, ExamplesWithAllSvsShown)
{
    options_reset();
    graphics_reset();
    loaded_examples examples;
    ASSERT_EQ(plot_list_count(examples.list), 3);
    // Marks every trace as shown after loading and before drawing, so the picture has them all.
    for (int i = 0; i < plot_list_count(examples.list); ++i)
        for (int t = 0; t < examples.list[i]->trace_count; ++t)
            examples.list[i]->traces[t].shown = 1;
    plt_draw_screen(examples.list);
    plt_draw_flags(examples.list);
    compare_with_reference("examples-all-svs");
}

// -TIME: the examples' six hours from 06:00 on 2020-12-01, ticked every hour.
TEST(Picture, ExamplesInClockTime)
{
    options_reset();
    graphics_reset();
    loaded_examples examples;
    ASSERT_EQ(plot_list_count(examples.list), 3);
    plt_clock_axes(examples.list);
    plt_draw_screen(examples.list);
    plt_draw_flags(examples.list);
    compare_with_reference("examples-clock-time");
}

}  // namespace
