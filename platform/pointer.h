// Pointer events: what the mouse does in the window, as records that wait in
// the key buffer beside the keys, in the order they happened. Positions are
// screen pixels (the framebuffer's column and row, 0 at the top left), with
// the window's whole-factor scaling and the centring of the picture undone,
// so nothing that reads them knows how large the window is. Off-screen no
// pointer event ever comes.
//
// How a key loop takes them (platform/keyboard.h):
//   input_event in = read_input();
//   if (in.is_pointer) ... in.pointer.action, .x, .y ...  else ... in.key ...
// read_key() passes pointer events over, for readers that want keys only.
//
// Motions follow each other closely while the mouse moves; a motion that
// finds the motion before it still waiting replaces it, so a reader that
// falls behind sees the latest position and never a backlog of old ones.
#pragma once

#include <cstdint>

// What happened. Presses and releases say which button; a press that SDL
// counts as the second of a double click arrives as POINTER_DOUBLE_CLICK
// instead of a press (its release still follows as a release).
enum pointer_action : std::int16_t {
    POINTER_PRESS = 1,         // a button went down at (x, y)
    POINTER_RELEASE = 2,       // a button went up at (x, y)
    POINTER_MOVE = 3,          // the pointer moved to (x, y), buttons held as in held_buttons
    POINTER_WHEEL = 4,         // the wheel turned by wheel_steps with the pointer at (x, y)
    POINTER_DOUBLE_CLICK = 5,  // the second press of a double click at (x, y)
    POINTER_LEFT = 6,          // the pointer left the window; (x, y) are its last position
};

// Mouse buttons, as in button; as bits (1 << (button - 1)) in held_buttons.
enum pointer_button : std::int16_t {
    POINTER_BUTTON_LEFT = 1,
    POINTER_BUTTON_MIDDLE = 2,
    POINTER_BUTTON_RIGHT = 3,
};

// One pointer event.
struct pointer_event {
    std::int16_t action;        // a pointer_action
    std::int16_t x;             // screen column; below 0 or beyond getmaxx on the window's border
    std::int16_t y;             // screen row; below 0 or beyond getmaxy on the window's border
    std::int16_t button;        // the pointer_button of a press, release or double click; else 0
    std::int16_t held_buttons;  // buttons down during a motion, bit 0 the left one; else 0
    std::int16_t wheel_steps;   // wheel notches, positive turned away from the user; else 0
};

// Appends a pointer event to the key buffer, as the window does with its
// mouse events; a motion replaces a motion still waiting at the buffer's end.
void pointer_push(const pointer_event& event);
