#include "platform/window.h"

// Not yet: the SDL2 window. Always off-screen.
window_result window_open(const char**) { return WINDOW_OFFSCREEN; }
bool window_is_open() { return false; }
void window_present() {}
void window_pump_events(bool) {}
void window_close() {}
