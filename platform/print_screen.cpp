#include "platform/print_screen.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/graphics.h"
#include "platform/output_file.h"
#include "platform/shared_library.h"

const unsigned display_palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

// libpng, opened at run time by the first print (a run that prints nothing
// never loads it); each member is libpng's function of the same name without
// the png_ prefix.
#define PNG_FUNCTIONS_USED(F)                                                                  \
    F(create_write_struct) F(create_info_struct) F(destroy_write_struct) F(get_error_ptr)      \
    F(set_write_fn) F(get_io_ptr) F(set_IHDR) F(set_PLTE) F(write_info) F(write_row) F(write_end)

struct png_library {
#define PNG_FUNCTION_MEMBER(name) decltype(&png_##name) name;
    PNG_FUNCTIONS_USED(PNG_FUNCTION_MEMBER)
#undef PNG_FUNCTION_MEMBER
};

png_library png_calls;

// The run-time name of Debian's libpng package (libpng16-16).
constexpr const char* png_file = "libpng16.so.16";

// Opens libpng and fills in png_calls on the first call; false, with the
// reason, when it cannot.
bool png_load(std::string& reason)
{
    static void* library = nullptr;
    if (library != nullptr)
        return true;
    void* opened = shared_library_open(png_file, reason);
    if (opened == nullptr)
        return false;
#define PNG_FUNCTION_FIND(name) \
    if (!shared_library_find(opened, "png_" #name, png_calls.name, reason)) return false;
    PNG_FUNCTIONS_USED(PNG_FUNCTION_FIND)
#undef PNG_FUNCTION_FIND
    library = opened;
    return true;
}

// Where libpng's error handler leaves its reason before it jumps back.
struct png_failure {
    std::jmp_buf jump;
    char reason[200];
};

void on_png_error(png_structp png, png_const_charp message)
{
    auto* failure = static_cast<png_failure*>(png_calls.get_error_ptr(png));
    std::snprintf(failure->reason, sizeof failure->reason, "%s", message);
    std::longjmp(failure->jump, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

void report(const char* path, const char* reason)
{
    std::fprintf(stderr, "Could not write picture '%s': %s\n", path, reason);
}

// libpng hands the picture over piece by piece; it is kept whole in memory
// until it is written out.
void append_to_picture(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_calls.get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void no_flush(png_structp) {}

// Encodes the screen as an 8-bit paletted PNG of the 16 display colours,
// at the screen's size. No object with a destructor may live here: libpng's
// errors leave by longjmp.
bool encode_png(std::string* picture, png_failure* failure)
{
    png_structp png = png_calls.create_write_struct(PNG_LIBPNG_VER_STRING, failure, on_png_error,
                                              on_png_warning);
    if (png == nullptr) {
        std::snprintf(failure->reason, sizeof failure->reason, "out of memory");
        return false;
    }
    png_infop info = png_calls.create_info_struct(png);
    if (info == nullptr) {
        png_calls.destroy_write_struct(&png, nullptr);
        std::snprintf(failure->reason, sizeof failure->reason, "out of memory");
        return false;
    }
    if (setjmp(failure->jump) != 0) {
        png_calls.destroy_write_struct(&png, &info);
        return false;
    }
    png_calls.set_write_fn(png, picture, append_to_picture, no_flush);
    const int width = getmaxx() + 1;
    const int height = getmaxy() + 1;
    png_calls.set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[16];
    for (int i = 0; i < 16; ++i) {
        colours[i].red = static_cast<png_byte>(display_palette[i] >> 16);
        colours[i].green = static_cast<png_byte>(display_palette[i] >> 8);
        colours[i].blue = static_cast<png_byte>(display_palette[i]);
    }
    png_calls.set_PLTE(png, info, colours, 16);
    png_calls.write_info(png, info);
    const std::uint8_t* framebuffer = graphics_framebuffer();
    for (int y = 0; y < height; ++y)
        png_calls.write_row(png, framebuffer + y * width);
    png_calls.write_end(png, info);
    png_calls.destroy_write_struct(&png, &info);
    return true;
}

// The screen's picture, or false with the reason on standard error.
bool picture_of_screen(const char* path, std::string* picture)
{
    std::string reason;
    if (!png_load(reason)) {
        if (path != nullptr)
            report(path, reason.c_str());
        else
            std::fprintf(stderr, "Could not write picture: %s\n", reason.c_str());
        return false;
    }
    png_failure failure{};
    if (!encode_png(picture, &failure)) {
        report(path != nullptr ? path : "", failure.reason);
        return false;
    }
    return true;
}

}  // namespace

int print_screen_to(const char* path)
{
    std::string picture;
    if (!picture_of_screen(path, &picture))
        return -1;
    // The path may name something that was there before (even a device), so
    // it is never removed.
    std::FILE* stream = std::fopen(path, "wb");
    if (stream == nullptr) {
        report(path, std::strerror(errno));
        return -1;
    }
    const bool written = std::fwrite(picture.data(), 1, picture.size(), stream) == picture.size();
    if (std::fclose(stream) != 0 || !written) {
        report(path, std::strerror(errno));
        return -1;
    }
    return 0;
}

int print_screen_named(const char* prefix)
{
    std::string picture;
    if (!picture_of_screen(nullptr, &picture)) {
        output_count_failure();
        return -1;
    }
    output_file out;
    if (output_open(&out, prefix, OUTPUT_NUMBERED, ".png") != 0) {
        if (errno == EEXIST)
            std::fprintf(stderr, "Could not write picture: %s-001.png to %s-%d.png all exist\n", prefix, prefix,
                         output_last_number);
        else
            report(out.name.c_str(), std::strerror(errno));
        return -1;
    }
    output_write(&out, picture);
    const int reason = errno;
    if (output_close(&out) != 0) {
        report(out.name.c_str(), std::strerror(reason != 0 ? reason : errno));
        return -1;
    }
    return 0;
}

int print_screen()
{
    return print_screen_named("drovik");
}
