#include "platform/keyboard.h"

// Not yet: the keyboard. Reads as an ended input.
bool key_waiting() { return true; }
int read_key() { return 'Q'; }
void keyboard_push(int) {}
void keyboard_feed(const char*, int) {}
void keyboard_decode_input(const unsigned char*, int) {}
void keyboard_end_of_input() {}
void keyboard_reset() {}
void keyboard_restore_terminal() {}
