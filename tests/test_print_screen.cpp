// The print-screen service: a 640 x 480 PNG in the display colours of the
// framebuffer's colour numbers, saved under the first free drovik-NNN.png of
// the current directory, and a message when it cannot be written.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/print_screen.h"

namespace {

// Runs each test in a fresh directory of its own, and goes back afterwards.
class PrintScreen : public testing::Test {
protected:
    void SetUp() override
    {
        char* previous = getcwd(nullptr, 0);
        ASSERT_NE(previous, nullptr);
        start_directory = previous;
        std::free(previous);
        std::string pattern = testing::TempDir() + "drovik-print-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        ASSERT_EQ(chdir(directory.c_str()), 0);
        draw_colour_bands();
    }

    void TearDown() override
    {
        ASSERT_EQ(chdir(start_directory.c_str()), 0);
        std::system(("rm -rf '" + directory + "'").c_str());
    }

    // Forty-pixel bands of colours 0 to 15 down the screen, a diagonal line
    // of colour 14 across them, so rows and columns both matter.
    static void draw_colour_bands()
    {
        graphics_reset();
        for (int colour = 0; colour < 16; ++colour) {
            const int corners[] = {colour * 40, 0, colour * 40 + 39, 0, colour * 40 + 39, 479,
                                   colour * 40, 479};
            setfillstyle(SOLID_FILL, colour);
            setcolor(colour);
            fillpoly(4, corners);
        }
        setcolor(14);
        moveto(0, 0);
        lineto(479, 479);
    }

    std::string start_directory;
    std::string directory;
};

struct picture {
    bool read = false;
    bool paletted = false;
    unsigned width = 0, height = 0;
    std::vector<unsigned char> rgb;  // 3 bytes a pixel, rows from the top
};

picture read_png(const std::string& path)
{
    picture result;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return result;
    result.paletted = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
    result.width = image.width;
    result.height = image.height;
    image.format = PNG_FORMAT_RGB;
    result.rgb.resize(PNG_IMAGE_SIZE(image));
    result.read = png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr) != 0;
    return result;
}

// How many pixels of the picture differ from the display colour of the
// framebuffer's colour number at the same place.
int pixels_unlike_screen(const picture& p)
{
    int unlike = 0;
    const std::uint8_t* framebuffer = graphics_framebuffer();
    for (int i = 0; i < screen_width * screen_height; ++i) {
        const unsigned colour = display_palette[framebuffer[i]];
        const unsigned got = unsigned(p.rgb[3 * i]) << 16 | unsigned(p.rgb[3 * i + 1]) << 8 |
                             p.rgb[3 * i + 2];
        if (got != colour)
            ++unlike;
    }
    return unlike;
}

bool exists(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

void touch(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
}

TEST_F(PrintScreen, PictureHoldsTheDisplayColoursOfTheScreen)
{
    ASSERT_EQ(print_screen_to("picture.png"), 0);
    const picture p = read_png("picture.png");
    ASSERT_TRUE(p.read);
    EXPECT_TRUE(p.paletted);
    EXPECT_EQ(p.width, 640u);
    EXPECT_EQ(p.height, 480u);
    EXPECT_EQ(pixels_unlike_screen(p), 0);
    // A few colours as the display shows them: brown, light cyan, yellow.
    EXPECT_EQ(p.rgb[3 * (6 * 40 + 300 * 640)], 0xAA);
    EXPECT_EQ(p.rgb[3 * (6 * 40 + 300 * 640) + 1], 0x55);
    EXPECT_EQ(p.rgb[3 * (11 * 40 + 10 * 640) + 2], 0xFF);
    EXPECT_EQ(p.rgb[3 * (100 + 100 * 640) + 2], 0x55);
}

TEST_F(PrintScreen, NumberingSkipsNamesTakenAndOverwritesNothing)
{
    touch("drovik-001.png");
    touch("drovik-003.png");
    EXPECT_EQ(print_screen(), 0);
    EXPECT_EQ(print_screen(), 0);
    EXPECT_EQ(print_screen(), 0);
    for (const char* name : {"drovik-002.png", "drovik-004.png", "drovik-005.png"}) {
        const picture p = read_png(name);
        EXPECT_TRUE(p.read) << name;
        EXPECT_EQ(pixels_unlike_screen(p), 0) << name;
    }
    struct stat status {};
    ASSERT_EQ(stat("drovik-001.png", &status), 0);
    EXPECT_EQ(status.st_size, 0) << "an earlier file was overwritten";
    EXPECT_FALSE(exists("drovik-006.png"));
}

TEST_F(PrintScreen, AfterNineHundredNinetyNineComeFourDigits)
{
    char name[32];
    for (int number = 1; number <= 999; ++number) {
        std::snprintf(name, sizeof name, "drovik-%03d.png", number);
        touch(name);
    }
    EXPECT_EQ(print_screen(), 0);
    EXPECT_TRUE(read_png("drovik-1000.png").read);
}

TEST_F(PrintScreen, FailureSaysWhichFileAndWhy)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(print_screen_to("missing/picture.png"), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Could not write picture 'missing/picture.png': No such file or directory\n");

    // A device that takes no data: the reason is the system's, and the device
    // stays where it is.
    testing::internal::CaptureStderr();
    EXPECT_EQ(print_screen_to("/dev/full"), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Could not write picture '/dev/full': No space left on device\n");
    EXPECT_TRUE(exists("/dev/full"));

    // The current directory gone: nothing can be created in it.
    ASSERT_EQ(rmdir(directory.c_str()), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(print_screen(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Could not write picture 'drovik-001.png': No such file or directory\n");
}

}  // namespace
