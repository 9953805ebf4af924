// The console keyboard: a key test and an unechoed key read. An extended key
// arrives as 0 followed by its scan code (Up 0x48, Down 0x50, Left 0x4B,
// Right 0x4D, ...). Keys wait in order in a buffer that never drops one.
//
// In a window the keys come from the window; off-screen they come from
// standard input, one byte a key, with the terminal sequences ESC [ A/B/C/D
// read as the arrow keys. The end of standard input reads as the key Q.
// A terminal on standard input is switched to unechoed, unbuffered input for
// the key loop and restored on every way out, signals included.
#pragma once

// Scan codes of the extended keys the viewer acts on.
constexpr int KEY_UP = 0x48;
constexpr int KEY_DOWN = 0x50;
constexpr int KEY_LEFT = 0x4B;
constexpr int KEY_RIGHT = 0x4D;

// True when a key is waiting. Brings the window up to date first.
bool key_waiting();

// The next key, 0 to 255, waiting (asleep, not polling) until one comes.
// Brings the window up to date first.
int read_key();

// Appends keys to the buffer, as the window does with its key events and as
// tests do to feed keys.
void keyboard_push(int key);
void keyboard_feed(const char* keys, int count);

// Turns bytes read from standard input into keys and appends them; keeps an
// unfinished terminal sequence until its remaining bytes arrive.
void keyboard_decode_input(const unsigned char* bytes, int count);

// Marks standard input as ended: once the buffer is empty, every read gives Q.
void keyboard_end_of_input();

// Empties the buffer and forgets the end of input (for tests).
void keyboard_reset();

// Puts a terminal on standard input back as it was, if it was changed.
void keyboard_restore_terminal();
