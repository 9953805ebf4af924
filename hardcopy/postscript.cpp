#include "hardcopy/postscript.h"

#include <cstring>
#include <cstdio>

#include "driver/options.h"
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

// A pixel's 4-bit sample: the colour number, anything above 15 read as 15.
unsigned colour_sample(int x, int y)
{
    const int colour = getpixel(x, y);
    return colour > 15 ? 15u : static_cast<unsigned>(colour) & 15u;
}

// A pixel's 1-bit sample: 0 for colour 0, 1 for every other colour.
unsigned mono_sample(int x, int y)
{
    return getpixel(x, y) != 0 ? 1u : 0u;
}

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

}  // namespace

// The bits of each byte fill from the top down; a byte left unfinished at the
// row's end keeps zero bits.
std::size_t ps_format_row(int y, int width, int depth, char* text)
{
    const int pixels_per_byte = 8 / depth;
    const int whole_bytes_end = width - width % pixels_per_byte;
    char* at = text;
    *at++ = '<';
    int x = 0;
    if (depth == 4) {
        for (; x < whole_bytes_end; x += 2) {
            const unsigned byte = colour_sample(x, y) << 4 | colour_sample(x + 1, y);
            std::memcpy(at, hex_pairs.pairs[byte], 2);
            at += 2;
        }
    } else {
        for (; x < whole_bytes_end; x += 8) {
            unsigned byte = 0;
            for (int k = 0; k < 8; ++k)
                byte = byte << 1 | mono_sample(x + k, y);
            std::memcpy(at, hex_pairs.pairs[byte], 2);
            at += 2;
        }
    }
    if (x < width) {
        unsigned byte = 0;
        for (int k = 0; k < pixels_per_byte; ++k) {
            unsigned sample = 0;
            if (x + k < width)
                sample = depth == 4 ? colour_sample(x + k, y) : mono_sample(x + k, y);
            byte = byte << depth | sample;
        }
        std::memcpy(at, hex_pairs.pairs[byte], 2);
        at += 2;
    }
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
    if (new_file) {
        text += header_text;
        text += concatprocs_text;
        text += row_fetch_text;
    }
    text += lines_open_text;
    const std::size_t rows_start = text.size();
    text.resize(rows_start + height * row_length);
    for (int y = 0; y < height; ++y)
        ps_format_row(y, width, depth, text.data() + rows_start + y * row_length);
    text += lines_close_text;
    text += new_file ? transfer_text : white_sheet_text;
    text += counter_text;
    char image_line[96];
    std::snprintf(image_line, sizeof image_line, "%d %d %d [%d 0 0 %d 0 %d] {get_array inc_k} image\n",
                  width, height, depth, width, -height, height);
    text += image_line;
    text += page_end_text;
    return text;
}
