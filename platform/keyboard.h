// The console keyboard: an unechoed key read that waits for its key. An
// extended key arrives as 0 followed by its scan code (Up 0x48, Down 0x50,
// Left 0x4B, Right 0x4D, ...). Keys wait in order in a buffer that never
// drops one.
//
// Off-screen the keys come from standard input, one byte a key, with the
// terminal sequences ESC [ A/B/C/D read as the arrow keys. In a window they
// come from the window, and also from standard input when that is a pipe or a
// file (a script of keys); a terminal or /dev/null there is left alone. The
// end of standard input, when it is read, reads as the key Q.
// A terminal on standard input is switched to unechoed, unbuffered input for
// the key loop and restored on every way out, signals included.
//
// NOTE: besides ESC [ A to D, the decoder knows the sequences terminals send
// for Home, End, Page Up/Down, Insert, Delete and F1 to F12 (ESC [ ... and
// ESC O ...) and gives those keys' scan codes, so that such a key never
// arrives as a run of letters that the viewer would take as commands. Any
// other ESC is the Escape key, and the bytes after it are keys of their own.
//
// The window's mouse events wait in the same buffer (platform/pointer.h);
// read_input gives keys and pointer events in the order they came.
#pragma once

#include "platform/pointer.h"
#include "platform/scan_codes.h"

// The next key, 0 to 255, waiting (asleep, not polling) until one comes.
// Pointer events waiting before it are passed over.
int read_key();

// One thing from the key buffer: a key, or a pointer event of the window.
struct input_event {
    bool is_pointer;        // true: pointer holds the event; false: key holds the key
    int key;                // 0 to 255 as read_key gives it (an extended key's 0, then its scan code)
    pointer_event pointer;  // the mouse's event, in screen pixels
};

// The next key or pointer event, waiting (asleep) until one comes. The end
// of standard input reads as the key Q, as with read_key.
input_event read_input();

// Appends a key to the buffer, as the window does with its key events.
void keyboard_push(int key);

// Appends an extended key: 0, then its scan code.
void keyboard_push_extended(int scan_code);

// Turns bytes read from standard input into keys and appends them; keeps an
// unfinished terminal sequence until its remaining bytes arrive.
void keyboard_decode_input(const unsigned char* bytes, int count);

// True while the bytes of an unfinished terminal sequence are kept.
bool keyboard_sequence_pending();

// Gives the bytes of an unfinished terminal sequence as keys of their own
// (a lone ESC becomes the Escape key), for when no more bytes follow.
void keyboard_flush_sequence();

// Marks standard input as ended: once the buffer is empty, every read gives Q.
// An unfinished sequence is flushed first.
void keyboard_end_of_input();

// Empties the buffer and forgets the end of input (for tests).
void keyboard_reset();

// Puts a terminal on standard input back as it was, if it was changed.
void keyboard_restore_terminal();
