// drovik's own 8 x 8 bitmap font for the printable ASCII characters.
#pragma once

#include <cstdint>

constexpr int font_glyph_size = 8;

// The 8 rows of a character's glyph, top row first; in each row the highest
// bit is the leftmost pixel. Characters outside 32 to 126 give the glyph of '?'.
// A blank has no set pixel; every other printable character has at least one.
const std::uint8_t* font8x8_glyph(unsigned char character);
