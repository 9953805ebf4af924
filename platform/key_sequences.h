// The decoder of standard input's bytes into keys (the declarations callers
// use are in platform/keyboard.h); this is what the key buffer needs of it.
#pragma once

// Drops an unfinished terminal sequence without giving its bytes as keys.
void key_sequence_forget();
