#include <poll.h>

#include <algorithm>
#include <cstdint>

#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/window.h"
#include "platform/window_sdl.h"

namespace {

// How often SDL's own wait looks up to see whether another input has come.
constexpr int input_wait_ms = 20;

void key_down(const SDL_Keysym& keysym)
{
    const console_key key = window_console_key(keysym.sym, keysym.mod);
    if (key.extended)
        keyboard_push_extended(key.code);
    else if (key.code != 0)
        keyboard_push(key.code);
}

// Characters arrive as text, already with Shift and Caps Lock applied, and
// each key press once; only ASCII's printable characters are console keys.
void text_typed(const char* text)
{
    for (; *text != '\0'; ++text) {
        const auto byte = static_cast<unsigned char>(*text);
        if (byte >= 0x20 && byte < 0x7F)
            keyboard_push(byte);
    }
}

// The pointer's last screen pixel: the wheel's events carry no position of
// their own in every SDL 2 version, and the pointer leaves from there.
std::int16_t pointer_x = 0;
std::int16_t pointer_y = 0;

// NOTE: the renderer's logical size of 640 x 480 makes SDL hand the mouse's
// positions over in picture pixels already: it takes off the border of the
// centred picture and divides by the scale factor, as the picture is placed.
void pointer_at(Sint32 x, Sint32 y)
{
    pointer_x = static_cast<std::int16_t>(std::clamp<Sint32>(x, -32768, 32767));
    pointer_y = static_cast<std::int16_t>(std::clamp<Sint32>(y, -32768, 32767));
}

void push_pointer(std::int16_t action, std::int16_t button, std::int16_t held, std::int16_t steps)
{
    pointer_push(pointer_event{action, pointer_x, pointer_y, button, held, steps});
}

std::int16_t button_of(Uint8 sdl_button)
{
    switch (sdl_button) {
    case SDL_BUTTON_LEFT: return POINTER_BUTTON_LEFT;
    case SDL_BUTTON_MIDDLE: return POINTER_BUTTON_MIDDLE;
    case SDL_BUTTON_RIGHT: return POINTER_BUTTON_RIGHT;
    default: return 0;
    }
}

void button_changed(const SDL_MouseButtonEvent& event)
{
    const std::int16_t button = button_of(event.button);
    if (button == 0)
        return;
    pointer_at(event.x, event.y);
    if (event.type == SDL_MOUSEBUTTONUP)
        push_pointer(POINTER_RELEASE, button, 0, 0);
    else
        push_pointer(event.clicks == 2 ? POINTER_DOUBLE_CLICK : POINTER_PRESS, button, 0, 0);
}

void pointer_moved(const SDL_MouseMotionEvent& event)
{
    pointer_at(event.x, event.y);
    const std::int16_t held = static_cast<std::int16_t>(
        ((event.state & SDL_BUTTON_LMASK) ? 1 : 0) | ((event.state & SDL_BUTTON_MMASK) ? 2 : 0) |
        ((event.state & SDL_BUTTON_RMASK) ? 4 : 0));
    push_pointer(POINTER_MOVE, 0, held, 0);
}

void wheel_turned(const SDL_MouseWheelEvent& event)
{
    const Sint32 steps = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.y : event.y;
    if (steps != 0)
        push_pointer(POINTER_WHEEL, 0, 0, static_cast<std::int16_t>(std::clamp<Sint32>(steps, -100, 100)));
}

void window_changed(Uint8 what)
{
    switch (what) {
    case SDL_WINDOWEVENT_LEAVE:
        push_pointer(POINTER_LEFT, 0, 0, 0);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
        window_fit_picture();
        window_present();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        window_repaint_due();
        window_present();
        break;
    default:
        break;
    }
}

}  // namespace

