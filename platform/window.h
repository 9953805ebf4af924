// The window that shows the framebuffer, through SDL2. Nothing outside
// platform/ knows whether a window exists: without a display the framebuffer
// is simply never copied anywhere (off-screen mode).
#pragma once

// Outcome of opening the display.
enum window_result {
    WINDOW_OPENED = 0,     // a window titled "drovik" shows the framebuffer
    WINDOW_OFFSCREEN = 1,  // no display: draw off-screen, keys come from standard input
    WINDOW_FAILED = -1,    // a display exists but no window could be opened (or SDL2 is missing)
};

// Opens the window, or chooses off-screen mode when SDL finds no display.
// SDL2 is loaded only when a display is named. On WINDOW_FAILED, *reason
// holds SDL's explanation, or the loader's when SDL2 cannot be loaded (kept
// until the next call).
window_result window_open(const char** reason);

// True while a window is open.
bool window_is_open();

// Copies the framebuffer to the window (nothing off-screen). Skips the copy
// when the framebuffer is as it was last shown and no repaint is due.
void window_present();

// Hands the window's pending events over: keys go to the key buffer
// (platform/keyboard.h), the mouse's buttons, motions, wheel and leaving the
// window go there too as pointer events in screen pixels (platform/pointer.h),
// closing the window counts as the key Q, exposure and resizing repaint.
// Returns at once.
void window_pump_events();

// Sleeps until the window has events or input_descriptor (-1 for none) can
// be read, whichever comes first; true when input_descriptor can be read.
bool window_wait(int input_descriptor);

// A console key: what one key press of the window gives the key buffer.
struct console_key {
    int code;       // the key's code, or its scan code when extended; 0 for no key
    bool extended;  // arrives as 0 followed by the scan code
};

// The console key for a window key that types no text (Enter, Escape, the
// arrows, the function keys, the keypad without Num Lock, ...): keycode is
// SDL's keycode and modifiers its modifier bits, as plain numbers. Keys that
// type text give no key here; their text arrives apart, already with Shift
// and Caps Lock applied.
console_key window_console_key(int keycode, int modifiers);

// With follow, the screen takes the window's size (within the screen's
// limits) at the window's opening and at every resize: a resize that
// changes it hands the key buffer the extended key KEY_SCREEN_RESIZED, and
// the screen takes the new size when that key is taken (window_take_resize),
// so that the keys pressed before the resize act on the screen as it was;
// set before the window opens (-SCREEN WINDOW).
void window_follow_size(bool follow);

// For KEY_SCREEN_RESIZED: makes the screen anew at the window's size, and
// true when that is another size; the screen is then to be laid out and
// drawn again.
bool window_take_resize();

// Closes the window, if one is open.
void window_close();
