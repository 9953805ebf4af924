// The decoder of standard input's bytes into keys. A terminal sequence of an
// extended key becomes 0 and its scan code; any other byte is a key of its
// own. The decoder only turns bytes into keys: the keyboard owns one decoder
// and appends what it gives to its key buffer.
#pragma once

#include <string>

#include "platform/scan_codes.h"

// Longer than any sequence a terminal sends for the keys decoded, such as
// ESC [ 2 4 ; 5 ~ (Ctrl+F12).
constexpr int longest_key_sequence = 12;

// The bytes of a terminal sequence not yet complete.
struct key_decoder {
    unsigned char pending[longest_key_sequence];  // ESC and what followed it so far
    int pending_count;                            // 0: no sequence is unfinished
};

// Decodes count bytes, appending the keys they complete to keys; an
// unfinished sequence stays in the decoder for the bytes still to come.
void key_decode(key_decoder* decoder, const unsigned char* bytes, int count, std::string* keys);

// Gives the bytes of an unfinished sequence as keys of their own (a lone ESC
// is the Escape key), for when no more bytes follow.
void key_decode_flush(key_decoder* decoder, std::string* keys);
