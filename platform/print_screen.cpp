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
    F(init_io) F(set_IHDR) F(set_PLTE) F(write_info) F(write_row) F(write_end)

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

// Names drovik-001.png to drovik-999.png, then drovik-1000.png and on, up to
// this many prints in one directory.
constexpr int last_print_number = 9999;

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

// Writes the screen as an 8-bit paletted PNG of the 16 display colours. No
// object with a destructor may live here: libpng's errors leave by longjmp.
bool write_png(std::FILE* stream, png_failure* failure)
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
    png_calls.init_io(png, stream);
    png_calls.set_IHDR(png, info, screen_width, screen_height, 8, PNG_COLOR_TYPE_PALETTE,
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
    for (int y = 0; y < screen_height; ++y)
        png_calls.write_row(png, framebuffer + y * screen_width);
    png_calls.write_end(png, info);
    png_calls.destroy_write_struct(&png, &info);
    return true;
}

// Writes the picture to an open stream and closes it; on failure says why on
// standard error and, if this service created the file, removes it unfinished.
int write_and_close(std::FILE* stream, const char* path, bool created_here)
{
    png_failure failure{};
    errno = 0;
    bool written = write_png(stream, &failure);
    // A short write shows as libpng's "Write Error"; the system's reason is
    // more useful then.
    if (!written && errno != 0)
        std::snprintf(failure.reason, sizeof failure.reason, "%s", std::strerror(errno));
    if (std::fclose(stream) != 0 && written) {
        written = false;
        std::snprintf(failure.reason, sizeof failure.reason, "%s", std::strerror(errno));
    }
    if (!written) {
        report(path, failure.reason);
        if (created_here)
            std::remove(path);
        return -1;
    }
    return 0;
}

}  // namespace

int print_screen_to(const char* path)
{
    std::string reason;
    if (!png_load(reason)) {
        report(path, reason.c_str());
        return -1;
    }
    std::FILE* stream = std::fopen(path, "wb");
    if (stream == nullptr) {
        report(path, std::strerror(errno));
        return -1;
    }
    // The path may name something that was there before (even a device), so
    // it is never removed.
    return write_and_close(stream, path, false);
}

int print_screen()
{
    std::string reason;
    if (!png_load(reason)) {
        std::fprintf(stderr, "Could not write picture: %s\n", reason.c_str());
        return -1;
    }
    char name[32];
    for (int number = 1; number <= last_print_number; ++number) {
        std::snprintf(name, sizeof name, "drovik-%03d.png", number);
        // Created only if it does not exist yet, so that two prints at the
        // same moment never share a name and no earlier print is overwritten.
        const int file = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file < 0) {
            if (errno == EEXIST)
                continue;
            report(name, std::strerror(errno));
            return -1;
        }
        std::FILE* stream = fdopen(file, "wb");
        if (stream == nullptr) {
            report(name, std::strerror(errno));
            close(file);
            std::remove(name);
            return -1;
        }
        return write_and_close(stream, name, true);
    }
    std::fprintf(stderr, "Could not write picture: drovik-001.png to drovik-%d.png all exist\n",
                 last_print_number);
    return -1;
}
