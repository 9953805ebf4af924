// The scan codes that follow a 0 key for the extended keys, as the console
// delivers them.
#pragma once

// Scan codes of the extended keys the viewer acts on.
constexpr int KEY_UP = 0x48;
constexpr int KEY_DOWN = 0x50;
constexpr int KEY_LEFT = 0x4B;
constexpr int KEY_RIGHT = 0x4D;

// Scan codes of the other extended keys the platform delivers.
constexpr int KEY_HOME = 0x47;
constexpr int KEY_END = 0x4F;
constexpr int KEY_PAGE_UP = 0x49;
constexpr int KEY_PAGE_DOWN = 0x51;
constexpr int KEY_INSERT = 0x52;
constexpr int KEY_DELETE = 0x53;
constexpr int KEY_F1 = 0x3B;  // F1 to F10 are 0x3B to 0x44
constexpr int KEY_F11 = 0x85;
constexpr int KEY_F12 = 0x86;

// Not a key: the screen took the window's new size (-SCREEN WINDOW) and is to
// be drawn again (platform/window.h, window_take_resize).
constexpr int KEY_SCREEN_RESIZED = 0xFF;