console_key window_console_key(int keycode, int modifiers)
{
    switch (keycode) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return {13, false};
    case SDLK_ESCAPE: return {27, false};
    case SDLK_BACKSPACE: return {8, false};
    case SDLK_TAB: return {9, false};
    case SDLK_UP: return {KEY_UP, true};
    case SDLK_DOWN: return {KEY_DOWN, true};
    case SDLK_LEFT: return {KEY_LEFT, true};
    case SDLK_RIGHT: return {KEY_RIGHT, true};
    case SDLK_HOME: return {KEY_HOME, true};
    case SDLK_END: return {KEY_END, true};
    case SDLK_PAGEUP: return {KEY_PAGE_UP, true};
    case SDLK_PAGEDOWN: return {KEY_PAGE_DOWN, true};
    case SDLK_INSERT: return {KEY_INSERT, true};
    case SDLK_DELETE: return {KEY_DELETE, true};
    case SDLK_F11: return {KEY_F11, true};
    case SDLK_F12: return {KEY_F12, true};
    default: break;
    }
    if (keycode >= SDLK_F1 && keycode <= SDLK_F10)
        return {KEY_F1 + (keycode - SDLK_F1), true};
    // Without Num Lock the keypad is a second set of cursor keys; with it, its
    // digits arrive as text.
    if ((modifiers & KMOD_NUM) == 0) {
        switch (keycode) {
        case SDLK_KP_8: return {KEY_UP, true};
        case SDLK_KP_2: return {KEY_DOWN, true};
        case SDLK_KP_4: return {KEY_LEFT, true};
        case SDLK_KP_6: return {KEY_RIGHT, true};
        case SDLK_KP_7: return {KEY_HOME, true};
        case SDLK_KP_1: return {KEY_END, true};
        case SDLK_KP_9: return {KEY_PAGE_UP, true};
        case SDLK_KP_3: return {KEY_PAGE_DOWN, true};
        case SDLK_KP_0: return {KEY_INSERT, true};
        case SDLK_KP_PERIOD: return {KEY_DELETE, true};
        default: break;
        }
    }
    return {0, false};
}

void window_handle_event(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:  // the window was closed (SDL sends this for its last window)
        keyboard_push('Q');
        break;
    case SDL_KEYDOWN:
        key_down(event.key.keysym);
        break;
    case SDL_TEXTINPUT:
        text_typed(event.text.text);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        button_changed(event.button);
        break;
    case SDL_MOUSEMOTION:
        pointer_moved(event.motion);
        break;
    case SDL_MOUSEWHEEL:
        wheel_turned(event.wheel);
        break;
    case SDL_WINDOWEVENT:
        window_changed(event.window.event);
        break;
    case SDL_RENDER_TARGETS_RESET:
        window_repaint_due();
        window_present();
        break;
    case SDL_SYSWMEVENT:
        display_check_event(event);
        break;
    case SDL_RENDER_DEVICE_RESET:
        window_remake_texture();
        window_present();
        break;
    default:
        break;
    }
}

void window_pump_events()
{
    SDL_Event event;
    while (window_handle() != nullptr && sdl.PollEvent(&event) != 0)
        window_handle_event(event);
}

bool window_wait(int input_descriptor)
{
    if (window_handle() == nullptr)
        return false;
    const int display = display_descriptor();
    if (display < 0) {
        // The display's connection is not known: SDL's own wait, in short
        // steps while another input is to be watched too.
        SDL_Event event;
        if (sdl.WaitEventTimeout(&event, input_descriptor < 0 ? -1 : input_wait_ms) != 0)
            window_handle_event(event);
        return input_descriptor >= 0;
    }
    // Handling the last round of events can read the connection further (a
    // repaint waits for the server's replies and takes in the events before
    // them); what it took in waits in Xlib's queue, unseen by poll, as SDL
    // reads that queue only at the start of a round. So one more round first:
    // when it brings nothing, whatever comes next arrives on the connection.
    SDL_Event event;
    if (sdl.PollEvent(&event) != 0) {
        window_handle_event(event);
        return false;
    }
    pollfd sources[2] = {{display, POLLIN, 0}, {input_descriptor, POLLIN, 0}};
    if (poll(sources, 2, -1) <= 0)
        return false;
    return sources[1].revents != 0;
}
