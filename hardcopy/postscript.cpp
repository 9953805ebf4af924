#include "hardcopy/postscript.h"

#include <cstdio>
#include <cstring>

#include "io/options.h"
#include "platform/graphics.h"

namespace {

// Layout pieces, each as the page text has it.
constexpr const char header_text[] =
    "%!\n"
    "575 50 translate\n"
    "550 700 scale\n"
    "90 rotate\n\n";

// Joins two procedures into one: the inverting transfer is put in front of
// the device's own.
constexpr const char concatprocs_text[] =
    "/concatprocs\n"
    " {/proc2 exch cvlit def\n"
    "  /proc1 exch cvlit def\n\n"
    "  /newproc proc1 length proc2 length add array def\n"
    "  newproc 0 proc1 putinterval\n"
    "  newproc proc1 length proc2 putinterval\n"
    "  newproc cvx\n"
    "}def\n\n";

// The image procedure returns Lines[k] and steps k, once per row.
constexpr const char row_fetch_text[] =
    "/inc_k\n{k 1 add\n /k exch def} def\n\n"
    "/get_array\n{Lines k get} def\n\n";

constexpr const char lines_open_text[] = "/Lines [\n";
constexpr const char lines_close_text[] = "] def\n\n";
constexpr const char transfer_text[] =
    "{1 exch sub} currenttransfer concatprocs\n"
    " settransfer\n\n";
// A later page paints its sheet white itself: the inverted transfer still in
// force would otherwise turn the erase of the sheet black, and grey 0 under
// it prints white.
constexpr const char white_sheet_text[] = "gsave clippath 0 setgray fill grestore\n\n";
constexpr const char counter_text[] = "/k 0 def\n\n";
constexpr const char page_end_text[] = "\ngsave\nshowpage\ngrestore\n\n";

constexpr char hex_digits[] = "0123456789ABCDEF";

// Two hexadecimal digits for every byte value, as "%2.2X" writes them.
struct hex_pair_table {
    char pairs[256][2];
    constexpr hex_pair_table() : pairs()
    {
        for (int byte = 0; byte < 256; ++byte) {
            pairs[byte][0] = hex_digits[byte >> 4];
            pairs[byte][1] = hex_digits[byte & 15];
        }
    }
};
constexpr hex_pair_table hex_pairs;

// At 4 bits a pixel is one hexadecimal digit of its row, its colour number
// (the framebuffer holds 0 to 15 only); a byte left unfinished at the row's
// end gets the digit 0.
char* format_colour_row(const std::uint8_t* pixels, int width, char* at)
{
    // Sixteen pixels at once in the compiler's vector type: a fifth of the
    // time byte by byte takes in the dump benchmark.
    typedef std::uint8_t sixteen_bytes __attribute__((vector_size(16)));
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        sixteen_bytes colours;
        std::memcpy(&colours, pixels + x, 16);
        const sixteen_bytes letter = reinterpret_cast<sixteen_bytes>(colours > 9) & ('A' - '9' - 1);
        const sixteen_bytes digits = colours + '0' + letter;
        std::memcpy(at, &digits, 16);
        at += 16;
    }
    for (; x < width; ++x)
        *at++ = hex_digits[pixels[x] & 15];
    if (width % 2 != 0)
        *at++ = '0';
    return at;
}

// At 1 bit eight pixels make a byte, 0 for colour 0 and 1 for every other
// colour, the leftmost pixel in the top bit; a byte left unfinished at the
// row's end keeps zero bits.
char* format_mono_row(const std::uint8_t* pixels, int width, char* at)
{
    for (int x = 0; x < width; x += 8) {
        unsigned byte = 0;
        for (int k = 0; k < 8; ++k)
            byte = byte << 1 | (x + k < width && pixels[x + k] != 0 ? 1u : 0u);
        std::memcpy(at, hex_pairs.pairs[byte], 2);
        at += 2;
    }
    return at;
}

}  // namespace

std::size_t ps_format_row(const std::uint8_t* pixels, int width, int depth, char* text)
{
    char* at = text;
    *at++ = '<';
    at = depth == 4 ? format_colour_row(pixels, width, at) : format_mono_row(pixels, width, at);
    *at++ = '>';
    *at++ = '\n';
    return static_cast<std::size_t>(at - text);
}

std::string ps_page_text(bool new_file)
{
    const int width = getmaxx() + 1;
    const int height = getmaxy() + 1;
    const int depth = mono != 0 ? 1 : 4;
    const std::size_t row_length = 2 * ((static_cast<std::size_t>(width) * depth + 7) / 8) + 3;

    std::string text;
    // The text around the rows is well under a kilobyte.
    text.reserve(height * row_length + 1024);
    if (new_file) {
        text += header_text;
        text += concatprocs_text;
        text += row_fetch_text;
    }
    text += lines_open_text;
    const std::size_t rows_start = text.size();
    text.resize(rows_start + height * row_length);
    const std::uint8_t* screen = graphics_framebuffer();
    for (int y = 0; y < height; ++y)
        ps_format_row(screen + std::size_t(y) * width, width, depth, text.data() + rows_start + y * row_length);
    text += lines_close_text;
    text += new_file ? transfer_text : white_sheet_text;
    text += counter_text;
    char image_line[160];
    if (std::int64_t{width} * 480 == std::int64_t{height} * 640) {
        std::snprintf(image_line, sizeof image_line, "%d %d %d [%d 0 0 %d 0 %d] {get_array inc_k} image\n",
                      width, height, depth, width, -height, height);
    } else {
        // The sheet's box has the 640 x 480 screen's shape; a screen of
        // another shape keeps its own, shrunk along one side and centred in
        // the box, by the image's matrix.
        const double wider = (double(width) / height) / (640.0 / 480.0);
        const double across = wider > 1.0 ? 1.0 : wider;
        const double down = wider > 1.0 ? 1.0 / wider : 1.0;
        const double left = (1.0 - across) / 2.0, bottom = (1.0 - down) / 2.0;
        std::snprintf(image_line, sizeof image_line, "%d %d %d [%.6g 0 0 %.6g %.6g %.6g] {get_array inc_k} image\n",
                      width, height, depth, width / across, -height / down, 0.0 - width * left / across,
                      height * (bottom + down) / down);
    }
    text += image_line;
    text += page_end_text;
    return text;
}
