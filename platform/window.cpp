#include "platform/window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/print_screen.h"
#include "platform/window_sdl.h"

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
// The framebuffer as last copied to the window, to skip copying an unchanged
// screen each time the key loop looks for a key, and the screen size the
// texture and the picture's logical size were made for.
std::vector<std::uint8_t> shown;
int shown_width = 0;
int shown_height = 0;
bool repaint_due = true;
// -SCREEN WINDOW: the screen takes the window's size at every resize.
bool follow_window = false;
bool screen_resized = false;
std::string failure;  // SDL's reason for the last failed open

bool is_set(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// Without an X11 or Wayland display SDL would go on to other drivers (the
// console's graphics card, its input devices); a viewer without a display
// draws off-screen instead, so SDL is not even loaded then, nor when its
// off-screen drivers are asked for by name.
bool display_named()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        return false;
    return is_set("DISPLAY") || is_set("WAYLAND_DISPLAY") || is_set("SDL_VIDEODRIVER");
}

bool is_real_display(const char* driver)
{
    return driver != nullptr &&
           (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

int current_width()
{
    return getmaxx() + 1;
}

int current_height()
{
    return getmaxy() + 1;
}

// The largest whole factor by which the screen fits the desktop, at least 1.
int desktop_scale()
{
    SDL_Rect usable{};
    if (sdl.GetDisplayUsableBounds(0, &usable) != 0) {
        SDL_DisplayMode mode{};
        if (sdl.GetDesktopDisplayMode(0, &mode) != 0)
            return 1;
        usable.w = mode.w;
        usable.h = mode.h;
    }
    const int factor = std::min(usable.w / current_width(), usable.h / current_height());
    return factor < 1 ? 1 : factor;
}

// The texture and the picture's logical size for the screen's present size.
bool make_texture()
{
    shown_width = current_width();
    shown_height = current_height();
    shown.assign(std::size_t(shown_width) * shown_height, 0);
    texture = sdl.CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                shown_width, shown_height);
    return texture != nullptr && sdl.RenderSetLogicalSize(renderer, shown_width, shown_height) == 0;
}

void release_all()
{
    if (texture != nullptr)
        sdl.DestroyTexture(texture);
    if (renderer != nullptr)
        sdl.DestroyRenderer(renderer);
    if (window != nullptr)
        sdl.DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
}

window_result fail()
{
    failure = sdl.GetError();
    release_all();
    sdl.QuitSubSystem(SDL_INIT_VIDEO);
    return WINDOW_FAILED;
}

}  // namespace

window_result window_open(const char** reason)
{
    if (window != nullptr)
        return WINDOW_OPENED;
    if (!display_named())
        return WINDOW_OFFSCREEN;
    if (!sdl_load(reason))
        return WINDOW_FAILED;
    // Signals stay the program's own (the terminal's restore relies on it),
    // and scaling must keep pixels crisp.
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl.SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    sdl.SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "1");
    // The picture is drawn by SDL's software renderer straight into the
    // window's own surface: no GL driver is loaded, which for a 640 x 480
    // picture cost some 90 MB and 30 threads, and the window opens alike on
    // any X server, with or without GLX and MIT-SHM.
    sdl.SetHint(SDL_HINT_RENDER_DRIVER, "software");
    sdl.SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (sdl.InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // Without a display SDL may fail outright: that is off-screen. A
        // display driver asked for by name that does not start is a failure.
        if (!is_set("SDL_VIDEODRIVER"))
            return WINDOW_OFFSCREEN;
        failure = sdl.GetError();
        *reason = failure.c_str();
        return WINDOW_FAILED;
    }
    if (!is_real_display(sdl.GetCurrentVideoDriver())) {
        sdl.QuitSubSystem(SDL_INIT_VIDEO);
        return WINDOW_OFFSCREEN;
    }
    const int scale = desktop_scale();
    // Hidden until its renderer is made: a renderer that needs other window
    // flags makes SDL replace the window, and the desktop would see a first
    // window come and go.
    window = sdl.CreateWindow("drovik", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              current_width() * scale, current_height() * scale,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        window_result result = fail();
        *reason = failure.c_str();
        return result;
    }
    renderer = sdl.CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr || !make_texture()) {
        window_result result = fail();
        *reason = failure.c_str();
        return result;
    }
    sdl.ShowWindow(window);
    window_fit_picture();
    display_watch(window);
    sdl.StartTextInput();
    repaint_due = true;
    window_present();
    return WINDOW_OPENED;
}

bool window_is_open()
{
    return window != nullptr;
}

void window_present()
{
    if (window == nullptr)
        return;
    if (shown_width != current_width() || shown_height != current_height()) {
        window_remake_texture();
        window_fit_picture();
    }
    const std::uint8_t* framebuffer = graphics_framebuffer();
    if (!repaint_due && std::memcmp(shown.data(), framebuffer, shown.size()) == 0)
        return;
    std::memcpy(shown.data(), framebuffer, shown.size());
    void* pixels = nullptr;
    int pitch = 0;
    if (texture != nullptr && sdl.LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
        for (int y = 0; y < shown_height; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
            const std::uint8_t* colours = shown.data() + std::size_t(y) * shown_width;
            for (int x = 0; x < shown_width; ++x)
                row[x] = 0xFF000000u | display_palette[colours[x] & 15];
        }
        sdl.UnlockTexture(texture);
    }
    sdl.SetRenderDrawColor(renderer, 0, 0, 0, 255);
    sdl.RenderClear(renderer);
    if (texture != nullptr)
        sdl.RenderCopy(renderer, texture, nullptr, nullptr);
    sdl.RenderPresent(renderer);
    repaint_due = false;
}

void window_close()
{
    if (window == nullptr)
        return;
    display_forget();  // its own window's end is no loss
    sdl.StopTextInput();
    release_all();
    // All of SDL, not only its video: that also ends its connection to the
    // session bus.
    sdl.Quit();
}

SDL_Window* window_handle()
{
    return window;
}

void window_repaint_due()
{
    repaint_due = true;
}

void window_fit_picture()
{
    if (renderer == nullptr)
        return;
    int width = 0;
    int height = 0;
    if (sdl.GetRendererOutputSize(renderer, &width, &height) != 0)
        return;
    const int columns = std::clamp(width, screen_min_width, screen_max_side);
    const int rows = std::clamp(height, screen_min_height, screen_max_side);
    if (follow_window && (columns != current_width() || rows != current_height())) {
        // The screen is made anew at the window's size (within the screen's
        // limits); the key loop lays it out and draws it again.
        graphics_set_size(columns, rows);
        screen_resized = true;
        keyboard_push_extended(KEY_SCREEN_RESIZED);
        window_remake_texture();
    }
    // Whole-number scaling keeps every pixel the same size; below one pixel
    // per pixel it would crop, so then the picture shrinks in proportion.
    sdl.RenderSetIntegerScale(renderer,
                              width >= current_width() && height >= current_height() ? SDL_TRUE : SDL_FALSE);
    repaint_due = true;
}

void window_follow_size(bool follow)
{
    follow_window = follow;
}

bool window_take_resize()
{
    const bool resized = screen_resized;
    screen_resized = false;
    return resized;
}

void window_remake_texture()
{
    if (renderer == nullptr)
        return;
    if (texture != nullptr)
        sdl.DestroyTexture(texture);
    make_texture();
    repaint_due = true;
}
